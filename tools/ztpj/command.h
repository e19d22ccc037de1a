// What the subcommands of ztpj share: their description, exit codes, the
// projects they take, and loading and printing a project.
#ifndef ZTPJ_COMMAND_H
#define ZTPJ_COMMAND_H

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "ztdatamanager/project.h"
#include "ztdatamanager/project_file.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace ztpj {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;     // check: media files are missing; or the output failed
constexpr int kExitUsage = 64;      // the command line is wrong (sysexits' EX_USAGE)
constexpr int kExitBadProject = 3;  // the project cannot be read
// check could not be finished (memory ran out, or its list could not be
// written): it may have found fewer missing files than there are.
constexpr int kExitCheckUnfinished = 4;

// The status of command (its name, "" for none) when it cannot finish its
// job: memory ran out, or its output could not be written. kExitFailure,
// but for check, whose kExitFailure says that files are missing. Allocates
// nothing.
int UnfinishedStatus(const char* command) noexcept;

using Arguments = std::vector<std::string>;

// What runs a subcommand once its command line is parsed.
using Run = std::function<int()>;

// A subcommand: its name, and what declares its description (a one-line
// summary, then what more its help says), arguments and options, and
// returns what runs it.
struct Command {
    const char* name;
    Run (*define)(CLI::App& command);
};

// A command line found wrong once it is parsed: the problem, which is
// reported with the command's usage, and the command ends with kExitUsage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of a command's projects, in its usage and help.
constexpr char kProjectsName[] = "PROJECT";

// Declares the projects a command takes: one, or one or more when several
// is true.
void AddProjects(CLI::App& command, Arguments& projects, const char* description, bool several);

// Declares --format: text, or json for one JSON document (of what: json).
void AddFormatOption(CLI::App& command, std::string& format, const char* json);

// Declares an option that takes a value, the last one given counting:
// form is how usage and help show the value ("FILE"), and needs what the
// message of a missing value says it needs ("a FILE"). Returns the option,
// whose count says whether it was given.
CLI::Option* AddValueOption(CLI::App& command, const char* names, std::string& value,
                            const char* form, const std::string& needs, const char* description);

// What a command does with one project that could be read; path is as given.
using ProjectBody =
    std::function<int(const ztdatamanager::Project& project, const std::string& path)>;

// How a command reads a project: LoadProjectFile unless told.
using ProjectReading = std::function<ztdatamanager::LoadResult(const std::string& path)>;

// What a command does with a project that cannot be read, beside the
// message on standard error: path as given, and why.
using Unreadable = std::function<void(const std::string& path, const std::string& error)>;

// Reads each project in turn and runs body on it (no project at all is a
// UsageError); one that cannot be read is reported on standard error,
// given to unreadable, and counts kExitBadProject, and the next one still
// runs. The exit status is the worst of the projects' (kExitBadProject,
// then kExitFailure, then kExitOk). Running out of memory stops at the
// project it happened in, with UnfinishedStatus(command).
int ForEachProject(const char* command, const Arguments& projects, const ProjectBody& body,
                   const Unreadable& unreadable, const ProjectReading& read = {});

// Runs body on each project in turn (no project at all is a UsageError).
// One that cannot be read is reported on standard error with
// kExitBadProject, and the next one still runs; a blank line separates the
// output of each project from the one before. The exit status is the worst
// of the projects' (kExitBadProject, then kExitFailure, then kExitOk).
// Running out of memory stops at the project it happened in, with
// UnfinishedStatus(command).
int RunOnProjects(const char* command, const Arguments& projects, const ProjectBody& body,
                  const ProjectReading& read = {});

// Says that what command wrote to standard output (out) did not reach it,
// and why (errno of the write that failed); returns
// UnfinishedStatus(command).
int OutputFailed(const char* command, std::ostream& out);

// A path for people to read: in double quotes, its bytes as they are but
// for control characters, which are shown as \xHH.
std::string Quoted(const std::string& path);
// Quoted(path) put at the end of text.
void AppendQuoted(std::string& text, const std::string& path);

// Why a command's output cannot go to path, told before the project is
// read: a save there would fail, or the file there begins with none of
// starts (how what the command writes begins, "a picture"; command is its
// name) and force is false. "" when it may go ahead.
std::string DestinationProblem(const char* command, const std::string& path, bool force,
                               const std::vector<std::string>& starts, const char* what);

// Writes text to output ("-": standard output) the way projects are saved;
// a failure is told on standard error after "ztpj COMMAND: ".
int WriteOutput(const char* command, const std::string& text, const std::string& output);

// The last part of a native path: "demo.ztpj" of "dir/demo.ztpj".
std::string FileName(const std::string& path);

// A time in the shortest form that reads back as the same value.
std::string TimeText(double time);

// "no scenes", "1 scene", "2 scenes".
std::string CountText(std::size_t count, const char* noun);

Run DefineShow(CLI::App& command);
Run DefineCheck(CLI::App& command);
Run DefineDraw(CLI::App& command);
Run DefineExport(CLI::App& command);
#ifdef ZTPJ_PREVIEW
Run DefineRender(CLI::App& command);
#endif

}  // namespace ztpj

#endif
