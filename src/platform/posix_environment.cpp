// POSIX environment variables: the process's environment as getenv sees it.
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

bool EnvironmentValue(const char* name, std::string& value) {
    const char* found = std::getenv(name);
    if (!found) return false;
    value = found;
    return true;
}

bool SetEnvironmentValue(const char* name, const std::string& value) {
    return setenv(name, value.c_str(), 1) == 0;
}

}  // namespace platform
