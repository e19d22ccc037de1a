// ztpj check: maps every path of the project to a native path, the way the
// converter opens files, and lists each file that is not there; or, as JSON,
// every file with its state.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <set>

#include "command.h"
#include "json_document.h"
#include "media_files.h"
#include "printable/printable.h"

namespace ztpj {

namespace {

using ztdatamanager::Project;

// Prints each missing file as it is found, then the totals, and turns the count into the exit
// status. Absence gives the reason a file is not there, and an empty reason means it is present.
int Check(const Project& project, const std::string& path, bool named) {
    if (named) std::cout << "Project " << Quoted(path) << "\n";
    std::set<std::string> checked;
    std::size_t missing = 0;
    for (const MediaUse& use : MediaUses(project)) {
        // Only the first use of a path is reported, and repeats do not count: uses of a, b and a
        // give two checked. Paths are compared as text, so two spellings of one file are checked
        // separately.
        if (!checked.insert(use.path).second) continue;
        const std::string absence = Absence(use.path);
        if (absence.empty()) continue;
        ++missing;
        std::cout << "missing: " << Quoted(use.path) << " (" << use.user
                  << "): " << Printable(absence) << "\n";
    }
    std::cout << CountText(checked.size(), "file") << " checked, " << missing << " missing\n";
    // Flushing before the status is chosen brings out a failed write here; it takes precedence
    // over the missing count, because the list the user got may be incomplete.
    if (!std::cout.flush()) return OutputFailed("check", std::cout);
    return missing == 0 ? kExitOk : kExitFailure;
}

// Each file the project names, once, with what uses it first and whether
// it is there, and how many were checked and how many are missing.
int CheckAsJson(const Project& project, Json& entry) {
    std::set<std::string> checked;
    Json files = Json::array();
    std::size_t missing = 0;
    for (const MediaUse& use : MediaUses(project)) {
        if (!checked.insert(use.path).second) continue;
        // "usedBy" holds the first use only, since later uses of the same path were skipped above.
        Json file = {{"path", use.path}, {"usedBy", use.user}};
        const std::string absence = Absence(use.path);
        if (absence.empty()) {
            file["state"] = "present";
        } else {
            ++missing;
            file["state"] = "missing";
            // Only missing files carry "reason", so a reader of the JSON has to go by "state"
            // first.
            file["reason"] = absence;
        }
        files.push_back(std::move(file));
    }
    entry["files"] = std::move(files);
    entry["checked"] = checked.size();
    entry["missing"] = missing;
    // The same status rule as in Check, but nothing is printed here: the results leave through
    // entry.
    return missing == 0 ? kExitOk : kExitFailure;
}

}  // namespace

Run DefineCheck(CLI::App& command) {
    command.description(
        "Lists the media files of each project that do not exist.\n"
        "Every path is mapped to a file here the way the converter opens files; each\n"
        "missing one is listed with what uses it and why, then how many files were\n"
        "checked and how many are missing. Of several projects, each one's list\n"
        "starts with its name.");
    // The options are bound to these objects and filled when the command line is parsed, after
    // this function has returned. The returned function shares ownership, which keeps both alive
    // until it has run.
    auto projects = std::make_shared<Arguments>();
    AddProjects(command, *projects, "the .ztpj projects to check, in order", true);
    auto format = std::make_shared<std::string>("text");
    AddFormatOption(command, *format, "of every file with its state");
    command.footer(
        "Exit status (of the worst project when there are several):\n"
        "  0   every file is there\n"
        "  1   files are missing\n"
        "  3   a project cannot be read\n"
        "  4   the check could not be finished (memory ran out, or its list could\n"
        "      not be written): it may have found fewer missing files than there are\n"
        "  64  wrong command line");
    return [projects, format] {
        // "checked" and "missing" are keys that CheckAsJson sets in entry, so a change of name has
        // to be made in both places.
        if (*format == "json")
            return WriteJsonDocument("check", *projects, CheckAsJson, {"checked", "missing"});
        // The number of projects is known only after parsing, so it is read here and not while the
        // command is defined. A single project gets no heading.
        const bool named = projects->size() > 1;
        return RunOnProjects("check", *projects,
                             [named](const Project& project, const std::string& path) {
                                 return Check(project, path, named);
                             });
    };
}

}  // namespace ztpj
