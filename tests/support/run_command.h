// Running a built program from a test (POSIX): its exit status and what it
// wrote to standard output and standard error.
#ifndef XMLTOZTPJ_TESTS_SUPPORT_RUN_COMMAND_H
#define XMLTOZTPJ_TESTS_SUPPORT_RUN_COMMAND_H

#include <string>
#include <vector>

struct CommandResult {
    int status = -1;  // the exit status; -1 when the program did not exit
    int signal = 0;   // the signal that ended it, if one did
    std::string out;  // its standard output
    std::string err;  // its standard error
};

// Runs program with arguments, without a shell, and waits for it.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments);

// The same, with environment's NAME=VALUE entries added to the program's
// environment (before the inherited ones, which they override).
CommandResult RunCommandWith(const std::vector<std::string>& environment,
                             const std::string& program, const std::vector<std::string>& arguments);

// The lines of text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

#endif
