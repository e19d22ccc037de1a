// The browser build's host executable. A page has no program file: the
// playground names the one it stands for in the environment variable
// XMLTOZTPJ_HOST_EXECUTABLE, a native path whose directory holds the default
// theme and whatever templates and media the user gave the page
// (/playground/xmltoztpj when unset). It is reported as the POSIX build
// reports its executable: drive Z: is the root (posix_paths.cpp).
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

bool GetHostExecutablePath(char* buffer, std::size_t capacity) {
    const char* named = std::getenv("XMLTOZTPJ_HOST_EXECUTABLE");
    return ConverterPath(named && *named ? named : "/playground/xmltoztpj", buffer, capacity);
}

}  // namespace platform
