#include "platform/process.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace platform {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void OnEndingSignals(void (*handler)(int signal)) {
    for (const int signal : kEndingSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

void EndWithMessage(const char* message, int status) noexcept {
    // A message that cannot be written changes nothing: the status tells.
    // One write, so that the line stays whole beside other processes' lines.
    char lineFeed[] = "\n";
    const iovec line[] = {{const_cast<char*>(message), std::strlen(message)}, {lineFeed, 1}};
    [[maybe_unused]] const ssize_t written = writev(STDERR_FILENO, line, 2);
    _exit(status);
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return std::nullopt;
}

void HoldClosedStandardStreams() {
    struct Stream {
        int fd;
        int openedAs;  // the direction in which it cannot be used
    };
    constexpr Stream kStreams[] = {
        {STDIN_FILENO, O_WRONLY}, {STDOUT_FILENO, O_RDONLY}, {STDERR_FILENO, O_RDONLY}};
    for (const Stream& stream : kStreams) {
        if (fcntl(stream.fd, F_GETFD) != -1) continue;
        const int fd = open("/dev/null", stream.openedAs);
        // open gives the lowest free descriptor: this one, the lower ones
        // being open already.
        if (fd >= 0 && fd != stream.fd) close(fd);
    }
}

DiscardedStandardOutput::DiscardedStandardOutput() : saved_(-1), null_(nullptr) {
    std::fflush(stdout);
    saved_ = dup(fileno(stdout));
    null_ = std::fopen("/dev/null", "w");
    if (saved_ >= 0 && null_) dup2(fileno(null_), fileno(stdout));
}

DiscardedStandardOutput::~DiscardedStandardOutput() {
    if (saved_ >= 0 && null_) {
        std::fflush(stdout);
        dup2(saved_, fileno(stdout));
    }
    if (saved_ >= 0) close(saved_);
    if (null_) std::fclose(null_);
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

namespace {

CommandLine commandLine;

#ifdef __GLIBC__
// glibc gives the command line to the program's initialisers; this one runs
// among the first.
__attribute__((constructor(101))) void KeepCommandLine(int argc, char** argv, char**) {
    commandLine = {argc, argv};
}
#endif

}  // namespace

CommandLine CommandLineBeforeMain() noexcept { return commandLine; }

}  // namespace platform
