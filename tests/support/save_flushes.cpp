// A preloaded library for tests that watch how a whole program's saves
// reach the disk (glibc; LD_PRELOAD=libsave_flushes.so), in every process
// it forks. With SAVE_FLUSHES_LOG set to a file name, each fsync and each
// name given to a file (linkat, rename) that succeeds is a line of that
// file: "PID flush-directory PATH", "PID flush-file" or "PID name PATH".
// A regular file whose contents hold SAVE_FLUSHES_FAIL_FILE is not flushed:
// its fsync fails with EIO. A process that gives a name to a file whose
// contents hold SAVE_FLUSHES_CRASH_AFTER_NAMING ends by SIGSEGV right
// after. While the file SAVE_FLUSHES_HOLD names does not exist, a
// directory's fsync waits for it (up to a minute).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

template <typename Call>
Call Next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

void Log(const std::string& event) {
    const char* log = getenv("SAVE_FLUSHES_LOG");
    if (!log) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string line = std::to_string(getpid()) + " " + event + "\n";
    [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
    close(fd);
}

// Whether the first 64 KiB of the file open at fd hold the text the
// variable named names.
bool Holds(int fd, const char* variable) {
    const char* mark = getenv(variable);
    if (!mark || !*mark) return false;
    static char start[65536];
    const ssize_t got = pread(fd, start, sizeof start, 0);
    return got > 0 && memmem(start, static_cast<std::size_t>(got), mark, strlen(mark));
}

bool PathHolds(const char* path, const char* variable) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool holds = Holds(fd, variable);
    close(fd);
    return holds;
}

void AwaitHoldRemoved() {
    const char* hold = getenv("SAVE_FLUSHES_HOLD");
    if (!hold) return;
    const timespec pause{0, 5000000};
    for (int i = 0; i < 12000 && access(hold, F_OK) != 0; ++i) nanosleep(&pause, nullptr);
}

std::string PathOf(int fd) {
    char path[4096];
    const ssize_t size =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string();
}

void Named(const char* path) {
    Log(std::string("name ") + path);
    if (PathHolds(path, "SAVE_FLUSHES_CRASH_AFTER_NAMING")) raise(SIGSEGV);
}

}  // namespace

extern "C" {

int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    struct stat status {};
    const bool directory = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (directory) AwaitHoldRemoved();
    // Read through a descriptor of its own: the saver's is for writing only.
    if (!directory && S_ISREG(status.st_mode) &&
        PathHolds(("/proc/self/fd/" + std::to_string(fd)).c_str(), "SAVE_FLUSHES_FAIL_FILE")) {
        errno = EIO;
        return -1;
    }
    const int result = next(fd);
    if (result == 0) Log(directory ? "flush-directory " + PathOf(fd) : "flush-file");
    return result;
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = next(fromDirectory, from, toDirectory, to, flags);
    if (result == 0) Named(to);
    return result;
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    const int result = next(from, to);
    if (result == 0) Named(to);
    return result;
}
}
