# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
# Its dependencies come from the shared libraries the binaries link (dpkg-shlibdeps), plus the
# Qt plug-ins the program loads at run time.
set(CPACK_PACKAGE_NAME quarrow)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <support@example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find image files by their properties")
set(CPACK_PACKAGE_DESCRIPTION
  "Quarrow builds a list of candidate files (picked, dropped, or whole folders\n"
  "with their sub-folders), applies an ordered list of filters (width, height,\n"
  "orientation, colour format, file size, resolution) and shows the files that\n"
  "pass as thumbnails, which can be opened, copied or moved into a folder, or\n"
  "listed in a text file.\n"
  "quarrow-find runs the same search without a window, for scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/quarrow/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake")
set(CPACK_GENERATOR DEB)
include(CPack)
