// Help with script paths that do not reach their file: the spellings that
// would, when the file is beside the script or in the current directory or
// differs only in letter case, and what a path written as on POSIX becomes.
#ifndef XMLTOZTPJ_TOOLS_PATH_HELP_H
#define XMLTOZTPJ_TOOLS_PATH_HELP_H

#include <string>
#include <string_view>

#include "common/script_rules.h"

namespace script_check {

// The directories a script path may have been meant from (native, absolute).
struct PathPlaces {
    std::string program;  // where relative script paths are taken from
    std::string script;   // the script's own directory
    std::string current;  // the command's working directory
};

// For a script path value that rule resolved to native, where no file is:
// where the file is instead and how to write the path to reach it, as one
// sentence ("it is beside the script, \"...\": write \"Z:\\...\""), or
// empty when no file is found to point at.
std::string MissingFileHelp(std::string_view value, xmltoztpj::PathRule rule,
                            const std::string& native, const PathPlaces& places);

// For a value written as a POSIX absolute path ("/tmp/show/red.png"), which
// the converter takes below the program's directory: what it becomes and the
// spelling that names the file meant. Empty for other values.
std::string PosixPathHelp(std::string_view value, xmltoztpj::PathRule rule,
                          const std::string& native, const PathPlaces& places);

}  // namespace script_check

#endif
