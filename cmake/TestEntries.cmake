# Registers the tests of one GoogleTest program with CTest, when CTest starts
# (zinnor_register_tests in Zinnor.cmake writes the call). Each test suite is
# one CTest entry that runs the suite's tests in one process, named
# <program>.<suite>: every process loads the program, its libraries and a
# display connection again, which cost as much as most tests themselves.
# The suite's output names each test that failed, and a second run of a
# failed entry runs the suite again.
#
# The tests that IN_TURN names (gtest filter patterns) take turns on the
# shared X11 display and those that OWN_SERVER names start a server of their
# own: each suite's tests of either kind are an entry of their own too, with
# those properties, named "<program>.<suite> (in turn)" or "(own server)"
# when the suite also has tests of another kind.
#
# An entry whose tests were all skipped ends with the exit code 77
# (tests/support/TestMain.cpp), which CTest reports as skipped; matching
# GoogleTest's "SKIPPED" line instead would also pass over a failure beside
# the skipped test.

# A gtest filter pattern (* and ?) as a regular expression of the whole name.
function(zinnor_filter_pattern_regex pattern out)
  string(REGEX REPLACE "([][.+^$()|{}\\\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

function(zinnor_matches_any name patterns out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(pattern IN LISTS patterns)
    zinnor_filter_pattern_regex("${pattern}" regex)
    if(name MATCHES "${regex}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# CTest's name of an entry and its arguments, as CMake code.
function(zinnor_quote value out)
  set(equals "=")
  while(value MATCHES "\\]${equals}\\]")
    string(APPEND equals "=")
  endwhile()
  set(${out} "[${equals}[${value}]${equals}]" PARENT_SCOPE)
endfunction()

function(zinnor_write_test_entries)
  cmake_parse_arguments(ARG "" "PROGRAM;NAME;WORKING_DIRECTORY;OUTPUT;TIMEOUT"
    "PROPERTIES;IN_TURN;IN_TURN_PROPERTIES;OWN_SERVER;OWN_SERVER_PROPERTIES" ${ARGN})
  execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT ${ARG_TIMEOUT}
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARG_PROGRAM} --gtest_list_tests failed (${result}):\n${output}")
  endif()

  # Each test's full name, by suite and kind (own, turn or shared).
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suite "")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(tests_${suite} "")
      set(kinds_${suite} "")
    elseif(suite AND line MATCHES "^  ([^ #]+)( +#.*)?$")
      set(test "${suite}.${CMAKE_MATCH_1}")
      if(test MATCHES "(^|[./])DISABLED_")
        continue()
      endif()
      set(kind shared)
      zinnor_matches_any("${test}" "${ARG_OWN_SERVER}" own)
      if(own)
        set(kind own)
      else()
        zinnor_matches_any("${test}" "${ARG_IN_TURN}" inTurn)
        if(inTurn)
          set(kind turn)
        endif()
      endif()
      list(APPEND tests_${suite} "${test}")
      list(APPEND kind_${suite}_${kind} "${test}")
      list(APPEND kinds_${suite} ${kind})
    endif()
  endforeach()

  set(script "")
  set(label_shared "")
  set(label_turn " (in turn)")
  set(label_own " (own server)")
  set(properties_shared ${ARG_PROPERTIES})
  set(properties_turn ${ARG_IN_TURN_PROPERTIES})
  set(properties_own ${ARG_OWN_SERVER_PROPERTIES})
  foreach(suite IN LISTS suites)
    list(REMOVE_DUPLICATES kinds_${suite})
    list(LENGTH kinds_${suite} kindCount)
    foreach(kind IN LISTS kinds_${suite})
      # The whole suite, or the tests of this kind by name.
      if(kindCount EQUAL 1)
        set(filter "${suite}.*")
        set(name "${ARG_NAME}.${suite}")
      else()
        list(JOIN kind_${suite}_${kind} ":" filter)
        set(name "${ARG_NAME}.${suite}${label_${kind}}")
      endif()
      zinnor_quote("${name}" name)
      zinnor_quote("--gtest_filter=${filter}" filter)
      zinnor_quote("${ARG_PROGRAM}" program)
      zinnor_quote("${ARG_WORKING_DIRECTORY}" directory)
      set(properties "")
      foreach(property IN LISTS properties_${kind})
        zinnor_quote("${property}" property)
        string(APPEND properties " ${property}")
      endforeach()
      string(APPEND script "add_test(${name} ${program} ${filter})\n"
        "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${directory} SKIP_RETURN_CODE 77${properties})\n")
    endforeach()
  endforeach()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
