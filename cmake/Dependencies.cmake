# Third-party libraries: TinyXML 2.6, GoogleTest.
# Each is reached through one target name on every platform: TinyXML::TinyXML,
# GTest::gtest, GTest::gtest_main.
if(WIN32)
  # The Windows cross build cannot use the build machine's libraries: TinyXML
  # is built from Debian's source package, GoogleTest from Debian's googletest
  # sources.
  include(${CMAKE_CURRENT_LIST_DIR}/TinyXmlFromDebianSource.cmake)
  if(XMLTOZTPJ_BUILD_TESTS)
    if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest's sources are needed in /usr/src/googletest: "
                          "apt-get install googletest")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml>=2.6)
  add_library(TinyXML::TinyXML ALIAS PkgConfig::TINYXML)

  if(XMLTOZTPJ_BUILD_TESTS)
    find_package(GTest REQUIRED)
  endif()
endif()
