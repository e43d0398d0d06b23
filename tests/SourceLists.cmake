# The test that every source file and resource is named in a list of the
# build: cmake -DSOURCE_DIR=<checkout> -DLISTED=<build>/ListedFiles.txt -P SourceLists.cmake
# Fails, naming them, when src/, tests/ or bench/ hold a .cpp or .h file, or
# resources/ a file, that no list names.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${LISTED} listed)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
# Fixtures and fuzz inputs are data, whatever their names.
list(FILTER sources EXCLUDE REGEX "^tests/(.*/)?(data|fixtures|corpus)/")
file(GLOB_RECURSE resources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/resources/*)
set(unlisted "")
foreach(file IN LISTS sources resources)
  if(NOT "${SOURCE_DIR}/${file}" IN_LIST listed)
    list(APPEND unlisted ${file})
  endif()
endforeach()
if(unlisted)
  list(JOIN unlisted "\n  " names)
  message(FATAL_ERROR "These files are in no list of the build; add each to the list of its folder's "
    "CMakeLists.txt (resources to the top-level one), in alphabetical order:\n  ${names}")
endif()
list(LENGTH sources source_count)
list(LENGTH resources resource_count)
message(STATUS "Every one of ${source_count} source files and ${resource_count} resources is listed")
