# The test that each library links only libraries of a lower level:
#   cmake -DLINKS=<build>/LibraryLinks.txt -DDOC=<checkout>/docs/HACKING.md -P LibraryOrder.cmake
# The levels are the table under "Libraries and their order" of DOC (one row
# per level: "| 3 | `zinnor_appkit`, `zinnor_system` | what |"), so the table
# the developers read is the rule the build keeps. LINKS has a line per
# library: its name, the folder whose CMakeLists.txt makes it, and the
# libraries of Zinnor's own it links, comma-separated. Fails, naming the
# folder, when a library links one of its own level or above, when a library
# has no level, or when the table names a library that no longer exists.
# (A library's include path comes only from what it links, so a header of a
# higher library does not even compile there.)
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${DOC} rows ENCODING UTF-8)
set(in_table FALSE)
set(tabled "")
foreach(row IN LISTS rows)
  if(row MATCHES "^## ")
    if(row STREQUAL "## Libraries and their order")
      set(in_table TRUE)
    else()
      set(in_table FALSE)
    endif()
  elseif(in_table AND row MATCHES "^\\| *([0-9]+) *\\|([^|]*)\\|")
    set(level ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "`zinnor_[a-z0-9_]+`" names "${CMAKE_MATCH_2}")
    foreach(name IN LISTS names)
      string(REPLACE "`" "" name "${name}")
      set("level_of_${name}" ${level})
      list(APPEND tabled ${name})
    endforeach()
  endif()
endforeach()
if(NOT tabled)
  message(FATAL_ERROR "${DOC} has no table of levels under \"## Libraries and their order\"")
endif()

file(STRINGS ${LINKS} lines)
set(faults "")
set(built "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ ]+) ([^ ]+) ?(.*)$")
    continue()
  endif()
  set(library ${CMAKE_MATCH_1})
  set(folder ${CMAKE_MATCH_2})
  string(REPLACE "," ";" linked "${CMAKE_MATCH_3}")
  list(APPEND built ${library})
  if(NOT DEFINED "level_of_${library}")
    list(APPEND faults "${folder}/CMakeLists.txt: ${library} has no level: give it one in the table of ${DOC}")
    continue()
  endif()
  foreach(other IN LISTS linked)
    if(NOT DEFINED "level_of_${other}")
      continue() # named above as having no level
    endif()
    if(NOT level_of_${other} LESS level_of_${library})
      list(APPEND faults "${folder}/CMakeLists.txt: ${library} (level ${level_of_${library}}) links ${other} (level ${level_of_${other}}): link only lower levels, or move the code")
    endif()
  endforeach()
endforeach()
foreach(name IN LISTS tabled)
  if(NOT name IN_LIST built)
    list(APPEND faults "${DOC}: the table names ${name}, which the build does not make any more")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The libraries' order is broken:\n  ${text}")
endif()
list(LENGTH built count)
message(STATUS "Each of ${count} libraries links only libraries of lower levels")
