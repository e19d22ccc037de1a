// ztpj: inspects .ztpj projects. "ztpj COMMAND ARGUMENTS", read by CLI11;
// each command is one entry of kCommands, with its arguments, options and
// run in a file of its own.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <new>

#include "command.h"
#include "command_line.h"
#include "early_out_of_memory.h"
#include "platform/process.h"
#include "printable/printable.h"
#include "usage_error.h"
#include "ztdatamanager/project_file.h"

namespace {

using ztpj::Command;

const Command kCommands[] = {
    {"show", ztpj::DefineShow},     {"check", ztpj::DefineCheck},
    {"draw", ztpj::DefineDraw},     {"export", ztpj::DefineExport},
#ifdef ZTPJ_PREVIEW
    {"render", ztpj::DefineRender},
#endif
};

constexpr char kDescription[] = "Inspects, previews and exports .ztpj slideshow projects.";

constexpr char kFooter[] =
    "Every argument after -- is a PROJECT, even one that begins with a dash\n"
    "(ztpj show -- -d.ztpj).\n"
    "\n"
    "Project paths (drive letters and backslashes) name files as Windows\n"
    "programs under Wine see them: drive Z: is the root directory.\n"
    "\n"
    "Exit status (of the worst project when there are several):\n"
    "  0   done\n"
    "  1   files are missing (check); the output failed or memory ran out (the\n"
    "      others)\n"
    "  3   a project cannot be read\n"
    "  4   check could not be finished: the output failed or memory ran out\n"
    "  64  wrong command line";

// The version alone on the first line, as help2man takes it for the man page.
std::string VersionText() {
    return "ztpj " ZTPJ_VERSION "\nReads .ztpj format versions up to " +
           std::to_string(ztdatamanager::kFormatVersion) + ".";
}

// Writes the problem and the usage of command (of ztpj when null) to
// standard error; returns kExitUsage.
int UsageError(const CLI::App* command, const std::string& problem) {
    const std::string name = command ? "ztpj " + command->get_name() : "ztpj";
    TellUsageError(
        name, problem,
        "Usage: " + name + " " + (command ? ztpj::Synopsis(*command) : "COMMAND ARGUMENTS") + "\n");
    return ztpj::kExitUsage;
}

int RunZtpj(int argc, char** argv) {
    CLI::App app{kDescription, "ztpj"};
    app.formatter(std::make_shared<ztpj::HelpFormatter>());
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", VersionText(),
                         "print the version and the newest project format read, and exit");
    app.footer(kFooter);
    // One command at most, so that a project named like a command is a project.
    app.require_subcommand(0, 1);
    // What CLI11 cannot place is said below, in ztpj's words.
    app.allow_extras();
    std::map<const CLI::App*, ztpj::Run> runs;
    for (const Command& command : kCommands) {
        CLI::App* subcommand = app.add_subcommand(command.name);
        subcommand->group("Commands");
        runs[subcommand] = command.define(*subcommand);
    }
    ztpj::SplitCommandLine line = ztpj::SplitAtEndOfOptions(argc, argv);
    try {
        app.parse(line.reversedOptions);
        if (const std::string problem = ztpj::LeftOverProblem(app); !problem.empty())
            return UsageError(nullptr, problem);
        CLI::App* chosen = ztpj::ChosenCommand(app);
        if (!chosen) return UsageError(nullptr, "no command given");
        if (const std::string problem = ztpj::LeftOverProblem(*chosen); !problem.empty())
            return UsageError(chosen, problem);
        ztpj::AddProjectsGiven(*chosen, line.projects);
        return runs.at(chosen)();
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help() << std::flush;
        return ztpj::kExitOk;
    } catch (const CLI::CallForVersion&) {
        std::cout << VersionText() << "\n" << std::flush;
        return ztpj::kExitOk;
    } catch (const CLI::ParseError& error) {
        const CLI::App* chosen = ztpj::ChosenCommand(app);
        return UsageError(chosen, ParseProblem(chosen ? *chosen : app, error));
    } catch (const ztpj::UsageError& error) {
        return UsageError(ztpj::ChosenCommand(app), error.what());
    }
}

// The command named on the command line, for a message that must not
// allocate; "" when none is.
const char* CommandNamed(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const Command& command : kCommands)
            if (std::strcmp(argv[i], command.name) == 0) return command.name;
    return "";
}

// Before main, where CLI11 constructs its validators; this initialiser runs
// before them, once the command line can be had.
__attribute__((constructor(102))) void EndOutOfMemoryBeforeMainWithAMessage() {
    const platform::CommandLine line = platform::CommandLineBeforeMain();
    EndOutOfMemoryWith(
        "ztpj: out of memory: the command could not be started; free some memory "
        "or raise the memory limit, and try again",
        ztpj::UnfinishedStatus(CommandNamed(line.argc, line.argv)));
}

}  // namespace

// No exception ends the command: running out of memory anywhere is a
// message, written without allocating.
int main(int argc, char** argv) {
    platform::HoldClosedStandardStreams();
    try {
        return RunZtpj(argc, argv);
    } catch (const std::bad_alloc&) {
        const char* const command = CommandNamed(argc, argv);
        std::fprintf(stderr,
                     "ztpj%s%s: out of memory: the command could not be finished; free some "
                     "memory or raise the memory limit, and try again\n",
                     *command ? " " : "", command);
        return ztpj::UnfinishedStatus(command);
    } catch (const std::exception& error) {
        std::fputs("ztpj: ", stderr);
        WritePrintable(stderr, error.what());
        std::fputc('\n', stderr);
        return ztpj::UnfinishedStatus(CommandNamed(argc, argv));
    }
}
