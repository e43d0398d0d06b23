# What the source checks share (included by MemberDefinitions.cmake,
# NotificationNames.cmake and BannedWords.cmake): their lists of entries,
# one a line, # starting a comment.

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
