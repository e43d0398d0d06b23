# The test of how a test program's tests become CTest entries
# (cmake/TestEntries.cmake): cmake -DSOURCE_DIR=<checkout> -DWORK=<folder> -P TestEntriesTest.cmake
# A stand-in program lists tests as GoogleTest does; the entries written for
# it are read back through stand-ins of add_test and set_tests_properties.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/TestEntries.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(program ${WORK}/fake_tests)
file(WRITE ${program} [=[#!/bin/sh
[ "$1" = --gtest_list_tests ] || exit 3
cat <<'LIST'
Running the fake program
Plain.
  First
  Second
  DISABLED_Third
Mixed.
  TakesTurns
  OwnsAServer
  Shares
Whole.
  One
  Two
Quiet.
  DISABLED_Never
Instances/Param.
  Case/0  # GetParam() = 1
  Case/1  # GetParam() = [2;3]
Typed/0.  # TypeParam = int
  Holds
LIST
]=])
file(CHMOD ${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

zinnor_write_test_entries(PROGRAM ${program} NAME fake WORKING_DIRECTORY ${WORK} OUTPUT ${WORK}/entries.cmake TIMEOUT 60
  PROPERTIES ENVIRONMENT SHARED=1
  IN_TURN Mixed.Take* Whole.* IN_TURN_PROPERTIES RESOURCE_LOCK display
  OWN_SERVER *.Owns?Server OWN_SERVER_PROPERTIES RUN_SERIAL TRUE)

set(entries "")
function(add_test name)
  set_property(GLOBAL APPEND PROPERTY entries "${name}")
  set_property(GLOBAL PROPERTY "command ${name}" "${ARGN}")
endfunction()
function(set_tests_properties name)
  set_property(GLOBAL PROPERTY "properties ${name}" "${ARGN}")
endfunction()
include(${WORK}/entries.cmake)

set(failures "")
function(expect name command properties)
  get_property(known GLOBAL PROPERTY entries)
  if(NOT name IN_LIST known)
    set(failures "${failures}\n  no entry \"${name}\" (entries: ${known})" PARENT_SCOPE)
    return()
  endif()
  get_property(actualCommand GLOBAL PROPERTY "command ${name}")
  get_property(actualProperties GLOBAL PROPERTY "properties ${name}")
  set(expectedProperties PROPERTIES WORKING_DIRECTORY ${WORK} SKIP_RETURN_CODE 77 ${properties})
  if(NOT actualCommand STREQUAL "${program};${command}")
    set(failures "${failures}\n  ${name} runs \"${actualCommand}\", not \"${program};${command}\"" PARENT_SCOPE)
  endif()
  if(NOT actualProperties STREQUAL "${expectedProperties}")
    set(failures "${failures}\n  ${name} has \"${actualProperties}\", not \"${expectedProperties}\"" PARENT_SCOPE)
  endif()
endfunction()

# A suite of one kind is one entry that runs it whole (its disabled tests
# stay disabled); a suite of several kinds is one entry per kind, each
# naming its tests.
expect("fake.Plain" "--gtest_filter=Plain.*" "ENVIRONMENT;SHARED=1")
expect("fake.Mixed" "--gtest_filter=Mixed.Shares" "ENVIRONMENT;SHARED=1")
expect("fake.Mixed (in turn)" "--gtest_filter=Mixed.TakesTurns" "RESOURCE_LOCK;display")
expect("fake.Mixed (own server)" "--gtest_filter=Mixed.OwnsAServer" "RUN_SERIAL;TRUE")
expect("fake.Whole" "--gtest_filter=Whole.*" "RESOURCE_LOCK;display")
# Parameterized and typed suites, by the names gtest filters give them.
expect("fake.Instances/Param" "--gtest_filter=Instances/Param.*" "ENVIRONMENT;SHARED=1")
expect("fake.Typed/0" "--gtest_filter=Typed/0.*" "ENVIRONMENT;SHARED=1")

get_property(known GLOBAL PROPERTY entries)
list(LENGTH known count)
if(NOT count EQUAL 7)
  set(failures "${failures}\n  7 entries expected, not ${count}: ${known}")
endif()
if(failures)
  message(FATAL_ERROR "Wrong test entries:${failures}")
endif()
message(STATUS "The fake program's ${count} entries are as expected")
