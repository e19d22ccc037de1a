// Windows paths: the converter's path form is the platform's own, both ways.
#include <algorithm>
#include <string>

#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace platform {

bool ConverterPath(std::string_view native, char* buffer, std::size_t capacity) {
    return xmltoztpj::CopyBounded(buffer, capacity, native);
}

// Cannot fail here, but path must not be null, as it is copied into a string.
bool NativePath(const char* path, std::string& native) {
    native = path;
    return true;
}

// "C:\a\b" becomes "/C:/a/b"; a path without a drive only has its separators turned. Nothing is
// percent-encoded.
std::string UriPathOfNative(const std::string& native) {
    std::string path = native;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() >= 2 && path[1] == ':') path.insert(0, "/");
    return path;
}

std::string NativeOfUriPath(const std::string& path) {
    std::string native = path;
    // Drops the slash only before a drive, so "/C:/a" gives "C:\a" while "/a/b" keeps its root as
    // "\a\b".
    if (native.size() >= 3 && native[0] == '/' && native[2] == ':') native.erase(0, 1);
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

bool NamesDifferByLetterCase() { return false; }

}  // namespace platform
