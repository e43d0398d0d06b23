# The test that src/ holds no interface folder and no interface target:
#   cmake -DSOURCE_DIR=<checkout> -P InterfaceTargets.cmake
# An interface is a header of the library that calls it, next to the code
# that calls it, so there is no folder of interfaces and no header-only
# target for one. Fails, naming each, when a folder under src/ is named
# "interfaces" or a CMake file under src/ uses the INTERFACE keyword (an
# INTERFACE library, or usage requirements given only to consumers: give
# them PUBLIC, or put them on the targets that need them).
cmake_minimum_required(VERSION 3.25)

set(findings "")

file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*)
list(SORT entries)
foreach(entry IN LISTS entries)
  if(entry MATCHES "(^|/)interfaces$" AND IS_DIRECTORY ${SOURCE_DIR}/${entry})
    file(GLOB_RECURSE held RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${entry}/*)
    if(NOT held)
      set(held ${entry})
    endif()
    list(SORT held)
    foreach(file IN LISTS held)
      list(APPEND findings "${file}:1: is in an interfaces/ folder, move it next to the code that calls it")
    endforeach()
  endif()
endforeach()

file(GLOB_RECURSE cmake_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/CMakeLists.txt ${SOURCE_DIR}/src/*.cmake)
list(SORT cmake_files)
foreach(cmake_file IN LISTS cmake_files)
  file(STRINGS ${SOURCE_DIR}/${cmake_file} lines)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    # The keyword outside comments and quoted text, as an argument of its own.
    string(REGEX REPLACE "#.*$" "" code "${line}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"\"" code "${code}")
    if(code MATCHES "(^|[ \t(])INTERFACE([ \t)]|$)")
      list(APPEND findings "${cmake_file}:${line_number}: uses INTERFACE, make the requirement PUBLIC or drop the target")
    endif()
  endforeach()
endforeach()

if(findings)
  list(JOIN findings "\n  " lines)
  message(FATAL_ERROR "src/ has interface folders or targets. An interface is a header of the library that "
    "calls it, next to its caller, and needs no target of its own:\n  ${lines}\n")
endif()
list(LENGTH cmake_files cmake_count)
message(STATUS "No interfaces/ folder under src/ and no INTERFACE in its ${cmake_count} CMake files")
