# The test that every class's members are defined in the .cpp named like the
# header that declares the class:
#   cmake -DSOURCE_DIR=<checkout> [-DALLOWED=<list file>] -P MemberDefinitions.cmake
# Fails, naming the file and line, when a .cpp under src/ defines a member
# ("Class::member(" at the start of a line) of a class whose header has
# another name. A back end of a class may live in "<Header>_<backend>.cpp";
# members of a nested class count for the outer one; a class the .cpp
# declares itself is its own business.
#
# ALLOWED names, one "src/<path>.cpp <Class>" a line (# starts a comment),
# the places where a split would be artificial. The list only shrinks: an
# entry that no longer matches a definition fails the test too.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckLists.cmake)

set(identifier "[A-Za-z_][A-Za-z0-9_]*")

# The class names each header declares at its top level, header base name
# per class.
file(GLOB_RECURSE headers ${SOURCE_DIR}/src/*.h)
foreach(header IN LISTS headers)
  file(STRINGS ${header} declarations REGEX "^(template *<.*> *)?(class|struct) +${identifier}( +final)? *($|{|:[^:])")
  get_filename_component(header_base ${header} NAME_WE)
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^(template *<.*> *)?(class|struct) +(${identifier}).*$" "\\3" class "${declaration}")
    set("header_of_${class}" ${header_base})
  endforeach()
endforeach()

set(allowed_entries "")
if(ALLOWED)
  zinnor_read_check_list(${ALLOWED} allowed_entries)
endif()
set(used_entries "")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(findings "")
foreach(source IN LISTS sources)
  # Definitions start at the first column with a type or the qualified name;
  # comment, string and body lines do not.
  file(STRINGS ${SOURCE_DIR}/${source} candidates REGEX "^[A-Za-z_~][^(]*::~?[A-Za-z_]")
  if(NOT candidates)
    continue()
  endif()
  get_filename_component(source_base ${source} NAME_WE)
  set(local_classes "")
  file(STRINGS ${SOURCE_DIR}/${source} local_declarations
    REGEX "^(template *<.*> *)?(class|struct) +${identifier}( +final)? *($|{|:[^:])")
  foreach(declaration IN LISTS local_declarations)
    string(REGEX REPLACE "^(template *<.*> *)?(class|struct) +(${identifier}).*$" "\\3" class "${declaration}")
    list(APPEND local_classes ${class})
  endforeach()
  set(content "")
  foreach(line IN LISTS candidates)
    # The qualified name just before the first parenthesis ("operator()"
    # keeps its own).
    string(FIND "${line}" "(" paren)
    if(paren LESS 0)
      continue()
    endif()
    string(SUBSTRING "${line}" 0 ${paren} head)
    string(REGEX REPLACE "::operator.*$" "::operator" head "${head}")
    string(REGEX MATCH "[^ \t*&]+$" name "${head}")
    if(NOT name MATCHES "^(${identifier})(<[^>]*>)?::")
      continue()
    endif()
    set(class ${CMAKE_MATCH_1})
    if(NOT DEFINED "header_of_${class}" OR class IN_LIST local_classes)
      continue()
    endif()
    set(header_base ${header_of_${class}})
    if(header_base STREQUAL source_base OR source_base MATCHES "^${header_base}_[a-z0-9]+$")
      continue()
    endif()
    if("${source} ${class}" IN_LIST allowed_entries)
      list(APPEND used_entries "${source} ${class}")
      continue()
    endif()
    # The line number, only for the lines reported.
    if(NOT content)
      file(READ ${SOURCE_DIR}/${source} content)
      string(PREPEND content "\n")
    endif()
    string(FIND "${content}" "\n${line}" offset)
    string(SUBSTRING "${content}" 0 ${offset} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines line_number)
    math(EXPR line_number "${line_number} + 1")
    list(APPEND findings "${source}:${line_number}: ${name} belongs in ${header_base}.cpp (or ${header_base}_<backend>.cpp)")
  endforeach()
endforeach()

zinnor_stale_check_entries(allowed_entries used_entries stale)

if(findings OR stale)
  set(text "")
  if(findings)
    list(JOIN findings "\n  " lines)
    string(APPEND text "These member definitions are in a .cpp named unlike the class's header; move each "
      "into the .cpp of its header, give the code a class of its own, or name a real back end "
      "<Header>_<backend>.cpp:\n  ${lines}\n")
  endif()
  if(stale)
    list(JOIN stale "\n  " lines)
    string(APPEND text "These entries of ${ALLOWED} match no definition any more; remove them:\n  ${lines}\n")
  endif()
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH sources source_count)
message(STATUS "Every member definition of ${source_count} .cpp files is in the .cpp of its class's header")
