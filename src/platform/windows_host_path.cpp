// Windows host executable path: the executable file of the process, which
// GetModuleFileNameA gives for a null module handle (not this library's).
#include <windows.h>

#include <string_view>

#include "platform/platform.h"

namespace platform {

bool GetHostExecutablePath(char* buffer, std::size_t capacity) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // 0 is a failure; a length of MAX_PATH means the path was cut to fit.
    return length != 0 && length < MAX_PATH &&
           ConverterPath(std::string_view(path, length), buffer, capacity);
}

}  // namespace platform
