// Help with script paths that do not reach their file: the spellings that
// would, when the file is beside the script or in the current directory or
// differs only in letter case, and what a path written as on POSIX becomes.
#ifndef XMLTOZTPJ_CHECK_PATH_HELP_H
#define XMLTOZTPJ_CHECK_PATH_HELP_H

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check/file_lookup.h"
#include "common/script_rules.h"

namespace script_check {

// A converter path as this system names it, for messages.
std::string Shown(const char* path);

// The directories a script path may have been meant from (native, absolute).
struct PathPlaces {
    std::string program;  // where relative script paths are taken from
    std::string script;   // the script's own directory
    std::string current;  // the command's working directory
};

// What a help for a path says, and the spelling of the value that reaches
// the file it points at (empty when it has none).
struct PathAdvice {
    std::string clause;
    std::string spelling;
};

class PathHelp {
public:
    // files: where the help asks whether a file is there.
    PathHelp(PathPlaces places, FileLookup& files) : places_(std::move(places)), files_(files) {}

    // For a script path value that rule resolved to native, where no file
    // is: where the file is instead and how to write the path to reach it,
    // as one clause ("it is beside the script, \"...\": write \"Z:\\...\""),
    // or empty when no file is found to point at.
    PathAdvice MissingFile(std::string_view value, xmltoztpj::PathRule rule,
                           const std::string& native);

    // For a value written as a POSIX absolute path ("/tmp/show/red.png"),
    // which the converter takes below the program's directory, to the
    // converter path resolved: what it becomes and the spelling that names
    // the file meant. Empty for other values.
    PathAdvice PosixPath(std::string_view value, xmltoztpj::PathRule rule,
                         const char* resolved) const;

private:
    std::optional<std::string> FileIgnoringCase(const std::string& native);
    const std::optional<std::string>& DirectoryIgnoringCase(const std::string& directory);
    // The places other than the program's directory that a relative path
    // may have been meant from, the script's and the current directory,
    // and how the help names each.
    static constexpr std::size_t kOtherPlaces = 2;
    std::pair<const std::string&, const char*> OtherPlace(std::size_t place) const;
    // Whether each of them has below it (a relative path with slashes,
    // empty or ending in one, made lexically normal) a directory; asked once.
    const std::array<bool, kOtherPlaces>& DirectoriesBelow(std::string_view below);
    using Entries = std::unordered_map<std::string, std::string>;  // by folded name
    const Entries* EntriesOf(const std::string& directory);
    std::optional<std::string> EntryIgnoringCase(const std::string& directory,
                                                 const std::string& name);
    std::vector<std::string> Spellings(const std::string& file, xmltoztpj::PathRule rule) const;
    // Spellings, made once for each file found: a script may name one
    // missing file thousands of times.
    const std::vector<std::string>& KnownSpellings(const std::string& file,
                                                   xmltoztpj::PathRule rule);

    const PathPlaces places_;
    FileLookup& files_;
    // The entries of the directories looked through by folded name, and
    // what was found below them: a script may name thousands of files of
    // one directory.
    std::unordered_map<std::string, std::vector<std::string>> spellings_;
    // By value and rule, where a directory the value names is there: what
    // was found beside the script or in the current directory.
    std::unordered_map<std::string, PathAdvice> foundElsewhere_;
    std::unordered_map<std::string, std::optional<Entries>> directories_;
    std::unordered_map<std::string, std::optional<std::string>> caseDirectories_;
    std::map<std::string, std::array<bool, kOtherPlaces>, std::less<>> directoriesBelow_;
};

}  // namespace script_check

#endif
