// Windows text files: converter paths are the platform's own, and the C
// runtime's text mode turns CR LF into LF and ends the file at a Ctrl-Z byte.
#include <windows.h>

#include <io.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Opens path in mode when it is a file on a disk. fopen also opens a console
// (CON), the null device (NUL), a serial line or a named pipe, without
// waiting; such a file is closed again. Opening a directory fails.
std::FILE* OpenDiskFile(const char* path, const char* mode) {
    std::FILE* file = std::fopen(path, mode);
    if (!file) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK) return file;
    std::fclose(file);
    return nullptr;
}

}  // namespace

std::FILE* OpenRegularFile(const char* path) { return OpenDiskFile(path, "rb"); }

TextFile::TextFile(const char* path) : file_(OpenDiskFile(path, "rt")) {}

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

int TextFile::ReadChar() { return getc(file_); }

}  // namespace platform
