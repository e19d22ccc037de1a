#include "platform/process.h"

#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {

void OnEndingSignals(void (*handler)(int signal)) {
    for (const int signal : {SIGINT, SIGTERM, SIGBREAK})
        if (std::signal(signal, handler) == SIG_IGN) std::signal(signal, SIG_IGN);
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (GetConsoleScreenBufferInfo(console, &info) && info.srWindow.Right >= info.srWindow.Left)
        return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return std::nullopt;
}

// The descriptors are not held on Windows.
void HoldClosedStandardStreams() {}

void EndWithMessage(const char* message, int status) noexcept {
    // A message that cannot be written changes nothing: the status tells.
    auto written = _write(2, message, static_cast<unsigned>(std::strlen(message)));
    if (written >= 0) written = _write(2, "\n", 1);
    (void)written;
    _exit(status);
}

DiscardedStandardOutput::DiscardedStandardOutput() : saved_(-1), null_(nullptr) {
    std::fflush(stdout);
    saved_ = _dup(_fileno(stdout));
    null_ = std::fopen("NUL", "w");
    if (saved_ >= 0 && null_) _dup2(_fileno(null_), _fileno(stdout));
}

DiscardedStandardOutput::~DiscardedStandardOutput() {
    if (saved_ >= 0 && null_) {
        std::fflush(stdout);
        _dup2(saved_, _fileno(stdout));
    }
    if (saved_ >= 0) _close(saved_);
    if (null_) std::fclose(null_);
}

// A write to a pipe whose reader has gone fails on Windows: nothing to do.
void IgnoreBrokenPipes() {}

CommandLine CommandLineBeforeMain() noexcept { return {__argc, __argv}; }

}  // namespace platform
