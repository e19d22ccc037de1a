# Windows build layout: every DLL and program lands in one directory, bin/,
# since Windows finds a program's DLLs beside it.
# DLLs go by their plain names (xmltoztpj.dll, ztdatamanager.dll).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_SHARED_LIBRARY_PREFIX "")

set(XMLTOZTPJ_EXPORTS_DEF ${PROJECT_SOURCE_DIR}/src/xmltoztpj.def)

# Makes a shared library target the converter DLL: the load-time entry point
# and the export list that names ConvertXmlToZtpj alone, under its decorated
# names.
function(xmltoztpj_windows_converter_dll target)
  target_sources(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/src/platform/windows_dll_main.cpp
    ${XMLTOZTPJ_EXPORTS_DEF})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME xmltoztpj)
endfunction()
