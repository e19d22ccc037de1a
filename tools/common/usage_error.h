// A wrong command line, said the same way by both commands: what is wrong,
// the command's usage, and where to read more, on standard error:
//   ztpj show: unknown option '--bogus'
//   Usage: ztpj show PROJECT...
//   Try 'ztpj show --help' for more information.
#ifndef XMLTOZTPJ_TOOLS_USAGE_ERROR_H
#define XMLTOZTPJ_TOOLS_USAGE_ERROR_H

#include <CLI/CLI.hpp>

#include <string>

// usage: the usage lines, the first starting with "Usage: ", each ending
// with a line feed.
void TellUsageError(const std::string& program, const std::string& problem,
                    const std::string& usage);

// "unknown option '--bogus'".
std::string UnknownOption(const std::string& option);

// A CLI11 parse error of command in the commands' words: a missing value as
// "--output needs a FILE", the value's form being the option's type name
// without the checks CLI11 adds to it.
std::string ParseProblem(const CLI::App& command, const CLI::ParseError& error);

#endif
