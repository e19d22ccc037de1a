// POSIX host executable path, in the converter's path form.
#include <unistd.h>

#include <string_view>

#include "platform/platform.h"

namespace platform {

bool GetHostExecutablePath(char* buffer, std::size_t capacity) {
    char native[4096];
    const ssize_t length = readlink("/proc/self/exe", native, sizeof native);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof native) return false;
    return ConverterPath(std::string_view(native, static_cast<std::size_t>(length)), buffer,
                         capacity);
}

}  // namespace platform
