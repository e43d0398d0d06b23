# Helpers shared by every subsystem folder.

set(ZINNOR_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# Headers nearly every file includes, compiled once per target: CI has two
# cores, and Qt's headers dominate the compile time of a small file.
set(ZINNOR_PRECOMPILED_HEADERS
  <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QObject> <QSet> <QString> <QStringList> <QUrl> <QVariant>
  <algorithm> <functional> <memory> <optional> <vector>)

# zinnor_add_library(<target> DEPS <targets...>)
# One static library per subsystem folder, made of every source file in it.
# A target links only the subsystems it builds on, so a wrong-way include fails.
function(zinnor_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ZINNOR_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE ${ZINNOR_PRECOMPILED_HEADERS})
endfunction()

# zinnor_add_test(<target> DEPS <targets...> [EXCLUDE <subfolders...>]
#                 [X11_SERVER [X11_IN_TURN <tests...>] [X11_OWN_SERVER <tests...>]])
# One test executable per subsystem, made of every test source in its folder
# (less the subfolders named after EXCLUDE, which build programs of their own);
# each test is registered with CTest under its own behaviour name.
#
# X11_SERVER: the program's tests share one virtual X11 display, which a CTest
# fixture starts before the first of them and stops after the last
# (tests/support/x11-test-server); their environment names the folder where it
# writes the display's name. The tests run beside each other, so they must
# leave the display alone, except those that X11_IN_TURN names: they use what
# is shared on it (mapped windows, input, focus, key grabs, selections,
# root-window properties), take turns (a resource lock) and leave it as they
# found it; each starts with no key or button down. Those that X11_OWN_SERVER
# names need a server of their own (they run a window manager or change the
# keyboard layout): each starts one, as the test program does when run by
# hand. Tests are named as gtest filters name them (Suite.*, Suite.Name,
# */Instance).
function(zinnor_add_test target)
  cmake_parse_arguments(ARG "X11_SERVER" "" "DEPS;EXCLUDE;X11_IN_TURN;X11_OWN_SERVER" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Subfolders that build a test program of their own.
  foreach(folder ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests in subfolders include the shared helpers of their test folder by name.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ZINNOR_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    ZINNOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ZINNOR_RESOURCE_DIR="${ZINNOR_RESOURCE_DIR}")
  target_link_libraries(${target} PRIVATE zinnor_test_support ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE ${ZINNOR_PRECOMPILED_HEADERS} <gtest/gtest.h>)
  add_dependencies(${target} zinnor_resources)
  if(NOT ARG_X11_SERVER)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()

  set(server ${CMAKE_BINARY_DIR}/tests/x11-server/${target})
  set(fixture ${target}_x11_server)
  add_test(NAME ${target}.StartX11Server
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/x11-test-server start ${server})
  add_test(NAME ${target}.StopX11Server
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/x11-test-server stop ${server})
  set_tests_properties(${target}.StartX11Server PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${target}.StopX11Server PROPERTIES FIXTURES_CLEANUP ${fixture})
  list(JOIN ARG_X11_IN_TURN ":" inTurn)
  list(JOIN ARG_X11_OWN_SERVER ":" ownServer)
  # The test mains choose the platform themselves.
  if(ownServer)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${ownServer}")
  endif()
  if(inTurn)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${inTurn}-${ownServer}"
      PROPERTIES ENVIRONMENT "ZINNOR_TEST_X11_SERVER=${server}" FIXTURES_REQUIRED ${fixture}
        RESOURCE_LOCK ${fixture})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${inTurn}:${ownServer}"
    PROPERTIES ENVIRONMENT "ZINNOR_TEST_X11_SERVER_CONCURRENT=${server}" FIXTURES_REQUIRED ${fixture})
endfunction()
