/*
 * Makes a thread's state on first demand and hands it to the platform's thread slot together with
 * the function that frees it.
 */
#include "datamanager/storage/thread_state.h"

#include <new>

#include "platform/thread_slot.h"

namespace ztdatamanager {

namespace {

void Free(void* state) { delete static_cast<ThreadState*>(state); }

ThreadState* Made() { return static_cast<ThreadState*>(platform::ThreadSlotValue()); }

}  // namespace

ThreadState* ThisThreadsState() noexcept {
    if (ThreadState* state = Made()) return state;
    auto* state = new (std::nothrow) ThreadState;
    // A state the slot did not take is deleted here, as no later call could find it.
    if (state && !platform::KeepInThreadSlot(state, Free)) {
        delete state;
        return nullptr;
    }
    return state;
}

ThreadState* ThisThreadsStateIfMade() noexcept { return Made(); }

}  // namespace ztdatamanager
