// What the data manager keeps for each thread between its calls: the cause
// of the thread's last failed save and the account of its last save. Each
// thread's is on the heap and freed when the thread ends. It is not a
// thread_local object with a destructor: the C runtime registers such a
// destructor at the thread's first use of the object, and glibc ends the
// whole process when that registration finds no memory.
#ifndef ZTDATAMANAGER_THREAD_STATE_H
#define ZTDATAMANAGER_THREAD_STATE_H

#include <optional>
#include <string>

#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

struct ThreadState {
    std::string lastSaveFailure;
    std::optional<SavedProject> lastSaved;
};

// The calling thread's state, made on its first use; null when it cannot
// be made (no memory).
ThreadState* ThisThreadsState() noexcept;

// The calling thread's state when it has been made; null otherwise.
ThreadState* ThisThreadsStateIfMade() noexcept;

}  // namespace ztdatamanager

#endif
