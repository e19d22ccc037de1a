// Windows files opened for reading: only files on a disk, in binary mode.
#include <windows.h>

#include <io.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

namespace {

// Whether fopen's error says that no file that can be read is at the path
// (a directory gives EACCES), rather than that it could not be opened now.
bool NoFileThere(int error) {
    return error == ENOENT || error == EACCES || error == EINVAL || error == ENAMETOOLONG;
}

}  // namespace

// Only a file on a disk: fopen also opens a console (CON), the null device
// (NUL), a serial line or a named pipe, without waiting; such a file is
// closed again. Opening a directory fails.
std::FILE* OpenRegularFile(const char* path, OpenFailure* failure) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        if (failure)
            *failure = NoFileThere(errno) ? OpenFailure::kNoFile : OpenFailure::kNoResources;
        return nullptr;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK) return file;
    std::fclose(file);
    if (failure) *failure = OpenFailure::kNoFile;
    return nullptr;
}

std::optional<std::uintmax_t> FileSize(std::FILE* file) {
    const long long size = _filelengthi64(_fileno(file));
    if (size < 0) return std::nullopt;
    return static_cast<std::uintmax_t>(size);
}

}  // namespace platform
