# Third-party libraries: TinyXML 2.6 through pkg-config, nlohmann-json,
# GoogleTest.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml>=2.6)
find_package(nlohmann_json 3.2 REQUIRED)

if(XMLTOZTPJ_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
