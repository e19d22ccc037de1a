#include "destination.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#  include <io.h>
#  include <process.h>
#else
#  include <unistd.h>
#endif

#include "interrupted_saves.h"
#include "ztdatamanager/project_file.h"

namespace destination {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
std::string LastCause() { return std::generic_category().message(errno); }

#ifdef _WIN32
int CreateNew(const std::string& path) {
    return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int ProcessId() { return _getpid(); }
long ReadSome(int fd, char* data, std::size_t size) {
    return _read(fd, data, static_cast<unsigned>(size));
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size));
}
bool Rewind(int fd) { return _lseek(fd, 0, SEEK_SET) == 0; }
void Close(int fd) { _close(fd); }
void BinaryMode(int fd) { _setmode(fd, _O_BINARY); }
#else
int CreateNew(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
int ProcessId() { return getpid(); }
long ReadSome(int fd, char* data, std::size_t size) { return read(fd, data, size); }
long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
bool Rewind(int fd) { return lseek(fd, 0, SEEK_SET) == 0; }
void Close(int fd) { close(fd); }
void BinaryMode(int) {}
#endif

#ifdef __linux__
// A file without a name in directory, where its file system has them.
int OpenUnnamed(const std::string& directory) {
#  ifdef O_TMPFILE
    return open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#  else
    (void)directory;
    return -1;
#  endif
}
// The name through which a file without a name opens anew.
std::string ReopeningPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
constexpr bool kUnnamedFilesReopen = true;
#else
int OpenUnnamed(const std::string&) { return -1; }
std::string ReopeningPath(int) { return {}; }
constexpr bool kUnnamedFilesReopen = false;
#endif

// A name of the command's own in the temporary directory.
std::string StagingName(const std::filesystem::path& directory) {
    static std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::random_device{}() ^ static_cast<unsigned>(ProcessId()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    return (directory /
            ("xmltoztpj-" + std::to_string(ProcessId()) + "-" + std::to_string(random()) + ".ztpj"))
        .string();
}

// Copies from one descriptor to the other until the end; false with errno
// set, and which the side that failed, when a read or write fails.
bool Copy(int from, int to, bool& readFailed) {
    char buffer[1 << 16];
    for (;;) {
        const long got = ReadSome(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        readFailed = got < 0;
        if (got < 0) return false;
        if (got == 0) return true;
        for (long put = 0; put < got;) {
            const long written = WriteSome(to, buffer + put, static_cast<std::size_t>(got - put));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                if (written == 0) errno = EIO;
                return false;
            }
            put += written;
        }
    }
}

}  // namespace

std::string ProjectPathProblem(const std::string& projectPath, bool force) {
    if (std::string problem = ztdatamanager::SaveProblem(projectPath); !problem.empty())
        return problem;
    if (force) return {};
    const ztdatamanager::ReplacedFile replaced =
        ztdatamanager::LookAtReplacedFile(projectPath, ztdatamanager::kProjectStartBytes);
    const std::string refusal = ": it is left as it is; give --force to replace it";
    if (!replaced.error.empty())
        return replaced.error + ", so it cannot be told whether it is a project" + refusal;
    // An empty file holds nothing to lose.
    if (!replaced.exists || replaced.start.empty() ||
        ztdatamanager::StartsLikeProjectFile(replaced.start))
        return {};
    return Quoted(projectPath) + " is not a project file" + refusal;
}

StagedFile::StagedFile() {
    std::error_code failure;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error_ = "no temporary directory: " + failure.message();
        return;
    }
    fd_ = OpenUnnamed(directory.string());
    if (fd_ >= 0) {
        path_ = ReopeningPath(fd_);
        return;
    }
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
        const std::string name = StagingName(directory);
        fd_ = CreateNew(name);
        if (fd_ < 0 && errno != EEXIST) break;
        if (fd_ < 0) continue;
        if (kUnnamedFilesReopen && std::remove(name.c_str()) == 0) {
            path_ = ReopeningPath(fd_);
        } else {
            path_ = name;
            named_ = true;
            RemoveOnSignals(path_);
        }
    }
    if (fd_ < 0)
        error_ = "cannot create a file in " + Quoted(directory.string()) + ": " + LastCause();
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) Close(fd_);
    if (!named_) return;
    RemoveOnSignalsNoMore();
    std::remove(path_.c_str());
}

bool ReadStandardInput(std::string& text, std::string& error) {
    BinaryMode(0);
    char buffer[1 << 16];
    for (;;) {
        const long got = ReadSome(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) return true;
        if (got < 0) {
            error = "cannot read the script from standard input: " + LastCause();
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool StagedFile::CopyFromStandardInput() {
    BinaryMode(0);
    bool readFailed = false;
    if (Copy(0, fd_, readFailed)) return true;
    error_ = std::string(readFailed ? "cannot read the script from standard input: "
                                    : "cannot keep the script read from standard input: ") +
             LastCause();
    return false;
}

bool StagedFile::CopyToStandardOutput() {
    BinaryMode(1);
    bool readFailed = true;
    if (Rewind(fd_) && Copy(fd_, 1, readFailed)) return true;
    error_ = std::string(readFailed ? "cannot read the project back: "
                                    : "cannot write the project to standard output: ") +
             LastCause();
    return false;
}

}  // namespace destination
