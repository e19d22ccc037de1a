#include "datamanager/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#  include <io.h>
#  include <process.h>
#  include <windows.h>
#else
#  include <unistd.h>

#  include <csignal>
#  include <cstdio>
#endif

namespace ztdatamanager {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
std::string LastCause() { return std::generic_category().message(errno); }

// The directory part of a path, with its final separator; "" for a bare name.
std::string DirectoryOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.rfind('/');
#endif
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string NameOf(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

// A directory as the system's calls take it.
std::string OpenableDirectory(const std::string& directory) {
    return directory.empty() ? std::string(".") : directory;
}

std::string NotRegular(const std::string& path, const char* kind) {
    return Quoted(path) + " is " + kind +
           ", not a regular file; a save replaces regular files only";
}

// The file a save writes: what its path names once symbolic links are followed.
struct Destination {
    std::string path;
    bool exists = false;
#ifndef _WIN32
    struct stat status {};  // when it exists
#endif
};

// The paths of the named temporary files that exist now, for a signal
// handler to remove. Fixed slots, so that the handler needs neither a lock
// nor memory; a save that finds no free slot is not tracked.
struct TrackedFile {
    std::atomic<bool> taken{false};
    std::atomic<bool> named{false};
    char path[4096];
};
TrackedFile trackedFiles[16];

class TrackedName {
public:
    TrackedName() = default;
    TrackedName(const TrackedName&) = delete;
    TrackedName& operator=(const TrackedName&) = delete;
    ~TrackedName() { Untrack(); }

    void Track(const std::string& path) {
        if (path.size() >= sizeof(TrackedFile::path)) return;
        for (TrackedFile& file : trackedFiles) {
            bool expected = false;
            if (!file.taken.compare_exchange_strong(expected, true)) continue;
            std::memcpy(file.path, path.c_str(), path.size() + 1);
            file.named.store(true);
            slot_ = &file;
            return;
        }
    }

    void Untrack() {
        if (!slot_) return;
        slot_->named.store(false);
        slot_->taken.store(false);
        slot_ = nullptr;
    }

private:
    TrackedFile* slot_ = nullptr;
};

// The file primitives of each platform, on native paths and descriptors.
#ifdef _WIN32

std::string WindowsCause(DWORD code) {
    char text[512];
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r' || text[size - 1] == '.'))
        --size;
    if (size == 0) return "Windows error " + std::to_string(code);
    return std::string(text, size);
}

// Windows has no links to follow here: a path names the file it names.
std::string FindDestination(const std::string& path, Destination& destination) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return NotRegular(path, "a directory");
    const HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    destination = {path, attributes != INVALID_FILE_ATTRIBUTES};
    if (handle == INVALID_HANDLE_VALUE) return {};
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type == FILE_TYPE_DISK) return {};
    return NotRegular(path, type == FILE_TYPE_PIPE ? "a pipe" : "a device");
}

std::string DirectoryProblem(const std::string& directory) {
    if (_access(OpenableDirectory(directory).c_str(), 2) == 0) return {};
    return "cannot create a file in " + Quoted(OpenableDirectory(directory)) + ": " + LastCause();
}

class SignalsHeld {
public:
    SignalsHeld() {}  // Windows ends a program on Ctrl-C from another thread
};

int OpenExclusive(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int OpenUnnamed(const std::string&) { return -1; }
bool LinkUnnamed(int, const std::string&) { return false; }
bool KeepOwnerAndMode(int, const Destination&) { return true; }
void FlushDirectoryOf(const std::string&) {}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool FlushToDisk(int fd) { return _commit(fd) == 0; }
void StartWritingBack(int, std::size_t, std::size_t) {}
bool Close(int fd) { return _close(fd) == 0; }
void Remove(const char* path) { _unlink(path); }
int ProcessId() { return _getpid(); }

bool MoveOver(const std::string& from, const std::string& to, std::string& cause) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    cause = WindowsCause(GetLastError());
    return false;
}

#else

constexpr int kMostLinksFollowed = 40;  // as the kernel follows at most

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Where the symbolic link at path points, taken from the link's directory.
bool ReadLink(const std::string& path, std::string& target) {
    char buffer[4096];
    const ssize_t size = readlink(path.c_str(), buffer, sizeof buffer);
    if (size < 0) return false;
    if (static_cast<std::size_t>(size) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.assign(buffer, static_cast<std::size_t>(size));
    if (target[0] != '/') target = DirectoryOf(path) + target;
    return true;
}

std::string FindDestination(const std::string& path, Destination& destination) {
    std::string target = path;
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0) {
            if (errno != ENOENT) return "cannot look at " + Quoted(target) + ": " + LastCause();
            destination = {target, false, {}};
            return {};
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!S_ISREG(status.st_mode)) return NotRegular(target, KindOf(status.st_mode));
            destination = {target, true, status};
            return {};
        }
        if (followed == kMostLinksFollowed) {
            errno = ELOOP;
            return "cannot follow " + Quoted(path) + ": " + LastCause();
        }
        std::string next;
        if (!ReadLink(target, next))
            return "cannot follow the link " + Quoted(target) + ": " + LastCause();
        target = std::move(next);
    }
}

