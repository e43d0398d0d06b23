# The Debian package (cpack -G DEB in the build folder; scripts/package
# builds and checks it): the same install rules, into /usr, with the
# packages of the libraries the programs link (dpkg-shlibdeps) and of the
# programs and data Zinnor uses at run time. dpkg owns that copy, so its
# software update leaves updates to the package manager.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zinnor)
set(CPACK_PACKAGE_VENDOR "Zinnor Project")
set(CPACK_PACKAGE_CONTACT "Zinnor Project <packages@zinnor.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard launcher for Linux desktops")
set(CPACK_PACKAGE_DESCRIPTION
  "Zinnor finds and opens applications, files, bookmarks, contacts and more from a few typed letters, sends them to actions, keeps a clipboard history and snippets, and calculates. Orvelle, its action editor, comes with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zinnor.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The calculator evaluates with bc.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bc")
# The emoji names, the interface's symbol and emoji fonts, the mail client
# and item icons under a bare window manager, the sound after file copies.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "unicode-data, unicode-cldr-core, fonts-font-awesome, fonts-noto-color-emoji, xdg-utils, adwaita-icon-theme, sound-theme-freedesktop")
# Python action scripts.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
