# The test that string notification names stay out of the program (objects
# tell each other by typed signals), but for those on the allowed list:
#   cmake -DSOURCE_DIR=<checkout> -DALLOWED=<list file> -P NotificationNames.cmake
# Every string that names a notification ("…Notification" in quotes) in a .h
# or .cpp under src/ must be on the list, one name a line (# starts a
# comment); one that is not fails, naming the file and line. Where one object
# tells another, a Qt signal of the object that owns the event does it.
#
# The list only shrinks: an entry that no source names any more fails the
# test too, so a name that moved to a signal leaves the list with it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckLists.cmake)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(name_pattern "\"([A-Za-z_][A-Za-z0-9_]*Notification)\"")

set(allowed_entries "")
if(ALLOWED)
  zinnor_read_check_list(${ALLOWED} allowed_entries)
endif()
set(used_entries "")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(findings "")
set(name_count 0)
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} candidates REGEX "Notification\"")
  if(NOT candidates)
    continue()
  endif()
  # Walk the file from one name to the next, counting the lines passed.
  file(READ ${SOURCE_DIR}/${source} rest)
  set(line_number 1)
  while(TRUE)
    string(REGEX MATCH "${name_pattern}" quoted "${rest}")
    if(NOT quoted)
      break()
    endif()
    set(name ${CMAKE_MATCH_1})
    string(FIND "${rest}" "${quoted}" offset)
    string(SUBSTRING "${rest}" 0 ${offset} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines passed)
    math(EXPR line_number "${line_number} + ${passed}")
    string(LENGTH "${quoted}" quoted_length)
    math(EXPR after "${offset} + ${quoted_length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    math(EXPR name_count "${name_count} + 1")
    if(name IN_LIST allowed_entries)
      list(APPEND used_entries ${name})
    else()
      list(APPEND findings "${source}:${line_number}: ${name}")
    endif()
  endwhile()
endforeach()

zinnor_stale_check_entries(allowed_entries used_entries stale)

if(findings OR stale)
  set(text "")
  if(findings)
    list(JOIN findings "\n  " lines)
    string(APPEND text "These notification names are not on the allowed list; give the object that owns "
      "the event a Qt signal and connect to it instead:\n  ${lines}\n")
  endif()
  if(stale)
    list(JOIN stale "\n  " lines)
    string(APPEND text "These entries of ${ALLOWED} are named by no source any more; remove them:\n  ${lines}\n")
  endif()
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH allowed_entries allowed_count)
message(STATUS "All ${name_count} notification name strings in src name one of the ${allowed_count} allowed names")
