// What the data manager keeps for each thread between its calls: the cause
// of the thread's last failed save and the account of its last save. Each
// thread's is on the heap and freed when the thread ends, kept in the
// platform layer's thread slot (platform/thread_slot.h).
#ifndef ZTDATAMANAGER_THREAD_STATE_H
#define ZTDATAMANAGER_THREAD_STATE_H

#include <optional>
#include <string>

#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

struct ThreadState {
    std::string lastSaveFailure;
    std::optional<SavedProject> lastSaved;
    // The directory, with its final separator, whose flushes the thread's
    // saves leave to their caller (LeaveDirectoryFlushes); "" for none.
    std::string directoryLeftToCaller;
};

// The calling thread's state, made on its first use; null when it cannot
// be made (no memory).
ThreadState* ThisThreadsState() noexcept;

// The calling thread's state when it has been made; null otherwise.
ThreadState* ThisThreadsStateIfMade() noexcept;

}  // namespace ztdatamanager

#endif
