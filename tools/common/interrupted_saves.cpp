/*
 * Removes unfinished files when a signal ends the command. RemoveTemporaryFilesOnSignals installs
 * one handler for three signals, and RemoveOnSignals copies a path into a fixed buffer that the
 * handler uses only while ownFileSet is true. After the removal the handler restores the default
 * action and raises the signal again, so that the process still ends by it.
 */
#include "interrupted_saves.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

#include "ztdatamanager/project_file.h"

namespace {

// The command's own file, for the handler: a fixed buffer, so that the
// handler needs neither memory nor a lock.
char ownFile[4096];
std::atomic<bool> ownFileSet{false};

extern "C" void RemoveFilesAndEnd(int signal) {
    ztdatamanager::RemoveSaveTemporaryFiles();
#ifdef _WIN32
    if (ownFileSet.load()) _unlink(ownFile);
#else
    if (ownFileSet.load()) unlink(ownFile);
#endif
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#ifdef _WIN32
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGBREAK};

void Handle(int signal) {
    if (std::signal(signal, RemoveFilesAndEnd) == SIG_IGN) std::signal(signal, SIG_IGN);
}
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Handle(int signal) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = RemoveFilesAndEnd;
    sigemptyset(&action.sa_mask);
    // Holds back the other ending signals while the handler runs, so that a second one cannot cut
    // into the removal.
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
}
#endif

}  // namespace

void RemoveTemporaryFilesOnSignals() {
    for (const int signal : kEndingSignals) Handle(signal);
}

void RemoveOnSignals(const std::string& path) {
    // Cleared before the copy: a signal during memcpy then finds no half-written path to unlink.
    ownFileSet.store(false);
    if (path.size() >= sizeof ownFile) return;
    std::memcpy(ownFile, path.c_str(), path.size() + 1);
    ownFileSet.store(true);
}

void RemoveOnSignalsNoMore() { ownFileSet.store(false); }
