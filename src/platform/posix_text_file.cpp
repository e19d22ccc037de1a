// POSIX text files. Paths are converter paths, drive Z: being the root; the
// Windows C runtime's text mode is done here by hand.
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr char kCtrlZ = 26;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool NativePath(const char* path, std::string& native) {
    const char* rest = path;
    if (IsDriveLetter(path[0]) && path[1] == ':') {
        if (path[0] != 'Z' && path[0] != 'z') return false;
        rest = path + 2;
        native = "/";
        if (*rest == '\\' || *rest == '/') ++rest;
    } else {
        native.clear();
    }
    for (; *rest; ++rest) native += *rest == '\\' ? '/' : *rest;
    return true;
}

TextFile::TextFile(const char* path) : file_(nullptr) {
    std::string native;
    if (NativePath(path, native)) file_ = std::fopen(native.c_str(), "rb");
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