std::string DirectoryProblem(const std::string& directory) {
    if (faccessat(AT_FDCWD, OpenableDirectory(directory).c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    return "cannot create a file in " + Quoted(OpenableDirectory(directory)) + ": " + LastCause();
}

// Holds back the signals on which our commands remove temporary files, so
// that a name is never made without being tracked.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

int OpenExclusive(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

#  ifdef O_TMPFILE
// The name through which a file without a name can be given one.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A new file without a name in directory, where the file system has them
// and /proc can name them later; -1 otherwise.
int OpenUnnamed(const std::string& directory) {
    const int fd =
        open(OpenableDirectory(directory).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (lstat(DescriptorPath(fd).c_str(), &status) == 0) return fd;
    close(fd);
    return -1;
}

bool LinkUnnamed(int fd, const std::string& path) {
    return linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, path.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
}
#  else
int OpenUnnamed(const std::string&) { return -1; }
bool LinkUnnamed(int, const std::string&) { return false; }
#  endif

// Gives the new file the owner (where the process may) and the permission
// bits of the file it replaces.
bool KeepOwnerAndMode(int fd, const Destination& destination) {
    if (!destination.exists) return true;
    const struct stat& old = destination.status;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not permitted: the file stays the process's own, in the old group
        // where the process is one of its members.
        [[maybe_unused]] const int kept = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    return fchmod(fd, old.st_mode & 07777) == 0;
}

long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
bool FlushToDisk(int fd) { return fsync(fd) == 0; }

// Has the disk start on the bytes just written while the next ones are
// produced, so that the flush at the end waits for the last piece only. A
// hint: the flush makes sure of all of them either way.
void StartWritingBack(int fd, std::size_t offset, std::size_t size) {
#  ifdef __linux__
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#  else
    (void)fd, (void)offset, (void)size;
#  endif
}
bool Close(int fd) { return close(fd) == 0; }
void Remove(const char* path) { unlink(path); }
int ProcessId() { return getpid(); }

// Makes a name that was given last on the disk too. The file is in place
// whatever this gives, so its failure (out of memory included) is not a
// failure of the save.
void FlushDirectoryOf(const std::string& path) noexcept {
    try {
        const int fd =
            open(OpenableDirectory(DirectoryOf(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        fsync(fd);
        close(fd);
    } catch (const std::bad_alloc&) {
    }
}

bool MoveOver(const std::string& from, const std::string& to, std::string& cause) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        FlushDirectoryOf(to);
        return true;
    }
    cause = LastCause();
    return false;
}

#endif

// Writes all of piece to fd from where it stands; false with errno set when
// a write fails.
bool WriteAll(int fd, std::string_view piece) {
    const char* data = piece.data();
    std::size_t left = piece.size();
    while (left > 0) {
        const long written = WriteSome(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// File names are at most 255 bytes on the common file systems: a temporary
// name keeps as much of the destination's name as fits beside its tag.
constexpr std::size_t kNameLimit = 255;
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kTagLength = 9;  // '.' and eight hex digits

// A name of its own for a temporary file beside destination: the
// destination's name and a random tag, so that files left by another
// process (even one with the same process id) never stand in the way.
std::string TemporaryName(const std::string& destination) {
    thread_local std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::random_device{}() ^ static_cast<unsigned>(ProcessId()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    static const char kHex[] = "0123456789abcdef";
    std::string tag = ".";
    for (unsigned bits = random(), digit = 0; digit < kTagLength - 1; ++digit, bits >>= 4)
        tag += kHex[bits & 15];
    const std::size_t kept = kNameLimit - kTagLength - (sizeof kTemporarySuffix - 1);
    return DirectoryOf(destination) + NameOf(destination).substr(0, kept) + tag + kTemporarySuffix;
}

// The new contents of a destination: a file without a name until it is
// complete where the system has them, a temporary name beside the
// destination otherwise. Gone again unless it was put in place.
class NewFile {
public:
    explicit NewFile(const Destination& destination) : destination_(destination) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    ~NewFile() {
        if (fd_ >= 0) Close(fd_);
        if (!temporaryName_.empty()) Remove(temporaryName_.c_str());
    }

    const std::string& reason() const { return reason_; }

    bool Open() {
        fd_ = OpenUnnamed(DirectoryOf(destination_.path));
        if (fd_ >= 0) return true;
        if (NameTemporarily([this](const std::string& name) {
                fd_ = OpenExclusive(name);
                return fd_ >= 0;
            }))
            return true;
        reason_ = "cannot create a file in " +
                  Quoted(OpenableDirectory(DirectoryOf(destination_.path))) + ": " + LastCause();
        return false;
    }

    // Appends all of piece to the file.
    bool Write(std::string_view piece) {
        if (!WriteAll(fd_, piece)) return Failed("cannot write the new file");
        StartWritingBack(fd_, size_, piece.size());
        size_ += piece.size();
        return true;
    }

    // Gives the file the old one's owner and mode and flushes it to the disk.
    bool Finish() {
        if (!KeepOwnerAndMode(fd_, destination_))
            return Failed("cannot give the new file the permissions of " +
                          Quoted(destination_.path));
        if (!FlushToDisk(fd_)) return Failed("cannot write the new file");
        return true;
    }

    // Puts the file in the destination's place, if that is still a file a
    // save may replace.
    bool PutInPlace() {
        Destination now;
        if (const std::string problem = FindDestination(destination_.path, now); !problem.empty()) {
            reason_ = problem;
            return false;
        }
        if (now.path != destination_.path) {
            reason_ = Quoted(destination_.path) + " was replaced by a link during the save";
            return false;
        }
        if (temporaryName_.empty() && !now.exists && LinkUnnamed(fd_, destination_.path)) {
            FlushDirectoryOf(destination_.path);
            return CloseFile();
        }
        if (temporaryName_.empty() &&
            !NameTemporarily([this](const std::string& name) { return LinkUnnamed(fd_, name); }))
            return Failed("cannot name the new file");
        if (!CloseFile()) return false;
        std::string cause;
        if (!MoveOver(temporaryName_, destination_.path, cause)) {
            reason_ =
                "cannot put the new file in place of " + Quoted(destination_.path) + ": " + cause;
            return false;
        }
        temporaryName_.clear();
        tracked_.Untrack();
        return true;
    }

private:
    bool Failed(const std::string& what) {
        reason_ = what + ": " + LastCause();
        return false;
    }

    bool CloseFile() {
        const int fd = fd_;
        fd_ = -1;
        return Close(fd) || Failed("cannot write the new file");
    }

    // Makes a file under a temporary name with make, which fails with
    // EEXIST when the name is taken; the name is tracked from the moment it
    // exists. False with errno set when no name could be made.
    template <typename Make>
    bool NameTemporarily(Make make) {
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string name = TemporaryName(destination_.path);
            const SignalsHeld held;
            if (make(name)) {
                temporaryName_ = std::move(name);  // allocates nothing: the name is never lost
                tracked_.Track(temporaryName_);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    const Destination& destination_;
    std::string temporaryName_;  // while the file has one that must go
    TrackedName tracked_;
    std::string reason_;
    int fd_ = -1;
    std::size_t size_ = 0;  // written so far
};

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const ContentSink&)>& produce,
                         std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    Destination destination;
    error = FindDestination(path, destination);
    if (!error.empty()) return false;
    NewFile file(destination);
    if (!file.Open()) {
        error = file.reason();
        return false;
    }
    const bool written = produce([&file](std::string_view piece) { return file.Write(piece); });
    if (!written || !file.Finish() || !file.PutInPlace()) {
        error = file.reason().empty() ? "the contents could not be made" : file.reason();
        return false;
    }
    return true;
}

bool WriteContentsTo(int fd, const std::function<bool(const ContentSink&)>& produce,
                     std::string& error) {
    int cause = 0;
    const bool written = produce([fd, &cause](std::string_view piece) {
        if (WriteAll(fd, piece)) return true;
        cause = errno;
        return false;
    });
    if (written) return true;
    error = cause == 0 ? "the contents could not be made" : std::generic_category().message(cause);
    return false;
}

std::string ReplaceProblem(const std::string& path) {
    if (path.empty()) return "no file name given";
    Destination destination;
    const std::string problem = FindDestination(path, destination);
    return problem.empty() ? DirectoryProblem(DirectoryOf(destination.path)) : problem;
}

bool ReadReplacedStart(const std::string& path, std::size_t count, bool& exists, std::string& start,
                       std::string& error) {
    Destination destination;
    error = FindDestination(path, destination);
    exists = destination.exists;
    start.clear();
    if (!error.empty() || !exists) return error.empty();
#ifdef _WIN32
    const int fd = _open(destination.path.c_str(), _O_RDONLY | _O_BINARY);
#else
    // Without blocking, should a FIFO have taken the file's place since.
    const int fd = open(destination.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (fd < 0) {
        error = "cannot read " + Quoted(destination.path) + ": " + LastCause();
        return false;
    }
    start.resize(count);
    std::size_t got = 0;
    while (got < count) {
#ifdef _WIN32
        const long read = _read(fd, &start[got], static_cast<unsigned>(count - got));
#else
        const long read = ::read(fd, &start[got], count - got);
#endif
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) error = "cannot read " + Quoted(destination.path) + ": " + LastCause();
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
    }
    Close(fd);
    start.resize(got);
    return error.empty();
}

void RemoveTemporaryFiles() noexcept {
    for (TrackedFile& file : trackedFiles)
        if (file.named.load()) Remove(file.path);
}

}  // namespace ztdatamanager
