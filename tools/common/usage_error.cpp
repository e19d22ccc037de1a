/*
 * Words command-line mistakes for standard error. ParseProblem shortens CLI11's argument-count
 * errors for options that take a value and passes other messages through as they are.
 */
#include "usage_error.h"

#include <iostream>

#include "printable/printable.h"

void TellUsageError(const std::string& program, const std::string& problem,
                    const std::string& usage) {
    Tell(program, problem);
    std::cerr << usage << "Try '" << program << " --help' for more information.\n" << std::flush;
}

std::string UnknownOption(const std::string& option) { return "unknown option '" + option + "'"; }

// CLI11 names the option at the start of the message of a value it lacks:
// "--output: 1 required ... missing".
std::string ParseProblem(const CLI::App& command, const CLI::ParseError& error) {
    const std::string message = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // Without a colon the whole message becomes the name; when that matches no option, the
        // message is returned unchanged.
        const std::string name = message.substr(0, message.find(':'));
        const CLI::Option* option = command.get_option_no_throw(name);
        if (option && option->get_type_size() != 0) {
            // A type name of the form FILE:CHECK is cut to FILE; one without a colon stays whole.
            const std::string form = option->get_type_name();
            return name + " needs " + form.substr(0, form.find(':'));
        }
    }
    return message;
}
