// Windows text files: paths are the platform's own, and the C runtime's text
// mode turns CR LF into LF and ends the file at a Ctrl-Z byte.
#include "platform/platform.h"

namespace platform {

bool NativePath(const char* path, std::string& native) {
    native = path;
    return true;
}

TextFile::TextFile(const char* path) : file_(std::fopen(path, "rt")) {}

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

int TextFile::ReadChar() { return getc(file_); }

}  // namespace platform
