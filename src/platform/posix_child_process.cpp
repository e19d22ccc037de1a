/*
 * Forks a child joined to its parent by a socket pair, and gives both sides what they need to
 * exchange bytes over it and to end in order. ForkWithChannel returns in both processes, each
 * holding its own end of the channel. SendAll and ReadAll then move blocks of a size both sides
 * must agree on, since the stream keeps no message boundaries. The parent collects the child
 * through WaitForChild or KillChild, once only: either one reaps it, after which its process id
 * may be reused.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#  include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

long ForkWithChannel(int& channel) {
    channel = -1;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        // close may overwrite errno, and the caller should see fork's error.
        const int error = errno;
        close(ends[0]);
        close(ends[1]);
        errno = error;
        return -1;
    }
    // Each process drops the other's end; a parent still holding the child's end would never read
    // end of stream when the child dies.
    close(ends[child == 0 ? 0 : 1]);
    channel = ends[child == 0 ? 1 : 0];
    return child;
}

void EndWithParent(OnParentEnd how) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, how == OnParentEnd::kKilled ? SIGKILL : SIGTERM);
#else
    (void)how;
#endif
}

void DiscardStandardError() {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The duplicate does not inherit O_CLOEXEC, so standard error stays open across an exec.
    if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
}

bool SendAll(int channel, const void* data, std::size_t size) {
    const char* from = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into a false return instead of a SIGPIPE.
        const ssize_t put = send(channel, from, size, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool ReadAll(int channel, void* data, std::size_t size) {
    char* into = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(channel, into, size);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the peer closed before size bytes came; data may then be partly filled.
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

ChildEnding WaitForChild(long child) {
    int status = 0;
    pid_t waited;
    do waited = waitpid(static_cast<pid_t>(child), &status, 0);
    while (waited < 0 && errno == EINTR);
    ChildEnding ending;
    if (waited != child) return ending;
    if (WIFSIGNALED(status)) {
        ending.kind = ChildEnding::kSignalled;
        ending.signal = std::string("SIG") + sigabbrev_np(WTERMSIG(status));
        ending.aborted = WTERMSIG(status) == SIGABRT || WTERMSIG(status) == SIGTRAP;
    } else if (WIFEXITED(status)) {
        ending.kind = ChildEnding::kExited;
        ending.status = WEXITSTATUS(status);
    }
    return ending;
}

bool WaitForInput(int channel, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Recomputed each round, so interruptions don't extend the wait: 500 ms interrupted after
        // 200 polls again for 300.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{channel, POLLIN, 0};
        const int ready = poll(&watched, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready > 0) return true;
        if (ready == 0) return false;
        // Not a descriptor poll can watch: the read that follows tells.
        if (errno != EINTR) return true;
    }
}

void KillChild(long child) {
    kill(static_cast<pid_t>(child), SIGKILL);
    WaitForChild(child);
}

}  // namespace platform
