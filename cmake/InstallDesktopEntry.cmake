# Run at install time (install(CODE) in src/app/CMakeLists.txt) with
# ENTRY_SOURCE, the desktop entry as written, and ENTRY_STAGING, a file in
# the build folder. Installs the entry into the prefix being installed into
# with its Exec lines naming the program there by its absolute path, as one
# Exec argument: quoted, the characters the quoting reserves escaped with a
# backslash, "%" doubled, then every backslash doubled for the value's own
# escapes (the login entry's rule).
file(READ "${ENTRY_SOURCE}" entry)
set(program "${CMAKE_INSTALL_PREFIX}/bin/zinnor")
string(REPLACE "\\" "\\\\" argument "${program}")
string(REPLACE "\"" "\\\"" argument "${argument}")
string(REPLACE "`" "\\`" argument "${argument}")
string(REPLACE "$" "\\$" argument "${argument}")
string(REPLACE "%" "%%" argument "${argument}")
set(argument "\"${argument}\"")
string(REPLACE "\\" "\\\\" argument "${argument}")
string(REPLACE "Exec=zinnor " "Exec=${argument} " entry "${entry}")
file(WRITE "${ENTRY_STAGING}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${ENTRY_STAGING}")
