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

# zinnor_add_test(<target> DEPS <targets...> [EXCLUDE <subfolders...>])
# One test executable per subsystem, made of every test source in its folder
# (less the subfolders named after EXCLUDE, which build programs of their own);
# each test is registered with CTest under its own behaviour name.
function(zinnor_add_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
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
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
