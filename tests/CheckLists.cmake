# What the source checks share (included by MemberDefinitions.cmake,
# NotificationNames.cmake, BannedWords.cmake and Namespace.cmake): their
# lists of entries, one a line, # starting a comment, and a source's lines.

# zinnor_read_source_lines(<file> <out>)
# The file's lines as a list, one element a line: the characters that
# CMake's lists treat specially stand as <semicolon>, <open>, <close> and
# <backslash>.
function(zinnor_read_source_lines file out)
  file(READ ${file} content)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<open>" content "${content}")
  string(REPLACE "]" "<close>" content "${content}")
  string(REPLACE "\\" "<backslash>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# zinnor_read_check_list(<file> <out>)
# The entries of the list file, without comments and blank lines.
function(zinnor_read_check_list file out)
  set(entries "")
  file(STRINGS ${file} lines)
  foreach(entry IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" entry "${entry}")
    string(STRIP "${entry}" entry)
    if(entry)
      list(APPEND entries "${entry}")
    endif()
  endforeach()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# zinnor_stale_check_entries(<allowed> <used> <out>)
# The entries of the allowed list (a list variable's name) that the check
# did not meet (another's): an allow-list only shrinks, so these fail.
function(zinnor_stale_check_entries allowed used out)
  set(stale "")
  foreach(entry IN LISTS ${allowed})
    if(NOT entry IN_LIST ${used})
      list(APPEND stale "${entry}")
    endif()
  endforeach()
  set(${out} ${stale} PARENT_SCOPE)
endfunction()
