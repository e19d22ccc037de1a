# Installation: versioned libraries, headers, a CMake package with namespaced
# targets, pkg-config files, the two commands and the default theme.
#
# The converter anchors script paths at its host program's directory, where
# it also finds Themes/. On Windows that is bin/, beside the DLLs. Elsewhere
# the xmltoztpj command lives in libexec/xmltoztpj/ with its theme, and
# bin/xmltoztpj is a link to it (the link is followed to find the directory).
include(CMakePackageConfigHelpers)

if(WIN32)
  set(XMLTOZTPJ_HOST_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(XMLTOZTPJ_HOST_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xmltoztpj)
  file(RELATIVE_PATH host_to_lib /${XMLTOZTPJ_HOST_DIR} /${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(xmltoztpj_command PROPERTIES INSTALL_RPATH "$ORIGIN/${host_to_lib}")
  set_target_properties(ztpj PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  set_target_properties(xmltoztpj PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

install(TARGETS xmltoztpj ztdatamanager EXPORT xmltoztpjTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(TARGETS xmltoztpj_command RUNTIME DESTINATION ${XMLTOZTPJ_HOST_DIR})
install(TARGETS ztpj RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/themes/default/ DESTINATION ${XMLTOZTPJ_HOST_DIR}/Themes)
if(NOT WIN32)
  file(RELATIVE_PATH bin_to_host /${CMAKE_INSTALL_BINDIR} /${XMLTOZTPJ_HOST_DIR})
  install(CODE "file(CREATE_LINK ${bin_to_host}/xmltoztpj
    \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/xmltoztpj SYMBOLIC)")
endif()

set(XMLTOZTPJ_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/xmltoztpj)
install(EXPORT xmltoztpjTargets NAMESPACE xmltoztpj:: DESTINATION ${XMLTOZTPJ_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/xmltoztpjConfig.cmake.in
  ${PROJECT_BINARY_DIR}/xmltoztpjConfig.cmake INSTALL_DESTINATION ${XMLTOZTPJ_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/xmltoztpjConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/xmltoztpjConfig.cmake
  ${PROJECT_BINARY_DIR}/xmltoztpjConfigVersion.cmake DESTINATION ${XMLTOZTPJ_CMAKE_DIR})

foreach(package xmltoztpj ztdatamanager)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${package}.pc.in ${PROJECT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${package}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
