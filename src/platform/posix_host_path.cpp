// POSIX host executable path, in the form Wine gives Windows programs:
// drive Z: is the root, so /opt/app/bin/host is Z:\opt\app\bin\host.
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

bool GetHostExecutablePath(char* buffer, std::size_t capacity) {
    char native[4096];
    const ssize_t length = readlink("/proc/self/exe", native, sizeof native);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof native || native[0] != '/')
        return false;
    // "Z:" followed by the native path with its slashes turned into backslashes.
    const std::size_t converted = 2 + static_cast<std::size_t>(length);
    if (converted + 1 > capacity) return false;
    buffer[0] = 'Z';
    buffer[1] = ':';
    for (ssize_t i = 0; i < length; ++i) buffer[2 + i] = native[i] == '/' ? '\\' : native[i];
    buffer[converted] = '\0';
    return true;
}

}  // namespace platform
