# Helpers shared by every subsystem folder.

set(ZINNOR_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC tells when a class of a header holds a type of a file-local namespace;
# in a batch every source is included by the batch's file and so counts as
# a header, and each such class would be reported where nothing is wrong.
if(ZINNOR_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZINNOR_WARNINGS -Wno-subobject-linkage)
endif()

# Headers nearly every file includes: CI has two cores, and Qt's headers
# dominate the compile time of a small file. They are compiled once for the
# whole build (zinnor_pch below; the tests' own set, with GoogleTest, once
# more in tests/) and every target reuses that result, instead of one copy
# of the same headers per target.
set(ZINNOR_PRECOMPILED_HEADERS
  <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QObject> <QSet> <QString> <QStringList> <QUrl> <QVariant>
  <algorithm> <functional> <memory> <optional> <vector>)

# zinnor_add_precompiled_headers(<target> HEADERS <headers...> DEPS <targets...>
#                                [OPTIONS <compile options...>] [BATCH_SCALE <n>])
# The target that compiles the headers for the others to reuse: an object
# library of one empty file, built with the libraries whose headers the
# list names. OPTIONS are compile options of every target that reuses it
# (a precompiled header serves only compiles whose options match its own);
# BATCH_SCALE multiplies their unity batches' size, for code that those
# options make cheaper to compile.
function(zinnor_add_precompiled_headers target)
  cmake_parse_arguments(ARG "" "BATCH_SCALE" "HEADERS;DEPS;OPTIONS" ${ARGN})
  if(NOT ARG_BATCH_SCALE)
    set(ARG_BATCH_SCALE 1)
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled headers that the other targets reuse.\n")
  add_library(${target} OBJECT ${source})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF ZINNOR_REUSER_OPTIONS "${ARG_OPTIONS}"
    ZINNOR_REUSER_BATCH_SCALE ${ARG_BATCH_SCALE})
  target_compile_options(${target} PRIVATE ${ZINNOR_WARNINGS} ${ARG_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

# zinnor_reuse_precompiled_headers(<target> FROM <precompiled headers target>)
function(zinnor_reuse_precompiled_headers target)
  cmake_parse_arguments(ARG "" "FROM" "" ${ARGN})
  target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
  get_target_property(options ${ARG_FROM} ZINNOR_REUSER_OPTIONS)
  if(options)
    target_compile_options(${target} PRIVATE ${options})
  endif()
  get_target_property(scale ${ARG_FROM} ZINNOR_REUSER_BATCH_SCALE)
  set_target_properties(${target} PROPERTIES ZINNOR_UNITY_BATCH_SCALE ${scale})
endfunction()

zinnor_add_precompiled_headers(zinnor_pch HEADERS ${ZINNOR_PRECOMPILED_HEADERS} DEPS Qt6::Core)

# zinnor_add_library(<target> DEPS <targets...> SOURCES <files...>)
# One static library per subsystem folder, made of the source files listed
# (paths below the folder, in alphabetical order; headers too, so that those
# without a source file of their name still reach moc). A target links only
# the subsystems it builds on, so a wrong-way include fails.
function(zinnor_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ZINNOR_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  zinnor_reuse_precompiled_headers(${target} FROM zinnor_pch)
endfunction()

# zinnor_add_plugin(<target> NAME <name> CALLER <library> DEPS <targets...> SOURCES <files...>)
# A part of the programs loaded when first used (src/platform/QVPlugin.h):
# the thin wrapper over a large library of another project, built as
# lib/zinnor/<name>.so, in the build tree as in the install tree, so that
# starting a program loads neither it nor what it links. It implements an
# interface that CALLER (the library that loads it) declares beside the
# plugin's sources, whose headers it includes; it links only the outside library (DEPS) and Qt,
# never one of Zinnor's libraries (the linker checks that nothing is left
# undefined). CALLER depends on it, so every program that links CALLER has
# it built.
function(zinnor_add_plugin target)
  cmake_parse_arguments(ARG "" "NAME;CALLER" "DEPS;SOURCES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/zinnor
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON UNITY_BUILD OFF AUTOMOC OFF)
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(GET path PARENT_PATH folder)
    target_include_directories(${target} PRIVATE ${folder})
  endforeach()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform)
  target_compile_options(${target} PRIVATE ${ZINNOR_WARNINGS})
  target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_DEPS})
  # Sanitizer runtimes are the program's, unresolved in a library of its own.
  if(NOT ZINNOR_SANITIZE AND NOT ZINNOR_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  add_dependencies(${ARG_CALLER} ${target})
  install(TARGETS ${target} LIBRARY DESTINATION lib/zinnor)
endfunction()

# zinnor_use_test_main(<target> [APPLICATION core|gui|widgets] [TWO_SCREENS]
#                      [DEATH_TESTS] [X11_SERVER])
# Gives a test program the shared main (tests/support/TestMain.cpp) with the
# choices of zinnor_add_test below, written into a source of the program's
# own (tests/support/TestProgram.cpp.in); links the test helpers.
function(zinnor_use_test_main target)
  cmake_parse_arguments(ARG "TWO_SCREENS;DEATH_TESTS;X11_SERVER" "APPLICATION" "" ${ARGN})
  if(NOT ARG_APPLICATION)
    set(ARG_APPLICATION core)
    if(ARG_X11_SERVER)
      set(ARG_APPLICATION widgets)
    endif()
  endif()
  if(ARG_APPLICATION STREQUAL "core")
    set(ZINNOR_TEST_APPLICATION QCoreApplication)
    set(application_library Qt6::Core)
  elseif(ARG_APPLICATION STREQUAL "gui")
    set(ZINNOR_TEST_APPLICATION QGuiApplication)
    set(application_library Qt6::Gui)
  elseif(ARG_APPLICATION STREQUAL "widgets")
    set(ZINNOR_TEST_APPLICATION QApplication)
    set(application_library Qt6::Widgets)
  else()
    message(FATAL_ERROR "zinnor_use_test_main(${target}): APPLICATION is core, gui or widgets, not ${ARG_APPLICATION}")
  endif()
  # The program's choices, for the shared main.
  set(ZINNOR_TEST_TARGET ${target})
  set(ZINNOR_TEST_TWO_SCREENS false)
  set(ZINNOR_TEST_DEATH_TESTS false)
  set(ZINNOR_TEST_DISPLAY nullptr)
  if(ARG_TWO_SCREENS)
    set(ZINNOR_TEST_TWO_SCREENS true)
  endif()
  if(ARG_DEATH_TESTS)
    set(ZINNOR_TEST_DEATH_TESTS true)
  endif()
  if(ARG_X11_SERVER)
    set(ZINNOR_TEST_DISPLAY "QVTest::x11TestDisplay()")
  endif()
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${target}_program.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/tests/support/TestProgram.cpp.in ${program} @ONLY)

  target_sources(${target} PRIVATE ${program})
  target_link_libraries(${target} PRIVATE zinnor_test_support ${application_library})
  if(ARG_X11_SERVER)
    target_link_libraries(${target} PRIVATE zinnor_test_x11_display)
  endif()
