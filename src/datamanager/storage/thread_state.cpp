#include "datamanager/storage/thread_state.h"

#include <new>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <pthread.h>
#endif

namespace ztdatamanager {

namespace {

void Free(void* state) { delete static_cast<ThreadState*>(state); }

#ifdef _WIN32

// A fiber-local slot, whose callback frees a thread's state when it ends
// and every state when the library is unloaded (FlsFree).
DWORD slot = FLS_OUT_OF_INDEXES;
INIT_ONCE slotMade = INIT_ONCE_STATIC_INIT;

VOID NTAPI FreeState(PVOID state) { Free(state); }

BOOL CALLBACK MakeSlot(PINIT_ONCE, PVOID, PVOID*) {
    slot = FlsAlloc(FreeState);
    return TRUE;
}

ThreadState* Made() { return static_cast<ThreadState*>(FlsGetValue(slot)); }

bool Keep(ThreadState* state) {
    InitOnceExecuteOnce(&slotMade, MakeSlot, nullptr, nullptr);
    return slot != FLS_OUT_OF_INDEXES && FlsSetValue(slot, state);
}

__attribute__((destructor)) void FreeSlot() {
    if (slot != FLS_OUT_OF_INDEXES) FlsFree(slot);
}

#else

// The thread's state, and a key whose destructor frees it when the thread
// ends. A plain pointer needs no destructor of its own.
thread_local ThreadState* made = nullptr;
pthread_key_t endOfThread;
bool keyMade = false;
pthread_once_t keyOnce = PTHREAD_ONCE_INIT;

void Forget(void* state) {
    Free(state);
    made = nullptr;
}

void MakeKey() { keyMade = pthread_key_create(&endOfThread, Forget) == 0; }

ThreadState* Made() { return made; }

bool Keep(ThreadState* state) {
    pthread_once(&keyOnce, MakeKey);
    if (!keyMade || pthread_setspecific(endOfThread, state) != 0) return false;
    made = state;
    return true;
}

// When the library is unloaded, the key goes, so that no thread that ends
// later calls into the library's code; the calling thread's state goes too.
__attribute__((destructor)) void DeleteKey() {
    if (!keyMade) return;
    Forget(made);
    pthread_key_delete(endOfThread);
}

#endif

}  // namespace

ThreadState* ThisThreadsState() noexcept {
    if (ThreadState* state = Made()) return state;
    auto* state = new (std::nothrow) ThreadState;
    if (state && !Keep(state)) {
        delete state;
        return nullptr;
    }
    return state;
}

ThreadState* ThisThreadsStateIfMade() noexcept { return Made(); }

}  // namespace ztdatamanager
