# The test that the program's code lives in namespace zinnor:
#   cmake -DSOURCE_DIR=<checkout> -P Namespace.cmake
# Every .cpp and .h file under src/, tests/ and bench/ (the fixtures under
# tests/fixtures/ aside) opens "namespace zinnor {" after its includes and
# closes it with "} // namespace zinnor"; a file whose only code is main()
# or another entry point that must stay global names the namespace with
# "using namespace zinnor;" instead. No #include stands between the two
# lines: a header included there would land in the namespace. Fails naming
# the file, and the line of an include inside.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckLists.cmake)

set(sources "")
foreach(folder IN ITEMS src tests bench)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "^tests/fixtures/")
# The tests' printers of Qt's own types: a printer is looked up in the
# namespace of the type it prints, the global one.
list(REMOVE_ITEM sources tests/support/QtPrinters.h)
list(SORT sources)
set(findings "")
foreach(source IN LISTS sources)
  zinnor_read_source_lines(${SOURCE_DIR}/${source} lines)
  set(line_number 0)
  set(inside FALSE)
  set(opened FALSE)
  set(using FALSE)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "^namespace zinnor {")
      set(inside TRUE)
      set(opened TRUE)
    elseif(line MATCHES "^} // namespace zinnor")
      set(inside FALSE)
    elseif(line MATCHES "^using namespace zinnor<semicolon>")
      set(using TRUE)
    elseif(inside AND line MATCHES "^[ \t]*#[ \t]*include")
      string(APPEND findings "  ${source}:${line_number}: an #include inside namespace zinnor\n")
    endif()
  endforeach()
  if(NOT opened AND NOT using)
    string(APPEND findings "  ${source}: its code is outside namespace zinnor\n")
  elseif(inside)
    string(APPEND findings "  ${source}: namespace zinnor is not closed by \"} // namespace zinnor\"\n")
  endif()
endforeach()
if(findings)
  message(FATAL_ERROR "Put the code of these files into namespace zinnor (after the includes):\n${findings}")
endif()
