// Windows environment variables, read from the process's environment block:
// the C runtime's copy of it misses what the host sets with
// SetEnvironmentVariable, and a host built with another C runtime than this
// library's has a copy of its own.
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

namespace platform {

bool EnvironmentValue(const char* name, std::string& value) {
    // The size asked for holds the terminator; the length read does not.
    // The value may grow between the calls: then read it again.
    for (DWORD size = GetEnvironmentVariableA(name, nullptr, 0); size != 0;) {
        value.resize(size);
        const DWORD length = GetEnvironmentVariableA(name, &value[0], size);
        if (length < size) {
            value.resize(length);
            return true;
        }
        size = length;
    }
    return false;
}

bool SetEnvironmentValue(const char* name, const std::string& value) {
    return _putenv((std::string(name) + "=" + value).c_str()) == 0;
}

}  // namespace platform
