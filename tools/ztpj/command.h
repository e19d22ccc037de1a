// What the subcommands of ztpj share: their description, exit codes, and
// loading and printing a project.
#ifndef ZTPJ_COMMAND_H
#define ZTPJ_COMMAND_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ztdatamanager/project.h"

namespace ztpj {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;     // check: media files are missing; or the output failed
constexpr int kExitUsage = 2;       // the command line is wrong
constexpr int kExitBadProject = 3;  // the project cannot be read

using Arguments = std::vector<std::string>;  // the arguments after the subcommand's name

struct Command {
    const char* name;
    const char* arguments;  // their synopsis, e.g. "PROJECT"
    const char* summary;
    int (*run)(const Command& self, const Arguments& arguments);
};

// Writes the problem and the command's usage to standard error; returns kExitUsage.
int UsageError(const Command& command, const std::string& problem);

// Runs body on the project named by the one argument the command takes: a
// wrong command line is a usage error, a project that cannot be read is
// reported on standard error with kExitBadProject.
int RunOnProject(
    const Command& command, const Arguments& arguments,
    const std::function<int(const ztdatamanager::Project& project, const std::string& path)>& body);

// A path for people to read: in double quotes, its bytes as they are but
// for control characters, which are shown as \xHH.
std::string Quoted(const std::string& path);

// A time in the shortest form that reads back as the same value.
std::string TimeText(double time);

// "no scenes", "1 scene", "2 scenes".
std::string CountText(std::size_t count, const char* noun);

int RunShow(const Command& self, const Arguments& arguments);
int RunCheck(const Command& self, const Arguments& arguments);
int RunDraw(const Command& self, const Arguments& arguments);

}  // namespace ztpj

#endif
