#include "platform/thread_slot.h"

#include <pthread.h>

namespace platform {

namespace {

// The thread's pointer, and a key whose destructor frees it when the
// thread ends. A plain pointer needs no destructor of its own.
thread_local void* kept = nullptr;
pthread_key_t endOfThread;
bool keyMade = false;
pthread_once_t keyOnce = PTHREAD_ONCE_INIT;
SlotFree slotFree = nullptr;

void Forget(void* value) {
    slotFree(value);
    kept = nullptr;
}

void MakeKey() { keyMade = pthread_key_create(&endOfThread, Forget) == 0; }

// When the library is unloaded, the key goes, so that no thread that ends
// later calls into the library's code; the calling thread's pointer goes too.
__attribute__((destructor)) void DeleteKey() {
    if (!keyMade) return;
    Forget(kept);
    pthread_key_delete(endOfThread);
}

}  // namespace

void* ThreadSlotValue() noexcept { return kept; }

bool KeepInThreadSlot(void* value, SlotFree free) noexcept {
    slotFree = free;
    pthread_once(&keyOnce, MakeKey);
    if (!keyMade || pthread_setspecific(endOfThread, value) != 0) return false;
    kept = value;
    return true;
}

}  // namespace platform
