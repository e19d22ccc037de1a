// A process of the command's own, forked from it to do work that may end
// it (ztpj's media engine, xmltoztpj's batch workers), where the system
// forks: POSIX (posix_child_process.cpp). Windows and the browser build
// start no such process, and build none of the code that asks for one.
#ifndef XMLTOZTPJ_PLATFORM_CHILD_PROCESS_H
#define XMLTOZTPJ_PLATFORM_CHILD_PROCESS_H

#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

// Forks this process with a socket between the two: returns 0 in the
// child and the child's id in the parent, with the caller's end of the
// socket in channel (the other end closed); -1 when it cannot, with errno
// set, channel -1 and nothing left open.
long ForkWithChannel(int& channel);

// How the calling process, a child, ends when its parent does, where the
// system can tell (Linux): killed, or told to end (SIGTERM), so that it
// can remove its temporary files first.
enum class OnParentEnd { kKilled, kTold };
void EndWithParent(OnParentEnd how);

// Sends standard error to the null device, where it stays.
void DiscardStandardError();

// Sends or reads size bytes whole over a socket; false when the other end
// has gone (told by the failure, never by SIGPIPE) or the call fails.
bool SendAll(int channel, const void* data, std::size_t size);
bool ReadAll(int channel, void* data, std::size_t size);

// How a child ended, once waited for.
struct ChildEnding {
    enum Kind { kUnknown, kExited, kSignalled } kind = kUnknown;
    int status = 0;        // kExited: its exit status
    std::string signal;    // kSignalled: the signal's name, "SIGSEGV"
    bool aborted = false;  // kSignalled: by SIGABRT or SIGTRAP, as abort() and traps end it
};

// Waits for the child with that id to end.
ChildEnding WaitForChild(long child);

// Waits until channel has something to read, or its other end has closed,
// for at most timeout: false when the time ran out first.
bool WaitForInput(int channel, std::chrono::milliseconds timeout);

// Ends the child with that id as nothing can stop it doing (SIGKILL, which
// a stopped process takes too), and waits for it to end.
void KillChild(long child);

}  // namespace platform

#endif
