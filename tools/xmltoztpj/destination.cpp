/*
 * Decides before a conversion whether the project's path may be written, and holds a project bound
 * for standard output in a temporary file. The path check asks first whether a save could work at
 * all, then whether it would replace something other than a project. The staged file is created
 * empty under a fresh name, filled by path from outside, copied out, and removed by the
 * destructor.
 */
#include "destination.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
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
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int ProcessId() { return _getpid(); }
void Close(int fd) { _close(fd); }
#else
// O_EXCL makes the call fail with EEXIST when the name is taken, so a file or link already there
// is neither opened nor emptied. Mode 0600 keeps the project to its owner.
int CreateNew(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
int ProcessId() { return getpid(); }
void Close(int fd) { close(fd); }
#endif

// A name of the command's own in the temporary directory.
std::string StagingName(const std::filesystem::path& directory) {
    // Seeded once per process; later calls draw on the same sequence, so a retry gets another
    // name.
    static std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::random_device{}() ^ static_cast<unsigned>(ProcessId()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    return (directory /
            ("xmltoztpj-" + std::to_string(ProcessId()) + "-" + std::to_string(random()) + ".ztpj"))
        .string();
}

}  // namespace

std::string ProjectPathProblem(const std::string& projectPath, bool force) {
    if (std::string problem = ztdatamanager::SaveProblem(projectPath); !problem.empty())
        return problem;
    // force waives only the look at the old contents; a path where the save would fail is refused
    // above either way.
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

StagedProject::StagedProject() {
    std::error_code failure;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error_ = "no temporary directory: " + failure.message();
        return;
    }
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string name = StagingName(directory);
        const int fd = CreateNew(name);
        if (fd >= 0) {
            // Only the name is needed from here on: the empty file keeps it taken until the
            // converter writes there.
            Close(fd);
            path_ = name;
            RemoveOnSignals(path_);
            return;
        }
        // Only a taken name is worth another draw; another cause, such as a directory without
        // write permission, would fail each time.
        if (errno != EEXIST) break;
    }
    error_ = "cannot create a file in " + Quoted(directory.string()) + ": " + LastCause();
}

StagedProject::~StagedProject() {
    if (path_.empty()) return;
    RemoveOnSignalsNoMore();
    std::remove(path_.c_str());
}

bool StagedProject::CopyToStandardOutput() {
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) {
        error_ = "cannot read the project back from " + Quoted(path_) + ": " + LastCause();
        return false;
    }
#ifdef _WIN32
    // In text mode Windows would write each "\n" byte as "\r\n" and so corrupt the project.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    char buffer[1 << 16];
    bool copied = true;
    for (std::size_t size; copied && (size = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        copied = std::fwrite(buffer, 1, size, stdout) == size;
    // fread gives 0 both at the end and on a read error, so ferror tells them apart; the flush
    // brings out a write failure still hidden in the buffer.
    copied = copied && !std::ferror(file) && std::fflush(stdout) == 0;
    if (!copied) error_ = "cannot write the project to standard output: " + LastCause();
    std::fclose(file);
    return copied;
}

}  // namespace destination
