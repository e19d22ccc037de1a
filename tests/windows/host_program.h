// What the host test programs share: where the host program is, and binding
// a function of a loaded DLL by name.
#ifndef XMLTOZTPJ_TESTS_WINDOWS_HOST_PROGRAM_H
#define XMLTOZTPJ_TESTS_WINDOWS_HOST_PROGRAM_H

#include <windows.h>

#include <string>

namespace host_program {

// The decorated names of int ConvertXmlToZtpj(char*, char*): g++'s and the
// one hosts built with Microsoft's x64 compiler bind to.
constexpr char kGnuName[] = "_Z16ConvertXmlToZtpjPcS_";
constexpr char kMicrosoftName[] = "?ConvertXmlToZtpj@@YAHPEAD0@Z";

using ConvertFunction = int (*)(char*, char*);

// The directory of this program, with its final backslash.
inline std::string Directory() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string executable(path, length);
    return executable.substr(0, executable.rfind('\\') + 1);
}

template <typename Function>
Function Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace host_program

#endif
