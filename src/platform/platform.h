// The only code that differs between Windows and POSIX: where the host
// executable is, the converter's path form of the platform's paths, opening
// files for reading, reading a settings file in text mode, how much stack
// the calling thread has left, and the host's environment variables.
#ifndef XMLTOZTPJ_PLATFORM_PLATFORM_H
#define XMLTOZTPJ_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes the full path of the host process's executable into buffer, in the
// converter's path form (on POSIX drive Z: stands for the root, so
// /opt/app/bin/host is Z:\opt\app\bin\host). Returns false when the path
// cannot be had or does not fit in capacity characters with its terminator.
bool GetHostExecutablePath(char* buffer, std::size_t capacity);

// Writes the converter's form of an absolute native path into buffer. On
// Z:\a\b. False when the path is not absolute (POSIX) or does not fit
// Z:\\a\\b. False when the path is not absolute (POSIX) or does not fit
// in capacity characters with its terminator.
bool ConverterPath(std::string_view native, char* buffer, std::size_t capacity);

// Maps a converter path to the platform's own. On Windows it is the path
// itself. On POSIX, Z:\a\b.ini is /a/b.ini, a path without a drive has its
// backslashes turned into slashes, and a path on another drive has no native
// form (false).
bool NativePath(const char* path, std::string& native);

// Opens the file at path (a native path) for reading in binary mode when it
// is a regular file; null otherwise (missing, not readable, a directory, a
// device, a pipe), since reading anything else could fail late, never end
// (/dev/zero) or wait for a writer for ever (a FIFO). The open itself does
// not wait for a FIFO's writer, and the kind of file is judged on the file
// opened, not on an earlier look at its path, which another process could
// have swapped since.
std::FILE* OpenRegularFile(const char* path);

// The bytes of stack the calling thread has below its current frame, where
// the system tells (Linux and Windows); nullopt where it does not.
std::optional<std::size_t> StackLeft();

// Whether the process's environment has the variable called name, and its
// value. On Windows this is the process's environment, which the host may
// set in any way (SetEnvironmentVariable, _putenv, at its start).
bool EnvironmentValue(const char* name, std::string& value);

// A file opened for reading in text mode: a carriage return directly before
// a line feed belongs to the line end, and a Ctrl-Z byte ends the file.
class TextFile {
public:
    // Opens a file named by a converter path (see NativePath) when it is a
    // regular file (see OpenRegularFile).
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
