# The test that moc's code of a class compiles with the class's own source:
#   cmake -DSOURCE_DIR=<checkout> -P MocIncludes.cmake
# A header under src/, tests/ or bench/ (tests/fixtures/ aside) that
# declares a Q_OBJECT, Q_GADGET or Q_NAMESPACE and has a .cpp of its name
# beside it: that .cpp includes "moc_<Header>.cpp" after the namespace's
# end. Else moc's code compiles in a file of its own that reads every such
# header and what it includes once more. Fails naming the .cpp to change.
cmake_minimum_required(VERSION 3.25)

set(headers "")
foreach(folder IN ITEMS src tests bench)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND headers ${found})
endforeach()
list(FILTER headers EXCLUDE REGEX "^tests/fixtures/")
list(SORT headers)
set(findings "")
foreach(header IN LISTS headers)
  string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
  if(NOT EXISTS ${SOURCE_DIR}/${source})
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${header} macros REGEX "(^|[^A-Za-z0-9_])Q_(OBJECT|GADGET|NAMESPACE)([^A-Za-z0-9_]|$)")
  if(NOT macros)
    continue()
  endif()
  get_filename_component(name ${header} NAME_WE)
  file(STRINGS ${SOURCE_DIR}/${source} included REGEX "^#include \"moc_${name}\\.cpp\"")
  if(NOT included)
    string(APPEND findings "  ${source}: add #include \"moc_${name}.cpp\" at its end\n")
  endif()
endforeach()
if(findings)
  message(FATAL_ERROR "These sources leave moc's code of their class to a file of its own:\n${findings}")
endif()
