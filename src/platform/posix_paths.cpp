// POSIX paths in the form Wine gives Windows programs, both ways: drive Z:
// is the root, so /opt/app/bin/host is Z:\opt\app\bin\host and back.
#include <algorithm>
#include <string>

#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace platform {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool ConverterPath(std::string_view native, char* buffer, std::size_t capacity) {
    if (native.empty() || native[0] != '/') return false;
    std::string path(native);
    std::replace(path.begin(), path.end(), '/', '\\');
    return xmltoztpj::CopyBounded(buffer, capacity, "Z:", path);
}

bool NativePath(const char* path, std::string& native) {
    const char* rest = path;
    if (IsDriveLetter(path[0]) && path[1] == ':') {
        if (path[0] != 'Z' && path[0] != 'z') return false;
        rest = path + 2;
        native = "/";
        if (*rest == '\\' || *rest == '/') ++rest;
    } else {
        native.clear();
    }
    for (; *rest; ++rest) native += *rest == '\\' ? '/' : *rest;
    return true;
}

std::string UriPathOfNative(const std::string& native) { return native; }
std::string NativeOfUriPath(const std::string& path) { return path; }

bool NamesDifferByLetterCase() { return true; }

}  // namespace platform
