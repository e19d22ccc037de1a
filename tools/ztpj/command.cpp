/*
 * Gives the subcommands their option setup, their loop over projects and their text for paths,
 * times and counts. AddProjects and AddValueOption bind options to the caller's variables, which
 * must live until parsing is done. RunOnProjects then loads each project, hands it to the
 * command's body and keeps the highest status.
 */
#include "command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "ztdatamanager/project_file.h"

namespace ztpj {

namespace {

// The byte must be unsigned: as a negative char, a UTF-8 byte from 0x80 up would count as below
// 0x20.
bool IsControlCharacter(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether any of the 8 bytes from at is a control character: most paths
// have none, and are looked through 8 bytes at a time (no carry crosses
// from byte to byte).
bool HasControlCharacter(const char* at) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kLowBits = 0x7F * kOnes;
    constexpr uint64_t kHighBits = 0x80 * kOnes;
    uint64_t word;
    // Copying avoids an unaligned read. It takes 8 bytes whatever follows, so the caller must have
    // that many left.
    std::memcpy(&word, at, sizeof word);
    // Adding 0x60 to the low 7 bits sets the high bit from 0x20 up: 0x1F gives 0x7F, 0x20 gives
    // 0x80. Or-ing word in keeps bytes from 0x80 up out of the result.
    const uint64_t below = ~(((word & kLowBits) + (0x80 - 0x20) * kOnes) | word) & kHighBits;
    const uint64_t deletes = word ^ kLowBits;  // 0 where the byte is 0x7F
    return (below | (~(((deletes & kLowBits) + kLowBits) | deletes) & kHighBits)) != 0;
}

int RunOnProject(const char* command, const std::string& path, bool separate,
                 const ProjectBody& body) {
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(path);
    if (!loaded.ok()) {
        std::cerr << "ztpj " << command << ": " << loaded.error << "\n";
        return kExitBadProject;
    }
    // Printed only after loading succeeds, so an unreadable project leaves no stray blank line.
    if (separate) std::cout << "\n";
    return body(*loaded.project, path);
}

}  // namespace

void AddProjects(CLI::App& command, Arguments& projects, const char* description, bool several) {
    command.add_option(kProjectsName, projects, description)->option_text(several ? "..." : "");
}

CLI::Option* AddValueOption(CLI::App& command, const char* names, std::string& value,
                            const char* form, const std::string& needs, const char* description) {
    // ParseProblem reads the type name back to say what a missing value needs, so it holds a
    // phrase such as "a FILE", not a type.
    return command.add_option(names, value, description)
        ->option_text(form)
        ->type_name(needs)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

int RunOnProjects(const char* command, const Arguments& projects, const ProjectBody& body) {
    if (projects.empty()) throw UsageError("expected one or more PROJECT arguments");
    static_assert(kExitOk < kExitFailure && kExitFailure < kExitBadProject,
                  "the worst status of several projects is the highest");
    int status = kExitOk;
    bool shown = false;
    for (const std::string& path : projects) {
        try {
            const int projectStatus = RunOnProject(command, path, shown, body);
            // Stays true once a body has run, so the next project that loads is set off by a blank
            // line.
            shown = shown || projectStatus != kExitBadProject;
            status = std::max(status, projectStatus);
        } catch (const std::bad_alloc&) {
            // Prints from the existing characters, as building a string could run out of memory
            // again.
            std::fprintf(stderr,
                         "ztpj %s: out of memory: \"%s\" could not be finished; free some memory "
                         "or raise the memory limit, and try again\n",
                         command, path.c_str());
            return kExitFailure;
        }
    }
    return status;
}

std::string Quoted(const std::string& path) {
    std::string text;
    AppendQuoted(text, path);
    return text;
}

void AppendQuoted(std::string& text, const std::string& path) {
    text += '"';
    std::size_t plain = 0;  // the first byte not yet put in text
    std::size_t at = 0;
    while (at < path.size()) {
        // A block with a control character is not skipped: one byte is handled below, then the 8
        // bytes from the next one are tried.
        if (path.size() - at >= sizeof(uint64_t) && !HasControlCharacter(path.data() + at)) {
            at += sizeof(uint64_t);
            continue;
        }
        const auto byte = static_cast<unsigned char>(path[at++]);
        if (!IsControlCharacter(byte)) continue;
        // Room for the backslash, the x, two digits and the terminating null.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        // at is already past the control byte, so the plain run ends at at - 1. For "a", tab, "b",
        // at is 2: one byte from 0 is copied, then \x09, and plain becomes 2.
        text.append(path, plain, at - 1 - plain).append(escape);
        plain = at;
    }
    text.append(path, plain, std::string::npos) += '"';
}

std::string TimeText(double time) {
    char text[32];
    // to_chars writes no terminating null, so the string ends at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, time);
    return std::string(text, result.ptr);
}

std::string CountText(std::size_t count, const char* noun) {
    // The plural is the noun plus "s", so callers need nouns that form it that way.
    if (count == 0) return std::string("no ") + noun + "s";
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace ztpj
