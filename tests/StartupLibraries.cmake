# The test that the program starts without the large libraries of other
# projects that it loads on first use, through its plugins (lib/zinnor):
#   cmake -DPROGRAM=<bin/zinnor> -DREADELF=<readelf> [-DFIRST=<library;...>] -P StartupLibraries.cmake
# Each library a program needs is loaded, with all it needs in turn, before
# main() runs; these cost several milliseconds each. Fails naming every one
# that the program needs again and the file whose link brought it back.
# FIRST: the libraries (starts of their file names) the program must name
# before any other, in that order: the dynamic loader looks every symbol up
# in that order (src/app/CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)

# A library (the start of its file name) and where its plugin is made.
set(denied
  "libtracker-sparql=src/system/CMakeLists.txt (plugin tracker)"
  "libtag=src/system/CMakeLists.txt (plugin music-tags)"
  "libexiv2=src/system/CMakeLists.txt (plugin photo-metadata)"
  "libical=src/system/CMakeLists.txt (plugin icalendar)"
  "libcanberra=src/system/CMakeLists.txt (plugin sound)"
  "libspeechd=src/appkit/CMakeLists.txt (plugin speech)"
  "libgit2=src/index/configuration/CMakeLists.txt (plugin git)"
  "libsodium=src/update/CMakeLists.txt (plugin signature)"
  "libpsl=src/update/CMakeLists.txt (plugin public-suffixes)"
  "libarchive=src/platform/CMakeLists.txt (plugin archive)"
  "libgio-2.0=src/system/CMakeLists.txt (plugins gio and tracker)"
  "libgobject-2.0=src/system/CMakeLists.txt (plugins gio and tracker)")

execute_process(COMMAND ${READELF} --dynamic ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE dynamic
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} cannot read ${PROGRAM}: ${errors}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" lines "${dynamic}")
set(needed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" library "${line}")
  list(APPEND needed ${library})
endforeach()
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no library it needs: not a dynamically linked program?")
endif()

set(found "")
foreach(entry IN LISTS denied)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 prefix)
  list(GET parts 1 place)
  foreach(library IN LISTS needed)
    if(library MATCHES "^${prefix}[.-]")
      list(APPEND found "${library}: link it only in its plugin, ${place}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " names)
  message(FATAL_ERROR "${PROGRAM} loads at its start libraries it needs only on first use:\n  ${names}")
endif()
set(position 0)
foreach(prefix IN LISTS FIRST)
  list(GET needed ${position} library)
  # Compared as text: a name such as libstdc++ is no regular expression.
  string(LENGTH "${prefix}" length)
  string(SUBSTRING "${library}" 0 ${length} start)
  string(SUBSTRING "${library}" ${length} 1 next)
  if(NOT start STREQUAL prefix OR NOT next MATCHES "^[.-]$")
    list(JOIN FIRST ", " order)
    list(JOIN needed ", " names)
    message(FATAL_ERROR "${PROGRAM} names ${library} where it should name ${prefix}: the first libraries it names "
      "must be ${order}, in that order, before every other (src/app/CMakeLists.txt); it names ${names}")
  endif()
  math(EXPR position "${position} + 1")
endforeach()
list(LENGTH needed count)
message(STATUS "${PROGRAM} needs ${count} libraries, none of those it loads on first use")
