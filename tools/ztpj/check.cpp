// ztpj check: maps every path of the project to a native path, the way the
// converter opens files, and lists each file that is not there.
#include <iostream>
#include <set>

#include "command.h"
#include "media_files.h"

namespace ztpj {

namespace {

using ztdatamanager::Project;

int Check(const Project& project, const std::string&) {
    std::set<std::string> checked;
    std::size_t missing = 0;
    for (const MediaUse& use : MediaUses(project)) {
        if (!checked.insert(use.path).second) continue;
        const std::string absence = Absence(use.path);
        if (absence.empty()) continue;
        ++missing;
        std::cout << "missing: " << Quoted(use.path) << " (" << use.user << "): " << absence
                  << "\n";
    }
    std::cout << CountText(checked.size(), "file") << " checked, " << missing << " missing\n";
    return missing == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int RunCheck(const Command& self, const Arguments& arguments) {
    return RunOnProject(self, arguments, Check);
}

}  // namespace ztpj
