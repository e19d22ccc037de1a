#include "interrupted_saves.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/file_system.h"
#include "platform/process.h"
#include "ztdatamanager/project_file.h"

namespace {

// The command's own file, for the handler: a fixed buffer, so that the
// handler needs neither memory nor a lock.
char ownFile[4096];
std::atomic<bool> ownFileSet{false};

extern "C" void RemoveFilesAndEnd(int signal) {
    ztdatamanager::RemoveSaveTemporaryFiles();
    if (ownFileSet.load()) platform::RemoveFile(ownFile);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RemoveTemporaryFilesOnSignals() { platform::OnEndingSignals(RemoveFilesAndEnd); }

void RemoveOnSignals(const std::string& path) {
    // Cleared before the copy: a signal during memcpy then finds no half-written path to unlink.
    ownFileSet.store(false);
    if (path.size() >= sizeof ownFile) return;
    std::memcpy(ownFile, path.c_str(), path.size() + 1);
    ownFileSet.store(true);
}

void RemoveOnSignalsNoMore() { ownFileSet.store(false); }
