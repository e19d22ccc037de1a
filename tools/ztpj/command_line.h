// The command line of ztpj as CLI11 reads it, said the way ztpj says
// things: the help's layout, the usage line that errors repeat, and
// CLI11's errors as problems in ztpj's words.
#ifndef ZTPJ_COMMAND_LINE_H
#define ZTPJ_COMMAND_LINE_H

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "command.h"

namespace ztpj {

// Help with the usage first, then the description, the arguments, the
// commands (each with the first line of its description), the options and
// the footer. Options show the form of their
// value and nothing of CLI11's own (no type names, REQUIRED or Excludes).
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_subcommand(const CLI::App* command) const override;
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

// A command's arguments and options as its usage line shows them:
// "PROJECT [-o FILE] [--force]".
std::string Synopsis(const CLI::App& command);

// The command line in two: the arguments before the first "--", for CLI11
// (in the reverse order that CLI11 takes), and every argument after it,
// which is a PROJECT whatever it looks like. CLI11 would give the
// arguments after "--" that follow a command's first PROJECT back to the
// main command, which reads them as options.
struct SplitCommandLine {
    std::vector<std::string> reversedOptions;
    Arguments projects;
};
SplitCommandLine SplitAtEndOfOptions(int argc, char** argv);

// Adds projects to those of a parsed command.
void AddProjectsGiven(CLI::App& command, const Arguments& projects);

// The command that was given, or null.
CLI::App* ChosenCommand(const CLI::App& app);

// What is wrong with the arguments CLI11 could not place in command: an
// unknown option, or of the main command an unknown command; "" when there
// are none.
std::string LeftOverProblem(const CLI::App& command);

}  // namespace ztpj

#endif
