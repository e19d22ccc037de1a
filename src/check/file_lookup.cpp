#include "check/file_lookup.h"

#include <system_error>

namespace script_check {

namespace {

namespace fs = std::filesystem;

// What separates a path's directories on this system.
constexpr const char* kSeparators = fs::path::preferred_separator == '/' ? "/" : "\\/";

}  // namespace

fs::file_type FileLookup::Asked(const std::string& native) {
    std::error_code error;
    return fs::status(native, error).type();
}

fs::file_type FileLookup::TypeOf(const std::string& native) {
    const std::size_t separator = native.find_last_of(kSeparators);
    // A directory that is not there, or a file where a directory should
    // be, has nothing below it; the system says so for such a path
    // (ENOENT, ENOTDIR) without looking further. A path at the root, or
    // at a drive's current directory, is asked for as it stands.
    if (separator != std::string::npos && separator > 0 && native[separator - 1] != ':') {
        const auto [directory, added] = noneBelow_.try_emplace(native.substr(0, separator));
        if (added) {
            const fs::file_type type = Asked(directory->first);
            directory->second = type == fs::file_type::not_found ||
                                (type != fs::file_type::none && type != fs::file_type::unknown &&
                                 type != fs::file_type::directory);
        }
        if (directory->second) return fs::file_type::not_found;
    }
    const auto [known, added] = types_.try_emplace(native);
    if (added) known->second = Asked(native);
    return known->second;
}

}  // namespace script_check