endfunction()

# zinnor_add_test(<target> DEPS <targets...> SOURCES <files...>
#                 [APPLICATION core|gui|widgets] [TWO_SCREENS] [DEATH_TESTS]
#                 [X11_SERVER [X11_IN_TURN <tests...>] [X11_OWN_SERVER <tests...>]]
#                 [WAYLAND_SESSION] [FULL_LEAK_STACKS])
# One test executable per subsystem, made of the test sources listed (paths
# below its folder, in alphabetical order); each test suite is registered
# with CTest as <target>.<suite> (zinnor_register_tests). Tests find the build's programs and
# resources and the checkout's fixtures through TestPaths.h, not through
# compile definitions: those would carry the checkout's path into every
# test object and keep a clone elsewhere from the compiler cache.
#
# Every program runs the shared main (tests/support/TestMain.cpp) in a
# temporary home; the options choose what differs (TestMain.h), written into
# a source of the program's own from tests/support/TestProgram.cpp.in.
# APPLICATION: the application object the tests run in, a QCoreApplication
# (core, the default), QGuiApplication (gui) or QApplication (widgets), on
# Qt's offscreen platform. TWO_SCREENS: that platform has two screens side by
# side, of device pixel ratio 1 and 2. DEATH_TESTS: the program's death tests
# start it afresh and read its log on standard error.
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
# keyboard layout): the process of each of their entries (a suite's tests
# of this kind) starts one, as the test program does when run by hand, and
# runs alone. Tests are named as gtest filters name them (Suite.*, Suite.Name,
# */Instance). The application of such a program is a QApplication on Qt's
# X11 platform connected to that display (tests/support/X11TestDisplay.h).
#
# WAYLAND_SESSION: the program's tests share one Wayland desktop session (KWin
# on a virtual output with the desktop portal), which a CTest fixture starts
# before the first of them and stops after the last
# (tests/support/wayland-test-session); their environment names the folder
# where it writes the session's variables (tests/support/WaylandTestSession.h).
# They press keys and move the focus there, so they take turns. Not with
# X11_SERVER.
#
# FULL_LEAK_STACKS: in a sanitized build, the leak checker records the whole
# stack of every allocation of the program's tests, through the system
# libraries built without frame pointers, so that a library's own leak is
# told apart by the library function that leaks (tests/support/lsan.supp)
# rather than by the whole library. For the programs whose tests reach such a
# function; it slows their allocations.
function(zinnor_add_test target)
  cmake_parse_arguments(ARG "TWO_SCREENS;DEATH_TESTS;X11_SERVER;WAYLAND_SESSION;FULL_LEAK_STACKS" "APPLICATION"
    "DEPS;SOURCES;X11_IN_TURN;X11_OWN_SERVER" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests in subfolders include the shared helpers of their test folder by name.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ZINNOR_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set(options "")
  foreach(option IN ITEMS TWO_SCREENS DEATH_TESTS X11_SERVER)
    if(ARG_${option})
      list(APPEND options ${option})
    endif()
  endforeach()
  if(ARG_APPLICATION)
    list(APPEND options APPLICATION ${ARG_APPLICATION})
  endif()
  zinnor_use_test_main(${target} ${options})
  zinnor_reuse_precompiled_headers(${target} FROM zinnor_test_pch)
  add_dependencies(${target} zinnor_resources)
  set(leakStacks "")
  if(ZINNOR_SANITIZE AND ARG_FULL_LEAK_STACKS)
    set(leakStacks ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
  if(ARG_WAYLAND_SESSION)
    set(session ${CMAKE_BINARY_DIR}/tests/wayland-session/${target})
    set(fixture ${target}_wayland_session)
    add_test(NAME ${target}.StartWaylandSession
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/wayland-test-session start ${session})
    add_test(NAME ${target}.StopWaylandSession
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/wayland-test-session stop ${session})
    set_tests_properties(${target}.StartWaylandSession PROPERTIES FIXTURES_SETUP ${fixture})
    set_tests_properties(${target}.StopWaylandSession PROPERTIES FIXTURES_CLEANUP ${fixture})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "ZINNOR_TEST_WAYLAND_SESSION=${session}" FIXTURES_REQUIRED ${fixture}
        RESOURCE_LOCK ${fixture} ${leakStacks})
    return()
  endif()
  if(NOT ARG_X11_SERVER)
    zinnor_register_tests(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${leakStacks})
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
  # The shared main chooses the platform itself.
  # A test with a server of its own moves the focus under its window manager
  # and waits for what follows; beside seven others on a loaded machine those
  # steps fell behind its waits, so it runs alone.
  zinnor_register_tests(${target}
    PROPERTIES ENVIRONMENT "ZINNOR_TEST_X11_SERVER_CONCURRENT=${server}" FIXTURES_REQUIRED ${fixture} ${leakStacks}
    IN_TURN ${ARG_X11_IN_TURN}
    IN_TURN_PROPERTIES ENVIRONMENT "ZINNOR_TEST_X11_SERVER=${server}" FIXTURES_REQUIRED ${fixture}
      RESOURCE_LOCK ${fixture} ${leakStacks}
    OWN_SERVER ${ARG_X11_OWN_SERVER}
    OWN_SERVER_PROPERTIES RUN_SERIAL TRUE ${leakStacks})
endfunction()

# zinnor_register_tests(<target> PROPERTIES <test properties...>
#                       [IN_TURN <patterns...> IN_TURN_PROPERTIES <test properties...>]
#                       [OWN_SERVER <patterns...> OWN_SERVER_PROPERTIES <test properties...>])
# Registers a test program's tests with CTest when CTest starts, as the
# program lists them then (cmake/TestEntries.cmake): one entry per test suite,
# and one per suite for the tests that the gtest filter patterns of IN_TURN
# or OWN_SERVER name, each with the properties given for its kind. The list
# is read again whenever the program is newer than it.
function(zinnor_register_tests target)
  cmake_parse_arguments(ARG "" "" "PROPERTIES;IN_TURN;IN_TURN_PROPERTIES;OWN_SERVER;OWN_SERVER_PROPERTIES" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_entries)
  set(arguments "")
  foreach(key IN ITEMS PROPERTIES IN_TURN IN_TURN_PROPERTIES OWN_SERVER OWN_SERVER_PROPERTIES)
    string(APPEND arguments "\n    ${key}")
    foreach(value IN LISTS ARG_${key})
      string(APPEND arguments " [==[${value}]==]")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${base}_tests.cmake\" OR
     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR
     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"${PROJECT_SOURCE_DIR}/cmake/TestEntries.cmake\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/TestEntries.cmake\")
    zinnor_write_test_entries(PROGRAM \"$<TARGET_FILE:${target}>\" NAME ${target}
      WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" OUTPUT \"${base}_tests.cmake\" TIMEOUT 60${arguments})
  endif()
  include(\"${base}_tests.cmake\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# zinnor_add_resources(<target> FILES <files...>)
# Copies the files (paths below resources/) into the build's resource folder,
# each one only when it changed: a build with nothing new copies nothing.
function(zinnor_add_resources target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(outputs "")
  foreach(file IN LISTS ARG_FILES)
    set(input ${CMAKE_SOURCE_DIR}/resources/${file})
    set(output ${ZINNOR_RESOURCE_DIR}/${file})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${input} ${output}
      DEPENDS ${input}
      COMMENT "Copying resources/${file}"
      VERBATIM)
    list(APPEND outputs ${output})
    set_property(GLOBAL APPEND PROPERTY ZINNOR_LISTED_FILES ${input})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# zinnor_targets_below(<directory> <out>)
# The targets that <directory> and the directories below it make.
function(zinnor_targets_below directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zinnor_targets_below(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every file that a list of the build names, for the test that finds source
# files and resources that no list names (tests/SourceLists.cmake): a file
# left out would otherwise be left out of the build without a word.
function(zinnor_collect_sources directory out)
  set(files "")
  zinnor_targets_below(${directory} targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    if(NOT sources)
      continue()
    endif()
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE source)
      list(APPEND files ${source})
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# zinnor_collect_library_links(<directory> <out>)
# One line per library of Zinnor's own below <directory> (static, shared and
# object libraries named zinnor_*, and interface ones; not the plugins), for the test of the
# libraries' order (tests/LibraryOrder.cmake): its name, the folder whose
# CMakeLists.txt makes it, and the libraries of Zinnor's own it links.
function(zinnor_collect_library_links directory out)
  set(lines "")
  zinnor_targets_below(${directory} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT target MATCHES "^zinnor_" OR NOT type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    set(linked "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${target} ${property})
      foreach(library IN LISTS libraries)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
        if(library MATCHES "^zinnor_" AND TARGET ${library})
          list(APPEND linked ${library})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    list(JOIN linked "," linked)
    list(APPEND lines "${target} ${folder} ${linked}")
  endforeach()
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# zinnor_batch_sources(<target>)
# Splits a target's sources into unity batches of at most
# ZINNOR_UNITY_BATCH_KB kilobytes each (see the top CMakeLists.txt), times
# the target's ZINNOR_UNITY_BATCH_SCALE; a source of half that size or more
# makes a batch alone. Generated sources not written yet count as empty.
function(zinnor_batch_sources target)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(type ${target} TYPE)
  if(NOT unity OR NOT ZINNOR_UNITY_BATCH_KB OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(scale ${target} ZINNOR_UNITY_BATCH_SCALE)
  if(NOT scale)
    set(scale 1)
  endif()
  math(EXPR budget "${ZINNOR_UNITY_BATCH_KB} * 1024 * ${scale}")
  get_target_property(sources ${target} SOURCES)
  get_target_property(directory ${target} SOURCE_DIR)
  set(batch 0)
  set(bytes 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} OUTPUT_VARIABLE path)
    set(size 0)
    if(EXISTS ${path})
      file(SIZE ${path} size)
    endif()
    math(EXPR total "${bytes} + ${size}")
    math(EXPR twice "${size} * 2")
    if(bytes GREATER 0 AND (total GREATER budget OR twice GREATER_EQUAL budget))
      math(EXPR batch "${batch} + 1")
      set(bytes 0)
    endif()
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${batch})
    math(EXPR bytes "${bytes} + ${size}")
    # A source of half the budget or more is a batch of its own: beside it,
    # an edit to a small source would compile the large one again too.
    if(twice GREATER_EQUAL budget)
      math(EXPR batch "${batch} + 1")
      set(bytes 0)
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# zinnor_batch_all_sources([<directory>])
# zinnor_batch_sources for every target of the directory and those below it.
function(zinnor_batch_all_sources)
  set(directory ${CMAKE_SOURCE_DIR})
  if(ARGC GREATER 0)
    set(directory ${ARGV0})
  endif()
  zinnor_targets_below(${directory} targets)
  foreach(target IN LISTS targets)
    zinnor_batch_sources(${target})
  endforeach()
endfunction()
