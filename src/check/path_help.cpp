#include "check/path_help.h"

#include <algorithm>
#include <filesystem>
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

std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The directory and the name of a path, as std::filesystem::path's
// parent_path and filename give them, without taking it apart.
std::pair<std::string, std::string> DirectoryAndName(const std::string& native) {
    std::size_t end = native.rfind('/');
    const std::size_t name = end;
    while (end != std::string::npos && end > 0 && native[end - 1] == '/') --end;
    if (end == std::string::npos || end == 0) {
        const fs::path path(native);
        return {path.parent_path().string(), path.filename().string()};
    }
    return {native.substr(0, end), native.substr(name + 1)};
}

bool IsRelative(std::string_view value) {
    return value.find(':') == std::string_view::npos && value.front() != '\\' &&
           value.front() != '/';
}

}  // namespace

std::string Shown(const char* path) {
    std::string native;
    return platform::NativePath(path, native) ? native : path;
}

// The entries of directory, listed once; null when it cannot be listed.
const PathHelp::Entries* PathHelp::EntriesOf(const std::string& directory) {
    auto [listed, added] = directories_.try_emplace(directory);
    if (added) {
        std::error_code error;
        fs::directory_iterator it(directory, error);
        if (!error) {
            listed->second.emplace();
            for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
                const std::string entry = it->path().filename().string();
                listed->second->try_emplace(Folded(entry), entry);
            }
        }
    }
    return listed->second ? &*listed->second : nullptr;
}

// The name of the entry of directory that is name but for letter case.
std::optional<std::string> PathHelp::EntryIgnoringCase(const std::string& directory,
                                                       const std::string& name) {
    const Entries* entries = EntriesOf(directory);
    if (!entries) return std::nullopt;
    const auto entry = entries->find(Folded(name));
    if (entry == entries->end()) return std::nullopt;
    return entry->second;
}

// The existing directory whose path differs from directory only in letter
// case: itself when it can be listed, else found one component at a time;
// looked for once per directory, as a script names thousands of files of one.
const std::optional<std::string>& PathHelp::DirectoryIgnoringCase(const std::string& directory) {
    const auto [known, added] = caseDirectories_.try_emplace(directory);
    if (!added) return known->second;
    const fs::path path(directory);
    if (EntriesOf(directory)) {  // the directory is there
        known->second = path.string();
        return known->second;
    }
    fs::path found = path.root_path();
    for (const fs::path& component : path.relative_path()) {
        const std::optional<std::string> entry =
            EntryIgnoringCase(found.string(), component.string());
        if (!entry) return known->second;
        found /= *entry;
    }
    known->second = found.string();
    return known->second;
}

// The existing file whose path differs from native only in letter case:
// in its directory when that exists, else found one component at a time.
std::optional<std::string> PathHelp::FileIgnoringCase(const std::string& native) {
    const auto [parent, name] = DirectoryAndName(native);
    const std::optional<std::string>& directory = DirectoryIgnoringCase(parent);
    if (!directory) return std::nullopt;
    fs::path found(*directory);
    if (!name.empty()) {
        const std::optional<std::string> entry = EntryIgnoringCase(found.string(), name);
        if (!entry) return std::nullopt;
        found /= *entry;
    }
    const std::string file = found.string();
    return files_.IsRegularFile(file) ? std::optional<std::string>(file) : std::nullopt;
}

// The spellings of a script path that reach file: its absolute form (a
// template is always taken below the program's directory, so it has none),
// and its form relative to the program's directory when there is one.
std::vector<std::string> PathHelp::Spellings(const std::string& file, PathRule rule) const {
    std::vector<std::string> spellings;
    char absolute[xmltoztpj::kLargestPathCapacity];
    if (rule != PathRule::kTemplate && platform::ConverterPath(file, absolute, sizeof absolute))
        spellings.push_back(absolute);
    std::error_code error;
    const fs::path relative = fs::relative(file, places_.program, error);
    if (!error && !relative.empty()) spellings.push_back(Backslashed(relative.string()));
    return spellings;
}

