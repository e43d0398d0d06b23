# The test that no identifier under src/ holds a banned word:
#   cmake -DSOURCE_DIR=<checkout> -DWORDS=<list file> -P BannedWords.cmake
# WORDS names the words, one a line (# starts a comment). Fails, naming the
# file, line and identifier, when the code of a .cpp or .h file under src/
# holds one of them (case matters). String and character literals are data
# (stored names, class names kept for old files) and comments are prose:
# neither counts.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckLists.cmake)

zinnor_read_check_list(${WORDS} words)
foreach(word IN LISTS words)
  if(NOT word MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "${WORDS}: \"${word}\" is no identifier word")
  endif()
endforeach()
if(NOT words)
  message(FATAL_ERROR "${WORDS} names no word")
endif()
list(JOIN words "|" alternation)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(SORT sources)
set(findings "")
foreach(source IN LISTS sources)
  # Most files hold no word at all: only those that do are read line by line.
  file(STRINGS ${SOURCE_DIR}/${source} candidates REGEX "${alternation}")
  if(NOT candidates)
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${source} content)
  # One list element a line: the characters that CMake's lists treat
  # specially are kept out of the way.
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<open>" content "${content}")
  string(REPLACE "]" "<close>" content "${content}")
  string(REPLACE "\\" "<backslash>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(line_number 0)
  set(in_comment FALSE)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    set(code "${line}")
    # The rest of a block comment that began on an earlier line.
    if(in_comment)
      string(FIND "${code}" "*/" end)
      if(end LESS 0)
        continue()
      endif()
      math(EXPR end "${end} + 2")
      string(SUBSTRING "${code}" ${end} -1 code)
      set(in_comment FALSE)
    endif()
    if(NOT code MATCHES "${alternation}")
      continue()
    endif()
    # Escaped characters first, then literals, then comments.
    string(REGEX REPLACE "<backslash>." "" code "${code}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"\"" code "${code}")
    string(REGEX REPLACE "'[^']*'" "''" code "${code}")
    string(REGEX REPLACE "/\\*.*\\*/" " " code "${code}")
    string(REGEX REPLACE "//.*$" "" code "${code}")
    string(FIND "${code}" "/*" start)
    if(start GREATER_EQUAL 0)
      string(SUBSTRING "${code}" 0 ${start} code)
      set(in_comment TRUE)
    endif()
    string(REGEX MATCH "[A-Za-z0-9_]*(${alternation})[A-Za-z0-9_]*" identifier "${code}")
    if(identifier)
      list(APPEND findings "${source}:${line_number}: ${identifier} holds the banned word ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

if(findings)
  list(JOIN findings "\n  " lines)
  message(FATAL_ERROR "These identifiers hold a word of ${WORDS}, rename them (string literals may keep "
    "stored names):\n  ${lines}\n")
endif()
list(LENGTH sources source_count)
list(JOIN words ", " word_text)
message(STATUS "No identifier of ${source_count} files under src/ holds ${word_text}")
