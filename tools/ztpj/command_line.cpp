/*
 * Builds help, usage and error text from what CLI11 records about a command, and carries the
 * projects after "--" around CLI11's parser. SplitAtEndOfOptions comes before the parse;
 * AddProjectsGiven then puts the set-aside projects into the parsed command. Synopsis gives both
 * the usage line and the entries of the command list, so the two agree.
 */
#include "command_line.h"

#include "usage_error.h"

namespace ztpj {

namespace {

bool LooksLikeAnOption(const std::string& argument) {
    // A lone "-" is a value, standing for standard output, and so not an option.
    return argument.size() > 1 && argument[0] == '-';
}

// "-o, --output".
std::string Names(const CLI::Option& option) {
    std::string names;
    for (const std::string& name : option.get_snames())
        names += (names.empty() ? "-" : ", -") + name;
    for (const std::string& name : option.get_lnames())
        names += (names.empty() ? "--" : ", --") + name;
    return names;
}

// "[-o FILE]", "[--force]"; a required option without its brackets.
std::string OptionSynopsis(const CLI::Option& option) {
    const std::vector<std::string>& shortNames = option.get_snames();
    // Falls back on the first long name, so an option passed here needs a name of either kind;
    // front() of an empty list is undefined.
    std::string text =
        shortNames.empty() ? "--" + option.get_lnames().front() : "-" + shortNames.front();
    if (!option.get_option_text().empty()) text += " " + option.get_option_text();
    return option.get_required() ? text : "[" + text + "]";
}

}  // namespace

HelpFormatter::HelpFormatter() {
    label("Positionals", "Arguments");
    column_width(24);
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) +
           make_subcommands(app, mode) + make_groups(app, mode) + "\n" + make_footer(app);
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    // With a filter, even an empty one, get_subcommands gives the commands declared; without
    // arguments, as in ChosenCommand, it gives those found on the command line.
    if (app->get_subcommands({}).empty()) return "Usage: " + name + " " + Synopsis(*app) + "\n";
    return "Usage: " + name + " COMMAND ARGUMENTS\n" +  //
           "  or:  " + name + " COMMAND --help\n" +     //
           "  or:  " + name + " --help | --version\n";
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    const std::string& description = command->get_description();
    return "  " + command->get_name() + " " + Synopsis(*command) + "\n      " +
           description.substr(0, description.find('\n')) + "\n";
}

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool positional) const {
    return positional ? option->get_name(true) : Names(*option);
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    const std::string& text = option->get_option_text();
    // A positional's text joins its name directly, making "PROJECT...", while an option's value is
    // set off by a space, as in "--output FILE".
    if (text.empty() || option->get_positional()) return text;
    return " " + text;
}

std::string Synopsis(const CLI::App& command) {
    std::string positionals;
    std::string options;
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional())
            positionals += (positionals.empty() ? "" : " ") + option->get_name(true) +
                           option->get_option_text();
        else if (option != command.get_help_ptr())
            options += " " + OptionSynopsis(*option);
    }
    return positionals + options;
}

SplitCommandLine SplitAtEndOfOptions(int argc, char** argv) {
    SplitCommandLine split;
    int end = 1;
    while (end < argc && std::string(argv[end]) != "--") ++end;
    // Stops at 1 to leave out the program's name. For "ztpj draw a.ztpj -- -b", end is 3,
    // reversedOptions holds "a.ztpj", "draw" and projects holds "-b". Without "--", end equals
    // argc and the next loop adds nothing.
    for (int i = end - 1; i >= 1; --i) split.reversedOptions.emplace_back(argv[i]);
    for (int i = end + 1; i < argc; ++i) split.projects.emplace_back(argv[i]);
    return split;
}

void AddProjectsGiven(CLI::App& command, const Arguments& projects) {
    if (projects.empty()) return;
    CLI::Option* option = command.get_option(kProjectsName);
    // add_result only stores the text with the option; the bound vector is filled again when the
    // callback runs, so both calls are needed.
    option->add_result(projects);
    option->run_callback();
}

CLI::App* ChosenCommand(const CLI::App& app) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

std::string LeftOverProblem(const CLI::App& command) {
    const std::vector<std::string> leftOver = command.remaining();
    if (leftOver.empty()) return {};
    const std::string& first = leftOver.front();
    // Only the first argument left over is reported, as an option or as a command by how it looks.
    if (LooksLikeAnOption(first)) return UnknownOption(first);
    return "unknown command \"" + first + "\"";
}

}  // namespace ztpj
