// What the data manager offers commands around saves: saving any file the
// way projects are saved, checking a destination before a long conversion,
// the cause of a failed SS_SaveProject, and removing temporary files when a
// signal ends the process.
#include <new>

#include "datamanager/storage/atomic_file.h"
#include "datamanager/storage/save_failure.h"
#include "datamanager/storage/thread_state.h"
#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

namespace {

thread_local bool saveFailureNoted = false;

std::string CannotSave(const std::string& path, const std::string& cause) {
    return "cannot save \"" + path + "\": " + cause;
}

// Skips JSON's white space in text from at.
}  // namespace

void ForgetSaveFailure() noexcept {
    if (ThreadState* state = ThisThreadsStateIfMade()) state->lastSaveFailure.clear();
    saveFailureNoted = false;
}

// Without room for the message, LastSaveFailure says "out of memory".
bool NoteSaveFailure(const std::string& message) noexcept {
    if (saveFailureNoted) return false;
    saveFailureNoted = true;
    if (ThreadState* state = ThisThreadsStateIfMade()) {
        try {
            state->lastSaveFailure = message;
        } catch (const std::bad_alloc&) {
            state->lastSaveFailure.clear();
        }
    }
    return false;
}

bool SaveFailureNoted() noexcept { return saveFailureNoted; }

std::string LastSaveFailure() {
    const ThreadState* state = ThisThreadsStateIfMade();
    if (saveFailureNoted && (!state || state->lastSaveFailure.empty())) return "out of memory";
    return state ? state->lastSaveFailure : std::string();
}

SaveResult SaveFileContents(const std::string& path, std::string_view contents) {
    try {
        std::string error;
        const auto produce = [contents](const ContentSink& sink) { return sink(contents); };
        if (ReplaceFileContents(path, produce, error)) return {};
        return {CannotSave(path, error)};
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

std::string SaveProblem(const std::string& path) {
    const std::string problem = ReplaceProblem(path);
    return problem.empty() ? problem : CannotSave(path, problem);
}

ReplacedFile LookAtReplacedFile(const std::string& path, std::size_t count) {
    ReplacedFile file;
    ReadReplacedStart(path, count, file.exists, file.start, file.error);
    return file;
}

void LeaveDirectoryFlushes(const std::string& directory) { LeaveFlushesOf(directory); }

void FlushSavedDirectory(const std::string& directory) { FlushDirectory(directory); }

void RemoveSaveTemporaryFiles() noexcept { RemoveTemporaryFiles(); }

}  // namespace ztdatamanager
