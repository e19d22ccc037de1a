// POSIX host executable path, in the form Wine gives Windows programs:
// drive Z: is the root, so /opt/app/bin/host is Z:\opt\app\bin\host.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "driver/bounded_copy.h"
#include "platform/platform.h"

namespace platform {

bool GetHostExecutablePath(char* buffer, std::size_t capacity) {
    char native[4096];
    const ssize_t length = readlink("/proc/self/exe", native, sizeof native);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof native || native[0] != '/')
        return false;
    std::string path(native, static_cast<std::size_t>(length));
    std::replace(path.begin(), path.end(), '/', '\\');
    return xmltoztpj::CopyBounded(buffer, capacity, "Z:", path);
}

}  // namespace platform
