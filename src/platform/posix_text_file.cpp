// POSIX files opened for reading: only regular ones, without waiting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

namespace {

// Whether open's error says that no file that can be read is at the path,
// rather than that the system could not open one now.
bool NoFileThere(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
        case EACCES:
        case EPERM:
        case ENXIO:
        case ENODEV:
        case EISDIR: return true;
        default: return false;
    }
}

// The file's stream for a regular file opened as descriptor, closed otherwise.
std::FILE* RegularFileStream(int descriptor, OpenFailure& failure) {
    struct stat info;
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    if (fstat(descriptor, &info) != 0 || flags == -1)
        failure = OpenFailure::kNoResources;
    else if (!S_ISREG(info.st_mode))
        failure = OpenFailure::kNoFile;
    else if (fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
             !(file = fdopen(descriptor, "rb")))
        failure = OpenFailure::kNoResources;
    if (!file) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

}  // namespace

// Without O_NONBLOCK, opening a FIFO waits until a writer opens it; a
// regular file reads the same with the flag or without, and it is cleared
// all the same so that the stream is the one fopen would give.
std::FILE* OpenRegularFile(const char* path, OpenFailure* failure) {
    OpenFailure why = OpenFailure::kNoFile;
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    std::FILE* file = nullptr;
    if (descriptor < 0)
        why = NoFileThere(errno) ? OpenFailure::kNoFile : OpenFailure::kNoResources;
    else
        file = RegularFileStream(descriptor, why);
    if (!file && failure) *failure = why;
    return file;
}

std::optional<std::uintmax_t> FileSize(std::FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

}  // namespace platform
