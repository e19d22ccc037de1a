/*
 * Runs a subcommand's work over the projects it was given, folds the outcomes into one exit
 * status, and declares the options and output checks that subcommands share. RunOnProjects goes
 * through ForEachProject, which loads a project, passes it to the body and turns exhausted memory
 * into an early end. DestinationProblem is for asking before a project is read, WriteOutput for
 * the result afterwards. A failed write to standard output ends in OutputFailed, which needs errno
 * as that write left it.
 */
#include "command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <system_error>

#include "printable/printable.h"
#include "ztdatamanager/project_file.h"

namespace ztpj {

namespace {

// Spells a time that is a whole number of sixteenths below 2^30 (12.25,
// 7.5, most times a project holds) from its integer, as std::to_chars would:
// the whole part and up to four digits after the point, the exact value and
// the shortest digits that read back as it (a decimal with fewer digits lies
// 0.0001 or more from it, beyond half the gap between doubles there). Fixed
// notation is the shorter there but for whole numbers of 100000 and more
// with zeros at their end (1e+05), which are left to std::to_chars. The end
// of the spelling in text, or nullptr.
char* SpellSixteenths(double time, char* text) {
    constexpr double kLimit = 1 << 30;
    const double magnitude = std::fabs(time);
    const double sixteenths = magnitude * 16;  // exact: a power of two
    // Written as a negated comparison so that NaN is turned away too. This has to come before the
    // cast below, which is undefined for values that uint64_t cannot hold.
    if (!(magnitude < kLimit) || sixteenths != std::floor(sixteenths)) return nullptr;
    const auto count = static_cast<uint64_t>(sixteenths);
    const uint64_t whole = count >> 4;
    // For 12.25 the count is 196: whole is 12 and the remainder 4 makes fraction 2500, which the
    // loop below spells as "25".
    const auto fraction = static_cast<unsigned>(count & 15) * 625;  // ten-thousandths
    if (fraction == 0 && whole >= 100000 && whole % 10 == 0) return nullptr;
    // signbit rather than time < 0, so that negative zero keeps its sign and reads back as the
    // same value.
    if (std::signbit(time)) *text++ = '-';
    text = std::to_chars(text, text + 10, whole).ptr;
    if (fraction == 0) return text;
    *text++ = '.';
    // Stops once the rest is zero, which drops trailing zeros, while zeros in front are kept:
    // 0.0625 gives 625, written as 0, 6, 2, 5.
    for (unsigned place = 1000, rest = fraction; rest != 0; place /= 10) {
        *text++ = static_cast<char>('0' + rest / place);
        rest %= place;
    }
    return text;
}

}  // namespace

void AddProjects(CLI::App& command, Arguments& projects, const char* description, bool several) {
    command.add_option(kProjectsName, projects, description)->option_text(several ? "..." : "");
}

void AddFormatOption(CLI::App& command, std::string& format, const char* json) {
    const std::string description =
        std::string("text (the default) for people; json for one JSON\ndocument ") + json;
    AddValueOption(command, "--format", format, "FORMAT", "a FORMAT", description.c_str())
        ->check(CLI::IsMember({"text", "json"}));
}

CLI::Option* AddValueOption(CLI::App& command, const char* names, std::string& value,
                            const char* form, const std::string& needs, const char* description) {
    return command.add_option(names, value, description)
        ->option_text(form)
        ->type_name(needs)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

int ForEachProject(const char* command, const Arguments& projects, const ProjectBody& body,
                   const Unreadable& unreadable, const ProjectReading& read) {
    if (projects.empty()) throw UsageError("expected one or more PROJECT arguments");
    static_assert(kExitOk < kExitFailure && kExitFailure < kExitBadProject &&
                      kExitBadProject < kExitCheckUnfinished,
                  "the worst status of several projects is the highest");
    int status = kExitOk;
    for (const std::string& path : projects) {
        try {
            const ztdatamanager::LoadResult loaded =
                read ? read(path) : ztdatamanager::LoadProjectFile(path);
            // Thrown here so that memory running out in the loader and in body reach the same
            // handler, which knows the path.
            if (loaded.outOfMemory) throw std::bad_alloc();
            if (loaded.ok()) {
                status = std::max(status, body(*loaded.project, path));
                continue;
            }
            Tell(std::string("ztpj ") + command, loaded.error);
            unreadable(path, loaded.error);
            status = kExitBadProject;
        } catch (const std::bad_alloc&) {
            // Printed in pieces, since joining them into one string would need memory just when
            // there is none.
            std::fprintf(stderr, "ztpj %s: out of memory: \"", command);
            WritePrintable(stderr, path.c_str());
            std::fputs(
                "\" could not be finished; free some memory or raise the memory limit, and "
                "try again\n",
                stderr);
            return UnfinishedStatus(command);
        }
    }
    return status;
}

int RunOnProjects(const char* command, const Arguments& projects, const ProjectBody& body,
                  const ProjectReading& read) {
    // Set by the first project that loads, so the blank line comes before the second one that
    // loads and unreadable projects add none.
    bool shown = false;
    return ForEachProject(
        command, projects,
        [&](const ztdatamanager::Project& project, const std::string& path) {
            if (shown) std::cout << "\n";
            shown = true;
            return body(project, path);
        },
        [](const std::string&, const std::string&) {}, read);
}

int OutputFailed(const char* command, std::ostream& out) {
    // Saved before anything else, because the calls below may change errno.
    const int cause = errno;
    out.clear();
    Tell(std::string("ztpj ") + command,
         "cannot write to standard output: " + std::generic_category().message(cause));
    return UnfinishedStatus(command);
}

int UnfinishedStatus(const char* command) noexcept {
    return std::strcmp(command, "check") == 0 ? kExitCheckUnfinished : kExitFailure;
}

std::string Quoted(const std::string& path) { return QuotedPrintable(path); }

void AppendQuoted(std::string& text, const std::string& path) {
    text += '"';
    AppendPrintable(text, path);
    text += '"';
}

std::string DestinationProblem(const char* command, const std::string& path, bool force,
                               const std::vector<std::string>& starts, const char* what) {
    // Asked before force is looked at: --force permits replacing a file, but does not help where a
    // save would fail.
    if (std::string problem = ztdatamanager::SaveProblem(path); !problem.empty()) return problem;
    if (force) return {};
    // The longest start is as much of the file's beginning as the comparison below can use.
    std::size_t longest = 0;
    for (const std::string& start : starts) longest = std::max(longest, start.size());
    const ztdatamanager::ReplacedFile replaced = ztdatamanager::LookAtReplacedFile(path, longest);
    const std::string refusal = ": it is left as it is; give --force to replace it";
    if (!replaced.error.empty())
        return replaced.error + ", so it cannot be told whether it is " + what + refusal;
    // A file that is absent or empty has nothing to lose, so it needs no --force.
    if (!replaced.exists || replaced.start.empty()) return {};
    for (const std::string& start : starts)
        if (replaced.start.compare(0, start.size(), start) == 0) return {};
    return Quoted(path) + " is not " + what + " that ztpj " + command + " writes" + refusal;
}

int WriteOutput(const char* command, const std::string& text, const std::string& output) {
    if (output == "-") {
        // The flush makes a full disk or closed pipe show here, while its errno can still be
        // reported, and not at exit.
        std::cout << text << std::flush;
        return std::cout ? kExitOk : OutputFailed(command, std::cout);
    }
    const ztdatamanager::SaveResult saved = ztdatamanager::SaveFileContents(output, text);
    if (saved.ok()) return kExitOk;
    Tell(std::string("ztpj ") + command, saved.error);
    return kExitFailure;
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TimeText(double time) {
    // The shortest spelling of a double takes at most 24 characters, as in
    // -1.7976931348623157e+308, and SpellSixteenths writes at most 16.
    char text[32];
    char* end = SpellSixteenths(time, text);
    if (!end) end = std::to_chars(text, text + sizeof text, time).ptr;
    return std::string(text, end);
}

std::string CountText(std::size_t count, const char* noun) {
    if (count == 0) return std::string("no ") + noun + "s";
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace ztpj
