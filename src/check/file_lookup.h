// What the check finds at the native paths a script names, each asked of
// the system once per check: a script names a template thousands of times,
// and thousands of files of a directory that is not there.
#ifndef XMLTOZTPJ_CHECK_FILE_LOOKUP_H
#define XMLTOZTPJ_CHECK_FILE_LOOKUP_H

#include <filesystem>
#include <string>
#include <unordered_map>

namespace script_check {

class FileLookup {
public:
    // The status of the file at native, as std::filesystem::status gives
    // it (not_found when the path does not lead to anything).
    std::filesystem::file_type TypeOf(const std::string& native);
    bool IsRegularFile(const std::string& native) {
        return TypeOf(native) == std::filesystem::file_type::regular;
    }

private:
    std::filesystem::file_type Asked(const std::string& native);

    // By the directory part of a path: whether the paths below it are known
    // to lead nowhere, as the directory is not there or is no directory.
    std::unordered_map<std::string, bool> noneBelow_;
    // The paths in directories that are there.
    std::unordered_map<std::string, std::filesystem::file_type> types_;
};

}  // namespace script_check

#endif
