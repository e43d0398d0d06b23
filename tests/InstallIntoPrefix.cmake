# The test of the install rules, as scripts/install uses them:
#   cmake -DSOURCE_DIR=<checkout> -DBUILD_DIR=<build> -P InstallIntoPrefix.cmake
# Installs the build into a fresh prefix (with a space in its path, which
# every path written from it must survive) and checks that
# - the install puts the parts of cmake/InstalledParts.txt in place, each
#   one, and nothing else (what the software update replaces and the
#   uninstall removes);
# - the installed program finds its resources and helpers there
#   ("zinnor --version", which fails when they are missing) and touches
#   nothing in the home folder while it answers;
# - the installed program's login entry starts it by its full path;
# - "scripts/install --uninstall" removes the parts and that login entry,
#   and nothing else of the prefix.
cmake_minimum_required(VERSION 3.25)

set(root ${BUILD_DIR}/install-test)
set(prefix "${root}/prefix with space")
set(home ${root}/home)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${home})

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

# Runs the installed program with a home of its own and no display.
function(run_installed out_status out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
    XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${root}/run QT_QPA_PLATFORM=offscreen
    "${prefix}/bin/zinnor" ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_output} "${output}${errors}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("cmake --install failed (build every program first):\n${errors}")
endif()

# The parts, each one, and nothing else.
file(STRINGS ${SOURCE_DIR}/cmake/InstalledParts.txt parts REGEX "^[^#]")
foreach(part IN LISTS parts)
  if(NOT EXISTS "${prefix}/${part}")
    fail("The install put no ${part} in place")
  endif()
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
foreach(file IN LISTS installed)
  set(inside FALSE)
  foreach(part IN LISTS parts)
    string(FIND "${file}" "${part}/" position)
    if(file STREQUAL part OR position EQUAL 0)
      set(inside TRUE)
    endif()
  endforeach()
  if(NOT inside)
    fail("The install put ${file} in place, which is in no part of cmake/InstalledParts.txt: "
      "an update would refuse a tree that holds it, and the uninstall would leave it")
  endif()
endforeach()
foreach(program bin/zinnor bin/orvelle bin/pindrel libexec/zinnor/quenmark libexec/zinnor/glimsett)
  execute_process(COMMAND test -f "${prefix}/${program}" -a -x "${prefix}/${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${program} is not an installed program")
  endif()
endforeach()

# Every plugin of the build, which the programs load on first use.
file(GLOB plugins RELATIVE ${BUILD_DIR}/lib/zinnor ${BUILD_DIR}/lib/zinnor/*.so)
if(NOT plugins)
  fail("The build has no plugins in ${BUILD_DIR}/lib/zinnor")
endif()
foreach(plugin IN LISTS plugins)
  if(NOT EXISTS "${prefix}/lib/zinnor/${plugin}")
    fail("The install put no lib/zinnor/${plugin} in place")
  endif()
endforeach()

# The installed program finds its resources and helpers beside it.
run_installed(status output --version)
if(NOT status EQUAL 0)
  fail("zinnor --version ended with ${status}:\n${output}")
endif()
if(NOT output MATCHES "^Zinnor [0-9]+\\.[0-9]+")
  fail("zinnor --version does not begin with its version:\n${output}")
endif()
foreach(line "program: ${prefix}/bin/zinnor\n" "resources: ${prefix}/share/zinnor\n" "helpers: ${prefix}/libexec/zinnor\n")
  string(FIND "${output}" "${line}" position)
  if(position LESS 0)
    fail("zinnor --version does not say \"${line}\":\n${output}")
  endif()
endforeach()
file(GLOB_RECURSE written LIST_DIRECTORIES true "${home}/*")
if(written)
  fail("zinnor --version wrote into the home folder: ${written}")
endif()

# The login entry starts the installed program by its full path.
set(entry ${home}/.config/autostart/org.zinnor.Zinnor.desktop)
run_installed(status output --start-at-login)
if(NOT status EQUAL 0 OR NOT EXISTS ${entry})
  fail("zinnor --start-at-login wrote no entry (${status}):\n${output}")
endif()
file(STRINGS ${entry} exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${prefix}/bin/zinnor\"")
  fail("The login entry runs ${exec}, not the installed program")
endif()

# The uninstall removes the parts and the login entry, nothing else.
file(WRITE "${prefix}/bin/another-program" "x")
file(WRITE "${prefix}/share/applications/another.desktop" "x")
execute_process(COMMAND ${CMAKE_COMMAND} -E env PREFIX=${prefix} HOME=${home} XDG_CONFIG_HOME=${home}/.config
  ${SOURCE_DIR}/scripts/install --uninstall
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("scripts/install --uninstall ended with ${status}:\n${output}${errors}")
endif()
foreach(part IN LISTS parts)
  if(EXISTS "${prefix}/${part}")
    fail("scripts/install --uninstall left ${part}")
  endif()
endforeach()
if(EXISTS ${entry})
  fail("scripts/install --uninstall left the login entry of the program it removed")
endif()
foreach(file bin/another-program share/applications/another.desktop)
  if(NOT EXISTS "${prefix}/${file}")
    fail("scripts/install --uninstall removed ${file}, which it had not installed")
  endif()
endforeach()

file(REMOVE_RECURSE ${root})
list(LENGTH installed count)
message(STATUS "The install put ${count} files in their parts; the program ran from there; the uninstall removed them")
