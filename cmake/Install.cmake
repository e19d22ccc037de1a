# Installation: versioned libraries, headers, a CMake package with namespaced
# targets, relocatable pkg-config files, the two commands and the default
# theme, their man pages, and the documentation with the schemas and the
# examples.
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
  set_target_properties(xmltoztpj_lsp PROPERTIES INSTALL_RPATH "$ORIGIN/${host_to_lib}")
  set_target_properties(ztpj PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  set_target_properties(xmltoztpj PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

install(TARGETS xmltoztpj ztdatamanager EXPORT xmltoztpjTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The language server takes relative paths from its own directory too: it
# lives beside the command, with a link in bin/ as well.
install(TARGETS xmltoztpj_command xmltoztpj_lsp RUNTIME DESTINATION ${XMLTOZTPJ_HOST_DIR})
install(TARGETS ztpj RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/themes/default/ DESTINATION ${XMLTOZTPJ_HOST_DIR}/Themes)
if(NOT WIN32)
  file(RELATIVE_PATH bin_to_host /${CMAKE_INSTALL_BINDIR} /${XMLTOZTPJ_HOST_DIR})
  foreach(program xmltoztpj xmltoztpj-lsp)
    install(CODE "file(CREATE_LINK ${bin_to_host}/${program}
      \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program} SYMBOLIC)")
  endforeach()
endif()

set(XMLTOZTPJ_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/xmltoztpj)
set(XMLTOZTPJ_THEME_DIR ${XMLTOZTPJ_HOST_DIR}/Themes)
install(EXPORT xmltoztpjTargets NAMESPACE xmltoztpj:: DESTINATION ${XMLTOZTPJ_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/xmltoztpjConfig.cmake.in
  ${PROJECT_BINARY_DIR}/xmltoztpjConfig.cmake INSTALL_DESTINATION ${XMLTOZTPJ_CMAKE_DIR}
  PATH_VARS XMLTOZTPJ_THEME_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/xmltoztpjConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/xmltoztpjConfig.cmake
  ${PROJECT_BINARY_DIR}/xmltoztpjConfigVersion.cmake DESTINATION ${XMLTOZTPJ_CMAKE_DIR})

# The pkg-config files find the prefix from their own place, so that an
# install moved or made with --prefix at install time still compiles.
set(XMLTOZTPJ_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pkgconfig_to_prefix /${XMLTOZTPJ_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" pkgconfig_to_prefix "${pkgconfig_to_prefix}")
foreach(package xmltoztpj ztdatamanager)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${package}.pc.in ${PROJECT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${package}.pc DESTINATION ${XMLTOZTPJ_PKGCONFIG_DIR})
endforeach()

# The documentation, the schemas for editors and the examples. The examples'
# scripts name their files below the converting program's directory, so on
# POSIX that directory holds links to them, as the build tree holds copies.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  PATTERN man EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schemas/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/schemas)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/editors)
set(XMLTOZTPJ_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${XMLTOZTPJ_EXAMPLES_DIR})
foreach(example demo faulty)
  if(WIN32)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/${example} DESTINATION ${XMLTOZTPJ_HOST_DIR})
  else()
    file(RELATIVE_PATH host_to_example /${XMLTOZTPJ_HOST_DIR} /${XMLTOZTPJ_EXAMPLES_DIR}/${example})
    install(CODE "file(CREATE_LINK ${host_to_example}
      \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${XMLTOZTPJ_HOST_DIR}/${example} SYMBOLIC)")
  endif()
endforeach()

# Man pages, made from the commands' --help and --version (and each
# subcommand's --help) by help2man when it is there (scripts/install-deps.sh installs it); a build without it has
# none. A cross build cannot run its commands.
find_program(XMLTOZTPJ_HELP2MAN help2man)
if(XMLTOZTPJ_HELP2MAN AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  set(man_pages)
  foreach(command xmltoztpj xmltoztpj-lsp ztpj)
    set(target ${command})
    if(command STREQUAL xmltoztpj)
      set(target xmltoztpj_command)
    elseif(command STREQUAL xmltoztpj-lsp)
      set(target xmltoztpj_lsp)
    endif()
    set(include_file ${PROJECT_BINARY_DIR}/man/${command}.h2m)
    set(page ${PROJECT_BINARY_DIR}/man/${command}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${command}.h2m.in ${include_file} @ONLY)
    add_custom_command(OUTPUT ${page}
      COMMAND bash ${PROJECT_SOURCE_DIR}/docs/man/make_page.sh ${XMLTOZTPJ_HELP2MAN}
              $<TARGET_FILE:${target}> ${include_file} ${page}
      DEPENDS ${target} ${include_file} ${PROJECT_SOURCE_DIR}/docs/man/make_page.sh
      COMMENT "Making the man page of ${command}"
      VERBATIM)
    list(APPEND man_pages ${page})
  endforeach()
  add_custom_target(xmltoztpj_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(XMLTOZTPJ_MAN_PAGES ON)
else()
  if(NOT XMLTOZTPJ_HELP2MAN)
    message(STATUS "help2man not found: the commands' man pages are not made")
  endif()
  set(XMLTOZTPJ_MAN_PAGES OFF)
endif()
