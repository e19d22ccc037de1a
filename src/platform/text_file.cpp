// Files read in text mode, alike on every system: Windows C runtime's text
// mode done by hand on a binary stream, so that what is read is bounded by
// the bytes the file had when it was opened, wherever its line ends are.
#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr char kCtrlZ = 26;

#ifdef _WIN32
int NextByte(std::FILE* file) { return _getc_nolock(file); }
#else
int NextByte(std::FILE* file) { return getc_unlocked(file); }
#endif

}  // namespace

TextFile::TextFile(const char* path) {
    std::string native;
    if (!NativePath(path, native)) return;
    OpenFailure failure = OpenFailure::kNoFile;
    file_ = OpenRegularFile(native.c_str(), &failure);
    if (!file_) {
        if (failure == OpenFailure::kNoResources) error_ = errno ? errno : EIO;
        return;
    }
    if (const std::optional<std::uintmax_t> size = FileSize(file_)) {
        left_ = *size;
    } else {
        error_ = errno ? errno : EIO;
        ended_ = true;
    }
}

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

int TextFile::ReadChar() {
    if (ended_) return EOF;
    const int c = left_ == 0 ? EOF : NextByte(file_);
    if (c != EOF) --left_;
    if (c == '\r' && left_ > 0) {
        const int next = NextByte(file_);
        if (next == '\n') {
            --left_;
            return '\n';
        }
        if (next != EOF) ungetc(next, file_);
    }
    if (c == kCtrlZ || c == EOF) {
        if (c == EOF && std::ferror(file_)) error_ = errno ? errno : EIO;
        ended_ = true;
        return EOF;
    }
    return c;
}

}  // namespace platform
