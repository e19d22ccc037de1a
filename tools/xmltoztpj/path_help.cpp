/*
 * Builds the hints for script paths that do not reach their file. MissingFileHelp looks first,
 * except on Windows, for a file that differs only in letter case, then tries a relative value
 * below the script's directory and the current one. PosixPathHelp explains what a value with a
 * leading slash becomes. Both hand the file to Spellings, which words the forms a script could use
 * for it. An empty result means there is nothing to suggest.
 */
#include "path_help.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace script_check {

namespace {

namespace fs = std::filesystem;
using xmltoztpj::PathRule;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Folds ASCII letters only, whatever the locale, so the bytes of a UTF-8 "É" and "é" still differ.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Folded(x) == Folded(y); });
}

// The entry of directory whose name is name but for letter case.
std::optional<fs::path> EntryIgnoringCase(const fs::path& directory, const std::string& name) {
    std::error_code error;
    // Both the constructor and increment take the error code, so a directory that cannot be read
    // ends the search as "no match" instead of throwing.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        if (EqualIgnoringCase(it->path().filename().string(), name)) return it->path();
    return std::nullopt;
}

// The existing file whose path differs from path only in letter case,
// found one component at a time.
std::optional<fs::path> FileIgnoringCase(const fs::path& path) {
    fs::path found = path.root_path();
    for (const fs::path& component : path.relative_path()) {
        std::error_code error;
        const fs::path exact = found / component;
        // A name that exists as written is taken first; the directory is read only for a component
        // that is not there. For "/show/Red.png" with only "red.png" on disk, "show" is kept and
        // just its entries are compared.
        if (fs::exists(exact, error)) {
            found = exact;
            continue;
        }
        const std::optional<fs::path> entry = EntryIgnoringCase(found, component.string());
        if (!entry) return std::nullopt;
        found = *entry;
    }
    // The walk may end at a directory, which is no answer for a file.
    return IsRegularFile(found) ? std::optional<fs::path>(found) : std::nullopt;
}

// The spellings of a script path that reach file: its absolute form (a
// template is always taken below the program's directory, so it has none),
// and its form relative to the program's directory when there is one.
std::string Spellings(const fs::path& file, PathRule rule, const PathPlaces& places) {
    std::vector<std::string> spellings;
    char absolute[xmltoztpj::kLargestPathCapacity];
    if (rule != PathRule::kTemplate && platform::ConverterPath(file.string(), absolute, sizeof absolute))
        spellings.push_back(Quoted(absolute));
    std::error_code error;
    // The result is empty when no relative path exists, as between two Windows drives, and that
    // form is then left out. From "/opt/app", "/tmp/red.png" gives "..\..\tmp\red.png".
    const fs::path relative = fs::relative(file, places.program, error);
    if (!error && !relative.empty()) spellings.push_back(Quoted(Backslashed(relative.string())));
    if (spellings.empty()) return {};
    return "write " + spellings.front() + (spellings.size() > 1 ? " or " + spellings[1] : "");
}

// The value must not be empty, since front() is read; a colon anywhere rules it out as relative.
bool IsRelative(std::string_view value) {
    return value.find(':') == std::string_view::npos && value.front() != '\\' && value.front() != '/';
}

}  // namespace

std::string MissingFileHelp(std::string_view value, PathRule rule, const std::string& native,
                            const PathPlaces& places) {
#ifndef _WIN32
    // Relies on native not being a file: exact names win in the walk, so an existing native would
    // be returned as its own match.
    if (const std::optional<fs::path> match = FileIgnoringCase(native))
        return Quoted(match->string()) +
               " differs from it only in letter case: found on Windows, not on Linux; " +
               Spellings(*match, rule, places);
#endif
    if (value.empty() || !IsRelative(value)) return {};
    // Outside Windows a backslash is an ordinary character in a name, so "media\red.png" would
    // otherwise be one component.
    std::string slashed(value);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const auto& [directory, where] :
         {std::pair{places.script, "beside the script"}, std::pair{places.current, "in the current directory"}}) {
        const fs::path candidate = fs::path(directory) / slashed;
        std::error_code error;
        // When native does not exist, equivalent yields false through the error code and the
        // candidate still counts; one that is native itself is no help.
        if (IsRegularFile(candidate) && !fs::equivalent(candidate, native, error))
            return std::string("it is ") + where + ", " + Quoted(candidate.lexically_normal().string()) +
                   ": " + Spellings(candidate.lexically_normal(), rule, places);
    }
    return {};
}

std::string PosixPathHelp(std::string_view value, PathRule rule, const std::string& native,
                          const PathPlaces& places) {
    if (value.empty() || value.front() != '/') return {};
    const std::string meant(value);
    std::string help = "a path that starts with \"/\" is taken below the program's directory: " +
                       Quoted(meant) + " becomes " + Quoted(native);
    // The file is not looked for, so the hint comes even when nothing is at that path.
    const std::string spellings = Spellings(fs::path(meant).lexically_normal(), rule, places);
    if (!spellings.empty()) help += "; to name " + meant + ", " + spellings;
    return help;
}

}  // namespace script_check
