# The Debian package, made by CPack from the install rules:
#   cpack --config build/CPackConfig.cmake -G DEB -B build/packages
# One package, xmltoztpj, installed below /usr: the commands, the libraries
# with their headers, CMake package and pkg-config files, the man pages,
# the default theme and the documentation. Its dependencies on the system's
# libraries are those dpkg-shlibdeps finds in the binaries.
set(CPACK_PACKAGE_NAME xmltoztpj)
set(CPACK_PACKAGE_VENDOR "xmltoztpj")
set(CPACK_PACKAGE_CONTACT "xmltoztpj developers <xmltoztpj@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert slideshow scripts (XML) into .ztpj video-editor projects")
set(CPACK_PACKAGE_DESCRIPTION
  "xmltoztpj converts a slideshow script in XML (a main track of video and photo scenes, \
photo scenes filling templates with images, effect, illustration, text and music tracks, \
a background) into a .ztpj video-editor project; ztpj shows, checks and draws projects. \
The package holds both commands, the libraries xmltoztpj and ztdatamanager with their \
headers, CMake package and pkg-config files, the default template theme, the man pages \
and the documentation.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Without debug information, as Debian ships binaries.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries' shlibs file, and the loader's cache made again on install
# and removal.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# dpkg-shlibdeps must not take the build tree's libraries for the system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)

include(CPack)