namespace {

// clause, followed by "write" and the spellings when there are any.
PathAdvice Advice(std::string clause, const std::vector<std::string>& spellings) {
    if (spellings.empty()) return {std::move(clause), {}};
    clause += "write " + Quoted(spellings.front()) +
              (spellings.size() > 1 ? " or " + Quoted(spellings[1]) : "");
    return {std::move(clause), spellings.front()};
}

}  // namespace

const std::vector<std::string>& PathHelp::KnownSpellings(const std::string& file, PathRule rule) {
    const auto [known, added] =
        spellings_.try_emplace(file + '\0' + std::to_string(static_cast<int>(rule)));
    if (added) known->second = Spellings(file, rule);
    return known->second;
}

PathAdvice PathHelp::MissingFile(std::string_view value, PathRule rule, const std::string& native) {
    if (platform::NamesDifferByLetterCase())
        if (const std::optional<std::string> match = FileIgnoringCase(native))
            return Advice(
                Quoted(*match) +
                    " differs from it only in letter case: found on Windows, not on Linux; ",
                KnownSpellings(*match, rule));
    if (value.empty() || !IsRelative(value)) return {};
    std::string slashed(value);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::string_view slashedDirectory =
        std::string_view(slashed).substr(0, slashed.rfind('/') + 1);
    const std::array<bool, kOtherPlaces>& below = DirectoriesBelow(slashedDirectory);
    if (std::find(below.begin(), below.end(), true) == below.end()) return {};  // no file there
    // The value, with its rule, stands for native: the other places are
    // looked through once for each.
    const auto [known, added] = foundElsewhere_.try_emplace(std::string(value) + '\0' +
                                                            std::to_string(static_cast<int>(rule)));
    if (!added) return known->second;
    for (std::size_t place = 0; place < kOtherPlaces; ++place) {
        if (!below[place]) continue;  // no file in it either
        const auto& [directory, where] = OtherPlace(place);
        const std::string candidate = (fs::path(directory) / slashed).lexically_normal().string();
        std::error_code error;
        if (files_.IsRegularFile(candidate) && !fs::equivalent(candidate, native, error)) {
            known->second = Advice(std::string("it is ") + where + ", " + Quoted(candidate) + ": ",
                                   KnownSpellings(candidate, rule));
            break;
        }
    }
    return known->second;
}

std::pair<const std::string&, const char*> PathHelp::OtherPlace(std::size_t place) const {
    if (place == 0) return {places_.script, "beside the script"};
    return {places_.current, "in the current directory"};
}

const std::array<bool, PathHelp::kOtherPlaces>& PathHelp::DirectoriesBelow(std::string_view below) {
    const auto known = directoriesBelow_.find(below);
    if (known != directoriesBelow_.end()) return known->second;
    std::array<bool, kOtherPlaces> directories{};
    for (std::size_t place = 0; place < kOtherPlaces; ++place) {
        std::error_code error;
        directories[place] = fs::is_directory(
            (fs::path(OtherPlace(place).first) / std::string(below)).lexically_normal(), error);
    }
    return directoriesBelow_.emplace(below, directories).first->second;
}

PathAdvice PathHelp::PosixPath(std::string_view value, PathRule rule, const char* resolved) const {
    if (value.empty() || value.front() != '/') return {};
    const std::string native = Shown(resolved);
    const std::string meant(value);
    const std::string help =
        "a path that starts with \"/\" is taken below the program's directory: " + Quoted(meant) +
        " becomes " + Quoted(native);
    const std::vector<std::string> spellings =
        Spellings(fs::path(meant).lexically_normal().string(), rule);
    return spellings.empty() ? PathAdvice{help, {}}
                             : Advice(help + "; to name " + meant + ", ", spellings);
}

}  // namespace script_check
