// The only code that differs between Windows and POSIX: where the host
// executable is, the converter's path form of the platform's paths, opening
// files for reading, reading a settings file in text mode, how much stack
// the calling thread has left, the processors the process may keep busy,
// and the host's environment variables.
#ifndef XMLTOZTPJ_PLATFORM_PLATFORM_H
#define XMLTOZTPJ_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>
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

// A native path as the path of a file URI, before its escaping, and back:
// on Windows C:\a\b is /C:/a/b; on POSIX the path itself.
std::string UriPathOfNative(const std::string& native);
std::string NativeOfUriPath(const std::string& path);

// Whether the file system tells names apart by letter case: on POSIX, not
// on Windows.
bool NamesDifferByLetterCase();

// Why OpenRegularFile opened no file.
enum class OpenFailure {
    kNoFile,       // none that can be read: missing, not readable, not a regular file
    kNoResources,  // one is there, but it could not be opened now: out of memory or
                   // descriptors (EMFILE, ENFILE), an I/O error
};

// Opens the file at path (a native path) for reading in binary mode when it
// is a regular file; null otherwise (missing, not readable, a directory, a
// device, a pipe), since reading anything else could fail late, never end
// (/dev/zero) or wait for a writer for ever (a FIFO), with the reason in
// *failure when asked for. The open itself does not wait for a FIFO's
// writer, and the kind of file is judged on the file opened, not on an
// earlier look at its path, which another process could have swapped since.
std::FILE* OpenRegularFile(const char* path, OpenFailure* failure = nullptr);

// The size in bytes of an open file; nullopt, with errno set, when it cannot
// be had.
std::optional<std::uintmax_t> FileSize(std::FILE* file);

// The bytes of stack the calling thread has below its current frame, where
// the system tells (Linux and Windows); nullopt where it does not.
std::optional<std::size_t> StackLeft();

// The stack a level of a script's nesting takes in the deepest of the
// loader's recursions, TinyXML's parse, with room for builds whose frames
// are bigger: what the compiler of the platform makes of TinyXML's frames.
std::size_t StackPerScriptLevel();

// The processors the process may keep busy at once, at least 1: those it
// may run on (its CPU set or affinity mask), fewer where its control
// group's CPU quota allows fewer (Linux). Asked anew at each call, as a
// host may move the process to other processors at any time.
unsigned ProcessorsAvailable();

// Whether the process's address space or data size has a limit (RLIMIT_AS,
// RLIMIT_DATA; POSIX), asked anew at each call. Each thread the process
// starts then takes from what the limit leaves: its stack, and with glibc
// an allocator's heap of its own, 64 MiB of address space. Windows: false.
bool MemoryLimited();

// Whether the process's environment has the variable called name, and its
// value. On Windows this is the process's environment, which the host may
// set in any way (SetEnvironmentVariable, _putenv, at its start).
bool EnvironmentValue(const char* name, std::string& value);

// Sets the process's environment variable called name to value.
bool SetEnvironmentValue(const char* name, const std::string& value);

// A file opened for reading in text mode: a carriage return directly before
// a line feed belongs to the line end, and a Ctrl-Z byte ends the file. The
// text ends at the latest where the file ended when it was opened, so that
// a file that grows while it is read still ends.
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
    // Whether a file is there that could not be opened or read to its end
    // for want of resources, or by an I/O error (OpenFailure::kNoResources),
    // and the system's error number for it.
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    std::uintmax_t left_ = 0;  // of the file's size when it was opened, not yet read
    bool ended_ = false;
    int error_ = 0;
};

}  // namespace platform

#endif
