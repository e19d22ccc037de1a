#include "platform/file_system.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <new>
#include <utility>

namespace platform {

namespace {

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

#ifdef O_TMPFILE
// The name through which a file without a name can be given one.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
#endif

// What an open file that is not a regular file is, for the reader's message.
const char* OpenedKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FindSaveDestination(const std::string& path, SaveDestination& destination) {
    std::string target = path;
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0) {
            if (errno != ENOENT) return "cannot look at " + Quoted(target) + ": " + LastCause();
            destination = {target, false};
            return {};
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!S_ISREG(status.st_mode)) return NotRegular(target, KindOf(status.st_mode));
            destination = {target, true, status.st_uid, status.st_gid, status.st_mode};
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

std::string SaveDirectoryProblem(const std::string& directory) {
    if (faccessat(AT_FDCWD, OpenableDirectory(directory).c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    return CannotCreateIn(directory);
}

static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 16, "a signal mask fits");

SaveSignalsHeld::SaveSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, new (previous_) sigset_t);
}
SaveSignalsHeld::~SaveSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<sigset_t*>(previous_)), nullptr);
}

int OpenExclusive(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Where the file system has files without a name and /proc can name them later.
int OpenUnnamed(const std::string& directory) {
#ifdef O_TMPFILE
    const int fd =
        open(OpenableDirectory(directory).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (lstat(DescriptorPath(fd).c_str(), &status) == 0) return fd;
    close(fd);
#else
    (void)directory;
#endif
    return -1;
}

bool LinkUnnamed(int fd, const std::string& path) {
#ifdef O_TMPFILE
    return linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, path.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
#else
    (void)fd, (void)path;
    return false;
#endif
}

bool KeepOwnerAndMode(int fd, const SaveDestination& destination) {
    if (!destination.exists) return true;
    const auto owner = static_cast<uid_t>(destination.owner);
    const auto group = static_cast<gid_t>(destination.group);
    if (fchown(fd, owner, group) != 0) {
        // Not permitted: the file stays the process's own, in the old group
        // where the process is one of its members.
        [[maybe_unused]] const int kept = fchown(fd, static_cast<uid_t>(-1), group);
    }
    return fchmod(fd, static_cast<mode_t>(destination.mode & 07777)) == 0;
}

namespace {

// The kernel sizes the page cache's pieces for a file by the write that
// fills them: a write of 1 MiB takes them in blocks of up to 1 MiB, from the
// large free blocks. Where a virtual machine's host has taken back the
// memory behind those (a balloon's free page reporting), each 4 KiB of them
// faults on the host when the kernel zeroes it: 91 MB written in 1 MiB
// writes took 0.15 to 0.28 s there, in 64 KiB writes 0.03 s. Where the
// memory is there, 1 MiB writes are the cheaper (0.02 s), so writes stay
// whole until one of them is slow, and take 64 KiB at a time from then on.
constexpr std::size_t kSmallWrite = 64 << 10;
// Judged on writes of at least kJudgedWrite: slow past kSlowWritePerMiB of
// the thread's processor time for each MiB (some 0.25 ms where the memory
// is there, 1.6 to 3 ms where the host took it back).
constexpr std::size_t kJudgedWrite = 256 << 10;
constexpr std::chrono::microseconds kSlowWritePerMiB{1000};
std::atomic<bool> smallWrites{false};

// The processor time this thread has taken: a wait for the processor while
// others run is not counted, the host's faults are.
std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

long WriteSome(int fd, const char* data, std::size_t size) {
    if (smallWrites.load(std::memory_order_relaxed))
        return write(fd, data, std::min(size, kSmallWrite));
    if (size < kJudgedWrite) return write(fd, data, size);
    const std::chrono::nanoseconds before = ThreadTime();
    const long written = write(fd, data, size);
    if (written >= static_cast<long>(kJudgedWrite) &&
        (ThreadTime() - before) * (1 << 20) > kSlowWritePerMiB * written)
        smallWrites.store(true, std::memory_order_relaxed);
    return written;
}
bool FlushToDisk(int fd) { return fsync(fd) == 0; }

// The flush at the end then waits for the last piece only. A hint: the
// flush makes sure of all of them either way.
void StartWritingBack(int fd, std::size_t offset, std::size_t size) {
#ifdef __linux__
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)size;
#endif
}
bool CloseFile(int fd) { return close(fd) == 0; }
void RemoveFile(const char* path) { unlink(path); }
int ProcessId() { return getpid(); }

// The file is in place whatever this gives, so its failure (out of memory
// included) is not a failure of the save.
void FlushDirectory(const std::string& directory) noexcept {
    try {
        const int fd =
            open(OpenableDirectory(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        fsync(fd);
        close(fd);
    } catch (const std::bad_alloc&) {
    }
}

void FlushDirectoryOf(const std::string& path) noexcept {
    try {
        FlushDirectory(DirectoryOf(path));
    } catch (const std::bad_alloc&) {
    }
}

bool MoveOver(const std::string& from, const std::string& to, std::string& cause) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    cause = LastCause();
    return false;
}

// Without blocking: opening a FIFO that has no writer would wait for one.
int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

long ReadSome(int fd, char* into, std::size_t count) {
    ssize_t got;
    do got = read(fd, into, count);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool SeekToStart(int fd) { return lseek(fd, 0, SEEK_SET) == 0; }

bool LookAtOpened(int fd, OpenedFile& file) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    file.regular = S_ISREG(status.st_mode);
    file.kind = file.regular ? "" : OpenedKindOf(status.st_mode);
    file.size = static_cast<uint64_t>(status.st_size);
    return true;
}

int CreateStagingFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

#ifdef __linux__
int OpenUnnamedStagingFile(const std::string& directory) {
#  ifdef O_TMPFILE
    return open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#  else
    (void)directory;
    return -1;
#  endif
}
bool UnnamedFilesReopen() { return true; }
std::string ReopeningPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
#else
int OpenUnnamedStagingFile(const std::string&) { return -1; }
bool UnnamedFilesReopen() { return false; }
std::string ReopeningPath(int) { return {}; }
#endif

int CreateTemporaryFile(std::string& pattern, std::size_t suffixLength) {
    return mkstemps(pattern.data(), static_cast<int>(suffixLength));
}

void GiveModeOf(const std::string& model, const std::string& path) {
    struct stat status {};
    mode_t mode = 0;
    if (stat(model.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    chmod(path.c_str(), mode);
}

void SetBinaryMode(int) {}

}  // namespace platform
