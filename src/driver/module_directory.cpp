/*
 * Asks the platform for the host executable's path and cuts it after its last backslash, so that
 * relative script paths can be appended directly.
 */
#include "driver/module_directory.h"

#include <cstring>
#include <string_view>

#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace xmltoztpj {

char ModuleDirectory[kModuleDirectoryCapacity];

bool GetModuleDirectory(char* buffer) {
    char executable[kModuleDirectoryCapacity] = {};
    if (!platform::GetHostExecutablePath(executable, sizeof executable)) return false;
    const char* lastBackslash = std::strrchr(executable, '\\');
    if (!lastBackslash) return false;
    // The + 1 keeps the backslash: in D:\Apps\Host\a.exe it is at index 12, giving 13 characters.
    const std::string_view directory(executable,
                                     static_cast<std::size_t>(lastBackslash - executable) + 1);
    return CopyBounded(buffer, kModuleDirectoryCapacity, directory);
}

}  // namespace xmltoztpj
