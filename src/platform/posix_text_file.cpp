// POSIX text files, named by converter paths (see posix_paths.cpp); the
// Windows C runtime's text mode is done here by hand.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

// Without O_NONBLOCK, opening a FIFO waits until a writer opens it; a
// regular file reads the same with the flag or without, and it is cleared
// all the same so that the stream is the one fopen would give.
std::FILE* OpenRegularFile(const char* path) {
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info;
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && flags != -1 &&
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = fdopen(descriptor, "rb");
    if (!file) close(descriptor);
    return file;
}

TextFile::TextFile(const char* path) : file_(nullptr) {
    std::string native;
    if (NativePath(path, native)) file_ = OpenRegularFile(native.c_str());
}

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

int TextFile::ReadChar() {
    if (ended_) return EOF;
    int c = getc_unlocked(file_);
    if (c == '\r') {
        const int next = getc_unlocked(file_);
        if (next == '\n') return '\n';
        if (next != EOF) ungetc(next, file_);
    } else if (c == kCtrlZ || c == EOF) {
        ended_ = true;
        return EOF;
    }
    return c;
}

}  // namespace platform
