# Third-party libraries: TinyXML 2.6, nlohmann-json, RapidJSON, GoogleTest, and CLI11
# (found by the command that uses it). TinyXML is reached as TinyXML::TinyXML
# on every platform.
if(WIN32 OR EMSCRIPTEN)
  # Cross builds (Windows, and WebAssembly for the browser) cannot use the
  # build machine's libraries: TinyXML is built from Debian's source package,
  # GoogleTest from Debian's googletest sources.
  include(${CMAKE_CURRENT_LIST_DIR}/TinyXmlFromDebianSource.cmake)
  if(XMLTOZTPJ_BUILD_TESTS)
    if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest's sources are needed in /usr/src/googletest: "
                          "apt-get install googletest")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
  endif()
  # Header-only packages serve any target, but the build machine's /usr must
  # stay out of the cross compiler's search path. Their headers and package
  # files are copied, as installed, into a private root that the cross
  # build's searches see.
  set(_header_root ${CMAKE_BINARY_DIR}/_deps/header-packages)
  foreach(_package IN ITEMS "nlohmann;nlohmann_json" "CLI;CLI11" "rapidjson;RapidJSON")
    list(GET _package 0 _headers)
    list(GET _package 1 _config)
    if(EXISTS /usr/include/${_headers})
      file(COPY /usr/include/${_headers} DESTINATION ${_header_root}/usr/include)
    endif()
    if(EXISTS /usr/share/cmake/${_config})
      file(COPY /usr/share/cmake/${_config} DESTINATION ${_header_root}/usr/share/cmake)
    endif()
  endforeach()
  list(APPEND CMAKE_FIND_ROOT_PATH ${_header_root})
  set(RAPIDJSON_INCLUDE_DIR ${_header_root}/usr/include CACHE PATH "RapidJSON's headers")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml>=2.6)
  add_library(TinyXML::TinyXML ALIAS PkgConfig::TINYXML)

  if(XMLTOZTPJ_BUILD_TESTS)
    find_package(GTest REQUIRED)
  endif()
endif()

find_package(nlohmann_json 3.2 REQUIRED)

# RapidJSON (header-only) as RapidJSON::RapidJSON; its own package file
# names the build machine's /usr/include, which the cross build must not see.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/reader.h)
if(NOT RAPIDJSON_INCLUDE_DIR)
  message(FATAL_ERROR "RapidJSON's headers are needed: apt-get install rapidjson-dev")
endif()
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
set_target_properties(RapidJSON::RapidJSON PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${RAPIDJSON_INCLUDE_DIR})
