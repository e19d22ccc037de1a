# Windows build: DLLs go by their plain names (xmltoztpj.dll, ztdatamanager.dll)
# and, like the programs, land in bin/, since Windows finds a program's DLLs
# beside it.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# Makes a shared library target the converter DLL: the load-time entry point
# and the export list that names ConvertXmlToZtpj alone, under its decorated
# names.
function(xmltoztpj_windows_converter_dll target)
  target_sources(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/src/platform/windows_dll_main.cpp
    ${PROJECT_SOURCE_DIR}/src/driver/xmltoztpj.def)
endfunction()
