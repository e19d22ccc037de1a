#include "datamanager/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace ztdatamanager {

namespace {

// The file primitives of each platform, on native paths and descriptors.
#ifdef _WIN32

int OpenNew(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool FlushToDisk(int fd) { return _commit(fd) == 0; }
void StartWritingBack(int, std::size_t, std::size_t) {}
bool Close(int fd) { return _close(fd) == 0; }
void Remove(const std::string& path) { _unlink(path.c_str()); }
int ProcessId() { return _getpid(); }

bool MoveFileOver(const std::string& from, const std::string& to, std::string& reason) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = "Windows error " + std::to_string(GetLastError());
    return false;
}

#else

int OpenNew(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
bool FlushToDisk(int fd) { return fsync(fd) == 0; }

// Has the disk start on the bytes just written while the next ones are
// produced, so that the flush at the end waits for the last piece only. A
// hint: the flush makes sure of all of them either way.
void StartWritingBack(int fd, std::size_t offset, std::size_t size) {
#ifdef __linux__
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)size;
#endif
}
bool Close(int fd) { return close(fd) == 0; }
void Remove(const std::string& path) { unlink(path.c_str()); }
int ProcessId() { return getpid(); }

// Makes a rename that has happened last on the disk too. The file is in
// place whatever this gives, so its failure (out of memory included) is
// not a failure of the save.
void FlushDirectoryOf(const std::string& path) noexcept {
    try {
        const std::size_t slash = path.rfind('/');
        const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        fsync(fd);
        close(fd);
    } catch (const std::bad_alloc&) {
    }
}

bool MoveFileOver(const std::string& from, const std::string& to, std::string& reason) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        FlushDirectoryOf(to);
        return true;
    }
    reason = std::generic_category().message(errno);
    return false;
}

#endif

std::string LastReason() { return std::generic_category().message(errno); }

// A new file beside a destination, removed again unless it was renamed over it.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& destination) {
        static std::atomic<unsigned> serial{0};
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
            path_ = destination + "." + std::to_string(ProcessId()) + "." +
                    std::to_string(serial++) + ".tmp";
            fd_ = OpenNew(path_);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) reason_ = LastReason();
    }

    ~TemporaryFile() {
        if (fd_ >= 0) Close(fd_);
        if (created() && !renamed_) Remove(path_);
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ >= 0 || closed_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

    // Appends all of piece to the file.
    bool Write(std::string_view piece) {
        const char* data = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const long written = WriteSome(fd_, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                if (written == 0) errno = EIO;
                reason_ = LastReason();
                return false;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        StartWritingBack(fd_, size_, piece.size());
        size_ += piece.size();
        return true;
    }

    // Flushes what was written to the disk and closes the file.
    bool FlushAndClose() {
        const bool done = FlushToDisk(fd_);
        if (!done) reason_ = LastReason();
        const int fd = fd_;
        fd_ = -1;
        closed_ = true;
        if (!Close(fd) && done) {
            reason_ = LastReason();
            return false;
        }
        return done;
    }

    bool RenameOver(const std::string& destination) {
        renamed_ = MoveFileOver(path_, destination, reason_);
        return renamed_;
    }

private:
    std::string path_;
    std::string reason_;
    int fd_ = -1;
    std::size_t size_ = 0;  // written so far
    bool closed_ = false;
    bool renamed_ = false;
};

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const ContentSink&)>& produce,
                         std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    TemporaryFile file(path);
    if (!file.created()) {
        error = "cannot create a file beside it: " + file.reason();
        return false;
    }
    const bool written = produce([&file](std::string_view piece) { return file.Write(piece); });
    if (!written || !file.FlushAndClose()) {
        error = "cannot write \"" + file.path() + "\": " + file.reason();
        return false;
    }
    if (!file.RenameOver(path)) {
        error = "cannot put the new file in place: " + file.reason();
        return false;
    }
    return true;
}

}  // namespace ztdatamanager
