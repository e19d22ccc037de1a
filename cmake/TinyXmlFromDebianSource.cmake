# TinyXML 2.6 for builds that cannot use the build machine's libtinyxml:
# Debian's own tinyxml source package, with Debian's patches applied, fetched
# with apt into the build directory and built as a static library the way
# Debian builds it (TIXML_USE_STL, which Debian's header defines).
#
# apt runs on a private copy of the machine's sources, turned into deb-src
# entries; the machine's apt configuration, lists and caches stay as they are.
# Defines the target TinyXML::TinyXML.

set(_tinyxml_work ${CMAKE_BINARY_DIR}/_deps/tinyxml)
set(_tinyxml_apt ${_tinyxml_work}/apt)

function(_tinyxml_write_deb_src_sources)
  file(GLOB _machine_sources /etc/apt/sources.list.d/*.sources)
  if(NOT _machine_sources)
    message(FATAL_ERROR
      "No apt sources found in /etc/apt/sources.list.d/*.sources, so Debian's "
      "tinyxml source package cannot be fetched. Add the machine's Debian "
      "archive there in deb822 form.")
  endif()
  file(MAKE_DIRECTORY ${_tinyxml_apt}/lists/partial ${_tinyxml_apt}/cache/archives/partial)
  foreach(_file IN LISTS _machine_sources)
    file(READ ${_file} _entries)
    string(REGEX REPLACE "(^|\n)Types:[^\n]*" "\\1Types: deb-src" _entries "${_entries}")
    get_filename_component(_name ${_file} NAME)
    file(WRITE ${_tinyxml_apt}/${_name} "${_entries}")
  endforeach()
endfunction()

function(_tinyxml_apt_get)
  execute_process(
    COMMAND apt-get -q
      -o Dir::Etc::SourceList=/dev/null
      -o Dir::Etc::SourceParts=${_tinyxml_apt}
      -o Dir::State::Lists=${_tinyxml_apt}/lists
      -o Dir::Cache=${_tinyxml_apt}/cache
      ${ARGN}
    WORKING_DIRECTORY ${_tinyxml_work}
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR
      "apt-get ${ARGN} failed while fetching Debian's tinyxml source:\n${_output}\n"
      "Check that the Debian archive is reachable and that dpkg-dev is installed "
      "(apt-get install dpkg-dev).")
  endif()
endfunction()

file(GLOB _tinyxml_source_dir LIST_DIRECTORIES true ${_tinyxml_work}/tinyxml-2.6*)
if(NOT _tinyxml_source_dir)
  message(STATUS "Fetching Debian's tinyxml source package into ${_tinyxml_work}")
  find_program(XMLTOZTPJ_DPKG_SOURCE dpkg-source)
  if(NOT XMLTOZTPJ_DPKG_SOURCE)
    message(FATAL_ERROR "dpkg-source is needed to unpack Debian's tinyxml source: "
                        "apt-get install dpkg-dev")
  endif()
  _tinyxml_write_deb_src_sources()
  _tinyxml_apt_get(update)
  _tinyxml_apt_get(source tinyxml)
  file(GLOB _tinyxml_source_dir LIST_DIRECTORIES true ${_tinyxml_work}/tinyxml-2.6*)
  if(NOT _tinyxml_source_dir)
    message(FATAL_ERROR "apt-get source tinyxml gave no tinyxml-2.6 directory in ${_tinyxml_work}")
  endif()
endif()

add_library(tinyxml STATIC
  ${_tinyxml_source_dir}/tinyxml.cpp
  ${_tinyxml_source_dir}/tinyxmlparser.cpp
  ${_tinyxml_source_dir}/tinyxmlerror.cpp
  ${_tinyxml_source_dir}/tinystr.cpp)
target_compile_definitions(tinyxml PUBLIC TIXML_USE_STL)
target_include_directories(tinyxml SYSTEM PUBLIC ${_tinyxml_source_dir})
# Third-party code: its warnings are not ours to fix.
target_compile_options(tinyxml PRIVATE -w)
add_library(TinyXML::TinyXML ALIAS tinyxml)
