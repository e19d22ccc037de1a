#include "datamanager/storage/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "datamanager/storage/thread_state.h"
#include "platform/file_system.h"

namespace ztdatamanager {

namespace {

using platform::DirectoryOf;
using platform::LastCause;
using platform::Quoted;
using platform::SaveDestination;

std::string NameOf(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

// Makes the name just given to the file at path durable, unless the
// thread's caller flushes that directory itself.
void FlushNewName(const std::string& path) noexcept {
    const ThreadState* state = ThisThreadsStateIfMade();
    if (state && !state->directoryLeftToCaller.empty() &&
        state->directoryLeftToCaller == DirectoryOf(path))
        return;
    platform::FlushDirectoryOf(path);
}

// The paths of the named temporary files that exist now, for a signal
// handler to remove. Fixed slots, so that the handler needs neither a lock
// nor memory; a save that finds no free slot is not tracked.
struct TrackedFile {
    std::atomic<bool> taken{false};
    std::atomic<bool> named{false};
    char path[4096];
};
TrackedFile trackedFiles[16];

// How many saves are between making a temporary file and tracking it, and
// whether the files are being removed. Such a save holds the ending signals
// on its own thread, but the process's signal can reach the handler on
// another: the handler waits for those saves to track their files, and no
// save makes one once it has begun.
std::atomic<int> namesBeingMade{0};
std::atomic<bool> removingFiles{false};

// The handler's wait for a save's naming, which takes one call to the
// system: bounded, should the handler have interrupted that save itself.
constexpr int kNamingWaits = 100000;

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

// Writes all of piece to fd from where it stands; false with errno set when
// a write fails.
bool WriteAll(int fd, std::string_view piece) {
    const char* data = piece.data();
    std::size_t left = piece.size();
    while (left > 0) {
        const long written = platform::WriteSome(fd, data, left);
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
        std::random_device{}() ^ static_cast<unsigned>(platform::ProcessId()) ^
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
    explicit NewFile(const SaveDestination& destination) : destination_(destination) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    ~NewFile() {
        if (fd_ >= 0) platform::CloseFile(fd_);
        if (!temporaryName_.empty()) platform::RemoveFile(temporaryName_.c_str());
    }

    const std::string& reason() const { return reason_; }

    bool Open() {
        fd_ = platform::OpenUnnamed(DirectoryOf(destination_.path));
        if (fd_ >= 0) return true;
        if (NameTemporarily([this](const std::string& name) {
                fd_ = platform::OpenExclusive(name);
                return fd_ >= 0;
            }))
            return true;
        reason_ = platform::CannotCreateIn(DirectoryOf(destination_.path));
        return false;
    }

    // Appends all of piece to the file.
    bool Write(std::string_view piece) {
        if (!WriteAll(fd_, piece)) return Failed("cannot write the new file");
        platform::StartWritingBack(fd_, size_, piece.size());
        size_ += piece.size();
        return true;
    }

    // Gives the file the old one's owner and mode and flushes it to the disk.
    bool Finish() {
        if (!platform::KeepOwnerAndMode(fd_, destination_))
            return Failed("cannot give the new file the permissions of " +
                          Quoted(destination_.path));
        if (!platform::FlushToDisk(fd_)) return Failed("cannot write the new file");
        return true;
    }

    // Puts the file in the destination's place, if that is still a file a
    // save may replace.
    bool PutInPlace() {
        SaveDestination now;
        if (const std::string problem = platform::FindSaveDestination(destination_.path, now);
            !problem.empty()) {
            reason_ = problem;
            return false;
        }
        if (now.path != destination_.path) {
            reason_ = Quoted(destination_.path) + " was replaced by a link during the save";
            return false;
        }
        if (temporaryName_.empty() && !now.exists &&
            platform::LinkUnnamed(fd_, destination_.path)) {
            FlushNewName(destination_.path);
            return CloseFile();
        }
        if (temporaryName_.empty() && !NameTemporarily([this](const std::string& name) {
                return platform::LinkUnnamed(fd_, name);
            }))
            return Failed("cannot name the new file");
        if (!CloseFile()) return false;
        std::string cause;
        if (!platform::MoveOver(temporaryName_, destination_.path, cause)) {
            reason_ =
                "cannot put the new file in place of " + Quoted(destination_.path) + ": " + cause;
            return false;
        }
        temporaryName_.clear();
        tracked_.Untrack();
        FlushNewName(destination_.path);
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
        return platform::CloseFile(fd) || Failed("cannot write the new file");
    }

    // Makes a file under a temporary name with make, which fails with
    // EEXIST when the name is taken; the name is tracked from the moment it
    // exists. False with errno set when no name could be made.
    template <typename Make>
    bool NameTemporarily(Make make) {
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string name = TemporaryName(destination_.path);
            const platform::SaveSignalsHeld held;
            namesBeingMade.fetch_add(1);
            const bool made = !removingFiles.load() && make(name);
            if (made) {
                temporaryName_ = std::move(name);  // allocates nothing: the name is never lost
                tracked_.Track(temporaryName_);
            }
            const int error = errno;
            namesBeingMade.fetch_sub(1);
            if (made) return true;
            if (removingFiles.load() || error != EEXIST) return false;
        }
        return false;
    }

    const SaveDestination& destination_;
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
    SaveDestination destination;
    error = platform::FindSaveDestination(path, destination);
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
    SaveDestination destination;
    const std::string problem = platform::FindSaveDestination(path, destination);
    return problem.empty() ? platform::SaveDirectoryProblem(DirectoryOf(destination.path))
                           : problem;
}

bool ReadReplacedStart(const std::string& path, std::size_t count, bool& exists, std::string& start,
                       std::string& error) {
    SaveDestination destination;
    error = platform::FindSaveDestination(path, destination);
    exists = destination.exists;
    start.clear();
    if (!error.empty() || !exists) return error.empty();
    // Without blocking, should a FIFO have taken the file's place since.
    const int fd = platform::OpenForReading(destination.path);
    if (fd < 0) {
        error = "cannot read " + Quoted(destination.path) + ": " + LastCause();
        return false;
    }
    start.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const long read = platform::ReadSome(fd, &start[got], count - got);
        if (read < 0) error = "cannot read " + Quoted(destination.path) + ": " + LastCause();
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
    }
    platform::CloseFile(fd);
    start.resize(got);
    return error.empty();
}

void LeaveFlushesOf(const std::string& directory) noexcept {
    ThreadState* state = directory.empty() ? ThisThreadsStateIfMade() : ThisThreadsState();
    if (!state) return;
    try {
        // As DirectoryOf gives a file's directory: with its final separator.
        state->directoryLeftToCaller =
            directory.empty() || directory.back() == '/' ? directory : directory + '/';
    } catch (const std::bad_alloc&) {
        state->directoryLeftToCaller.clear();
    }
}

void FlushDirectory(const std::string& directory) noexcept { platform::FlushDirectory(directory); }

void RemoveTemporaryFiles() noexcept {
    removingFiles.store(true);
    for (int wait = 0; wait < kNamingWaits && namesBeingMade.load() > 0; ++wait)
        std::this_thread::yield();
    for (TrackedFile& file : trackedFiles)
        if (file.named.load()) platform::RemoveFile(file.path);
}

}  // namespace ztdatamanager
