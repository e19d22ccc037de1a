// What the commands ask of the process they run in, for Windows
// (windows_process.cpp) and POSIX (posix_process.cpp): a handler for the
// signals that end a command from outside, the terminal they write to, and
// standard streams that the command was started with closed.
#ifndef XMLTOZTPJ_PLATFORM_PROCESS_H
#define XMLTOZTPJ_PLATFORM_PROCESS_H

#include <cstddef>
#include <cstdio>
#include <optional>

namespace platform {

// Has handler run on each of the signals that end a command from outside
// (an interrupt, a termination request, a hang-up or Ctrl-Break), except
// those the command was started ignoring; while it runs, the others wait.
void OnEndingSignals(void (*handler)(int signal));

// Has a write to a pipe or socket whose reader has gone fail (EPIPE)
// instead of ending the process, where the system would end it.
void IgnoreBrokenPipes();

// Whether stream is a terminal, and how many columns wide (nullopt when
// that cannot be told).
bool IsTerminal(std::FILE* stream);
std::optional<std::size_t> TerminalColumns(std::FILE* stream);

// A command started with standard input, output or error closed
// (`xmltoztpj SCRIPT - >&-`): the descriptor is taken by the null device,
// opened the other way round, before anything else opens a file. A file the
// command opens then never becomes its standard output by chance, and a
// write to a closed standard output (a read of a closed standard input)
// still fails, with EBADF, as it would have. Call first in main; it does
// nothing where the descriptors are open, and nothing on Windows.
void HoldClosedStandardStreams();

// Writes message and a line feed to standard error, allocating nothing, and
// ends the process with status at once: no handler of exit runs, and no
// stream is flushed. Safe where nothing else is (std::terminate's handler).
[[noreturn]] void EndWithMessage(const char* message, int status) noexcept;

// The words of the command line, for code that runs before main and must
// not allocate (the message of an allocation failed there): as main gets
// them, from the initialisers of priority 102 on; argc 0 and argv null where
// the system gives them to main alone.
struct CommandLine {
    int argc = 0;
    char** argv = nullptr;
};
CommandLine CommandLineBeforeMain() noexcept;

// Sends standard output to the null device while it lives (after flushing
// what was written before); where that cannot be done, leaves it as it is.
class DiscardedStandardOutput {
public:
    DiscardedStandardOutput();
    ~DiscardedStandardOutput();
    DiscardedStandardOutput(const DiscardedStandardOutput&) = delete;
    DiscardedStandardOutput& operator=(const DiscardedStandardOutput&) = delete;

private:
    int saved_;        // the descriptor standard output was, or -1
    std::FILE* null_;  // the null device, or null
};

}  // namespace platform

#endif
