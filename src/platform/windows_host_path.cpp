// Windows host executable path: the executable file of the process, which
// GetModuleFileNameA gives for a null module handle (not this library's).
#include <windows.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {

bool GetHostExecutablePath(char* buffer, std::size_t capacity) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // 0 is a failure; MAX_PATH means the path was cut to fit.
    if (length == 0 || length >= MAX_PATH || length + 1 > capacity) return false;
    std::memcpy(buffer, path, length + 1);
    return true;
}

}  // namespace platform
