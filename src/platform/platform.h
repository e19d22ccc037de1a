// The only code that differs between Windows and POSIX: where the host
// executable is, and reading a settings file in text mode.
#ifndef XMLTOZTPJ_PLATFORM_PLATFORM_H
#define XMLTOZTPJ_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// Writes the full path of the host process's executable into buffer, in the
// converter's path form (on POSIX drive Z: stands for the root, so
// /opt/app/bin/host is Z:\opt\app\bin\host). Returns false when the path
// cannot be had or does not fit in capacity characters with its terminator.
bool GetHostExecutablePath(char* buffer, std::size_t capacity);

// Maps a converter path to the platform's own. On Windows it is the path
// itself. On POSIX, Z:\a\b.ini is /a/b.ini, a path without a drive has its
// backslashes turned into slashes, and a path on another drive has no native
// form (false).
bool NativePath(const char* path, std::string& native);

// A file opened for reading in text mode: a carriage return directly before
// a line feed belongs to the line end, and a Ctrl-Z byte ends the file.
class TextFile {
public:
    // Opens a file named by a converter path (see NativePath).
    explicit TextFile(const char* path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The next character of the text, or EOF at its end or on a read error.
    int ReadChar();

private:
    std::FILE* file_;
    bool ended_ = false;
};

}  // namespace platform

#endif
