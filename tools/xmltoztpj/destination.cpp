/*
 * Checks a project's destination before a conversion starts, and keeps standard input or a
 * finished project in a temporary file on its way through. A StagedFile gets its descriptor in the
 * constructor, so a caller looks at fd() before anything else. For a script, CopyFromStandardInput
 * fills the file and the converter opens path(); for a project, the save writes to the descriptor
 * and CopyToStandardOutput rewinds it and sends it on. Failures are kept as text in error_ for the
 * caller to print.
 */
#include "destination.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "interrupted_saves.h"
#include "platform/file_system.h"
#include "ztdatamanager/project_file.h"

namespace destination {

namespace {

using platform::LastCause;
using platform::Quoted;

// A name of the command's own in the temporary directory.
std::string StagingName(const std::filesystem::path& directory) {
    // Seeded once per process, so repeated calls draw successive numbers and a retry after a name
    // collision tries another name.
    static std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::random_device{}() ^ static_cast<unsigned>(platform::ProcessId()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    return (directory / ("xmltoztpj-" + std::to_string(platform::ProcessId()) + "-" +
                         std::to_string(random()) + ".ztpj"))
        .string();
}

// Copies from one descriptor to the other until the end; false with errno
// set, and which the side that failed, when a read or write fails.
bool Copy(int from, int to, bool& readFailed) {
    char buffer[1 << 16];
    for (;;) {
        const long got = platform::ReadSome(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Set anew at each read, so when a later write fails it is already false and the caller
        // blames the right side.
        readFailed = got < 0;
        if (got < 0) return false;
        if (got == 0) return true;
        // A write may take only part of the buffer: if 65536 bytes were read and 40000 written,
        // the next round writes the 25536 left, from buffer + 40000.
        for (long put = 0; put < got;) {
            const long written =
                platform::WriteSome(to, buffer + put, static_cast<std::size_t>(got - put));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A write that returns 0 sets no errno, and the caller's message would otherwise
                // give a stale cause.
                if (written == 0) errno = EIO;
                return false;
            }
            put += written;
        }
    }
}

}  // namespace

std::string ProjectPathProblem(const std::string& projectPath, bool force) {
    // Comes before the force test: force permits replacing a foreign file, not a save that would
    // fail anyway.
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
    fd_ = platform::OpenUnnamedStagingFile(directory.string());
    if (fd_ >= 0) {
        path_ = platform::ReopeningPath(fd_);
        return;
    }
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
        const std::string name = StagingName(directory);
        fd_ = platform::CreateStagingFile(name);
        // Only a name already taken is worth another attempt; any other error would meet the next
        // name too.
        if (fd_ < 0 && errno != EEXIST) break;
        if (fd_ < 0) continue;
        // The open descriptor keeps the file alive without its name. named_ then stays false, and
        // the destructor has only to close it.
        if (platform::UnnamedFilesReopen() && std::remove(name.c_str()) == 0) {
            path_ = platform::ReopeningPath(fd_);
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
    // Closed before it is removed, since some systems refuse to remove an open file.
    if (fd_ >= 0) platform::CloseFile(fd_);
    if (!named_) return;
    RemoveOnSignalsNoMore();
    std::remove(path_.c_str());
}

bool ReadStandardInput(std::string& text, std::string& error) {
    platform::SetBinaryMode(0);
    char buffer[1 << 16];
    for (;;) {
        const long got = platform::ReadSome(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) return true;
        if (got < 0) {
            error = "cannot read the script from standard input: " + LastCause();
            return false;
        }
        // Appends, so after a failed read text still holds what came before it.
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool StagedFile::CopyFromStandardInput() {
    platform::SetBinaryMode(0);
    bool readFailed = false;
    if (Copy(0, fd_, readFailed)) return true;
    error_ = std::string(readFailed ? "cannot read the script from standard input: "
                                    : "cannot keep the script read from standard input: ") +
             LastCause();
    return false;
}

bool StagedFile::CopyToStandardOutput() {
    platform::SetBinaryMode(1);
    // Starts true so that a failed seek, which skips Copy, is reported as a failure to read the
    // project back.
    bool readFailed = true;
    if (platform::SeekToStart(fd_) && Copy(fd_, 1, readFailed)) return true;
    error_ = std::string(readFailed ? "cannot read the project back: "
                                    : "cannot write the project to standard output: ") +
             LastCause();
    return false;
}

}  // namespace destination
