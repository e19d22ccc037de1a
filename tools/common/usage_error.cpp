#include "usage_error.h"

#include <iostream>

#include "printable/printable.h"

void TellUsageError(const std::string& program, const std::string& problem,
                    const std::string& usage) {
    Tell(program, problem);
    std::cerr << usage << "Try '" << program << " --help' for more information.\n" << std::flush;
}

std::string UnknownOption(const std::string& option) { return "unknown option '" + option + "'"; }
