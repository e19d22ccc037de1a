/*
 * Turns the platform layer's success flag and output string into an optional, empty on failure.
 */
#include "ztdatamanager/native_path.h"

#include "platform/platform.h"

namespace ztdatamanager {

std::optional<std::string> NativePath(const std::string& path) {
    std::string native;
    if (!platform::NativePath(path.c_str(), native)) return std::nullopt;
    return native;
}

}  // namespace ztdatamanager
