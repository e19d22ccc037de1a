// The cause of the last failed SS_SaveProject of each thread, for
// LastSaveFailure.
#ifndef ZTDATAMANAGER_SAVE_FAILURE_H
#define ZTDATAMANAGER_SAVE_FAILURE_H

#include <string>

namespace ztdatamanager {

// Forgets the calling thread's last failure: a save starts.
void ForgetSaveFailure() noexcept;

// Keeps message as the calling thread's last failure, unless one is kept
// already for this save; returns false, the value of a failed save.
bool NoteSaveFailure(const std::string& message) noexcept;

// Whether a failure is kept for the calling thread's save.
bool SaveFailureNoted() noexcept;

}  // namespace ztdatamanager

#endif
