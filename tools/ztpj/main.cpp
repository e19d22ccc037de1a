// ztpj: inspects .ztpj projects. "ztpj COMMAND ARGUMENTS"; each command is
// one entry of kCommands, with its code in a file of its own.
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#include "command.h"
#include "ztdatamanager/project_file.h"

namespace {

using ztpj::Command;

const Command kCommands[] = {
    {"show", "PROJECT", "print the project as a tree: background, scenes, tracks", ztpj::RunShow},
    {"check", "PROJECT",
     "list the media files of the project that do not exist; exit 1 when any is missing",
     ztpj::RunCheck},
    {"draw", "PROJECT [-o FILE] [--force] [--scenes A-B] [--time T1-T2]",
     "draw the timeline as an SVG picture, into FILE or to standard output; --scenes and "
     "--time choose a part",
     ztpj::RunDraw},
};

void PrintHelp() {
    std::cout << "usage: ztpj COMMAND ARGUMENTS\n"
                 "       ztpj --help | --version\n"
                 "\n"
                 "Inspects a .ztpj slideshow project.\n"
                 "\n"
                 "Commands:\n";
    for (const Command& command : kCommands)
        std::cout << "  " << command.name << " " << command.arguments << "\n"
                  << "      " << command.summary << "\n";
    std::cout << "\n"
                 "Project paths (drive letters and backslashes) name files as Windows\n"
                 "programs under Wine see them: drive Z: is the root directory.\n"
                 "\n"
                 "Exit status: 0 done; 1 files are missing (check), the output failed or\n"
                 "memory ran out; 2 wrong command line; 3 the project cannot be read.\n";
}

void PrintVersion() {
    std::cout << "ztpj " << ZTPJ_VERSION << " (reads .ztpj format versions up to "
              << ztdatamanager::kFormatVersion << ")\n";
}

int UsageError(const std::string& problem) {
    std::cerr << "ztpj: " << problem << "\n"
              << "usage: ztpj COMMAND ARGUMENTS\n"
              << "Try 'ztpj --help' for more information.\n";
    return ztpj::kExitUsage;
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

const Command* FindCommand(const std::string& name) {
    for (const Command& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

int RunCommand(const Command& command, const ztpj::Arguments& arguments) {
    for (const std::string& argument : arguments) {
        if (IsHelp(argument)) {
            std::cout << "usage: ztpj " << command.name << " " << command.arguments << "\n"
                      << command.summary << "\n";
            return ztpj::kExitOk;
        }
    }
    return command.run(command, arguments);
}

int RunZtpj(int argc, char** argv) {
    if (argc < 2) return UsageError("no command given");
    const std::string first = argv[1];
    if (IsHelp(first)) {
        PrintHelp();
        return ztpj::kExitOk;
    }
    if (first == "--version") {
        PrintVersion();
        return ztpj::kExitOk;
    }
    const Command* command = FindCommand(first);
    if (!command) return UsageError("unknown command \"" + first + "\"");
    return RunCommand(*command, ztpj::Arguments(argv + 2, argv + argc));
}

}  // namespace

// No exception ends the command: running out of memory anywhere is a
// message, written without allocating.
int main(int argc, char** argv) {
    try {
        return RunZtpj(argc, argv);
    } catch (const std::bad_alloc&) {
        const char* const command = argc > 1 ? argv[1] : "";
        const char* const project = argc > 2 ? argv[2] : "the project";
        std::fprintf(stderr,
                     "ztpj %s: out of memory: %s could not be finished; free some memory or raise "
                     "the memory limit, and try again\n",
                     command, project);
        return ztpj::kExitFailure;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ztpj: %s\n", error.what());
        return ztpj::kExitFailure;
    }
}
