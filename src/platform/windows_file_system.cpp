/*
 * Carries out the file steps of saving, reading and making temporary files on Windows, through C
 * runtime descriptors and a few Win32 calls. Functions that return a descriptor give -1 on
 * failure, and those that return a problem as text give an empty string when there is none. Steps
 * without a counterpart here are stubs: unnamed files report that they are unavailable, while
 * keeping the owner and flushing a directory do nothing.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string_view>

namespace platform {

namespace {

std::string WindowsCause(DWORD code) {
    char text[512];
    // System messages may hold inserts such as %1; no arguments are passed for them, so they must
    // be ignored.
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
    // Takes off the message's own ending: "Access is denied." and its line end become "Access is
    // denied".
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r' || text[size - 1] == '.'))
        --size;
    if (size == 0) return "Windows error " + std::to_string(code);
    return std::string(text, size);
}

// What an open file that is not a regular file is, for the reader's message.
const char* OpenedKindOf(unsigned mode) {
    // The type bits form one value, not separate flags, so they are masked and compared for
    // equality.
    if ((mode & S_IFMT) == S_IFDIR) return "a directory";
    if ((mode & S_IFMT) == S_IFCHR) return "a device";
#ifdef S_IFIFO
    if ((mode & S_IFMT) == S_IFIFO) return "a FIFO (a named pipe)";
#endif
#ifdef S_IFBLK
    if ((mode & S_IFMT) == S_IFBLK) return "a device";
#endif
#ifdef S_IFSOCK
    if ((mode & S_IFMT) == S_IFSOCK) return "a socket";
#endif
    return "not a regular file";
}

}  // namespace

// The separator stays on the result: "C:\out\a.xml" gives "C:\out\", and "C:a.xml" gives "C:", the
// current directory of that drive. A bare name gives an empty string.
std::string DirectoryOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Windows has no links to follow here: a path names the file it names.
std::string FindSaveDestination(const std::string& path, SaveDestination& destination) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Directories are caught here because CreateFileA below, without backup semantics, fails on
    // them, and a failed open counts as no problem.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return NotRegular(path, "a directory");
    // Opened with no access rights and full sharing, just to ask for its type; OPEN_EXISTING keeps
    // the question from creating a file.
    const HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // Filled in before the type is known, so it is set even when a pipe or a device is then
    // refused.
    destination = {path, attributes != INVALID_FILE_ATTRIBUTES};
    if (handle == INVALID_HANDLE_VALUE) return {};
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type == FILE_TYPE_DISK) return {};
    return NotRegular(path, type == FILE_TYPE_PIPE ? "a pipe" : "a device");
}

std::string SaveDirectoryProblem(const std::string& directory) {
    if (_access(OpenableDirectory(directory).c_str(), 2) == 0) return {};
    return CannotCreateIn(directory);
}

// Windows ends a program on Ctrl-C from another thread: nothing to hold.
SaveSignalsHeld::SaveSignalsHeld() : previous_{} {}
SaveSignalsHeld::~SaveSignalsHeld() {}

// _O_EXCL makes the open fail if the name is taken, so an existing file is never overwritten;
// _O_BINARY keeps "\n" from becoming "\r\n".
int OpenExclusive(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int OpenUnnamed(const std::string&) { return -1; }
bool LinkUnnamed(int, const std::string&) { return false; }
bool KeepOwnerAndMode(int, const SaveDestination&) { return true; }
void FlushDirectoryOf(const std::string&) noexcept {}
void FlushDirectory(const std::string&) noexcept {}
// _write takes an unsigned count and returns an int, so one call is held to 1 GiB. It may write
// less than size; the caller has to go on from the count returned.
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool FlushToDisk(int fd) { return _commit(fd) == 0; }
void StartWritingBack(int, std::size_t, std::size_t) {}
bool CloseFile(int fd) { return _close(fd) == 0; }
void RemoveFile(const char* path) { _unlink(path); }
int ProcessId() { return _getpid(); }

bool MoveOver(const std::string& from, const std::string& to, std::string& cause) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than turning into a
    // copy. Write-through makes the call return only once the move is on the disk.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    cause = WindowsCause(GetLastError());
    return false;
}

int OpenForReading(const std::string& path) { return _open(path.c_str(), _O_RDONLY | _O_BINARY); }

long ReadSome(int fd, char* into, std::size_t count) {
    constexpr std::size_t kLargestRead = 1u << 30;
    return _read(fd, into, static_cast<unsigned>(count < kLargestRead ? count : kLargestRead));
}

bool SeekToStart(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }

// Leaves file untouched when the status cannot be read; kind is empty for a regular file.
bool LookAtOpened(int fd, OpenedFile& file) {
    struct _stati64 status {};
    if (_fstati64(fd, &status) != 0) return false;
    file.regular = (status.st_mode & S_IFMT) == S_IFREG;
    file.kind = file.regular ? "" : OpenedKindOf(status.st_mode);
    file.size = static_cast<uint64_t>(status.st_size);
    return true;
}

// Unlike OpenExclusive, the descriptor can also be read, so what was staged can be read back
// through it.
int CreateStagingFile(const std::string& path) {
    return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int OpenUnnamedStagingFile(const std::string&) { return -1; }
bool UnnamedFilesReopen() { return false; }
std::string ReopeningPath(int) { return {}; }

int CreateTemporaryFile(std::string& pattern, std::size_t suffixLength) {
    constexpr std::string_view kFilled = "XXXXXX";
    constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The size is tested first, since the subtraction after it would wrap around for a pattern
    // that is too short.
    if (pattern.size() < suffixLength + kFilled.size() ||
        pattern.compare(pattern.size() - suffixLength - kFilled.size(), kFilled.size(), kFilled) !=
            0) {
        errno = EINVAL;
        return -1;
    }
    // For "outXXXXXX.xml" with a suffix of 4, at is 13 - 4 - 6 = 3, the first X.
    const std::size_t at = pattern.size() - suffixLength - kFilled.size();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // sizeof counts the terminating zero, hence the - 1: 36 characters to choose from. Later
        // attempts overwrite the same six places.
        for (std::size_t i = 0; i < kFilled.size(); ++i)
            pattern[at + i] = kCharacters[random() % (sizeof kCharacters - 1)];
        const int fd = CreateStagingFile(pattern);
        // Only a name already taken is worth another try; other errors return at once. After 100
        // taken names the result is -1, with errno still EEXIST.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A file's permissions on Windows are its read-only attribute alone, which
// a file made to replace another does not take.
void GiveModeOf(const std::string&, const std::string&) {}

void SetBinaryMode(int fd) { _setmode(fd, _O_BINARY); }

}  // namespace platform
