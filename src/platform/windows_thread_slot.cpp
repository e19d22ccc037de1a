#include "platform/thread_slot.h"

#include <windows.h>

namespace platform {

namespace {

// A fiber-local slot, whose callback frees a thread's pointer when it ends
// and every thread's when the library is unloaded (FlsFree).
DWORD slot = FLS_OUT_OF_INDEXES;
INIT_ONCE slotMade = INIT_ONCE_STATIC_INIT;
SlotFree slotFree = nullptr;

VOID NTAPI FreeValue(PVOID value) { slotFree(value); }

BOOL CALLBACK MakeSlot(PINIT_ONCE, PVOID, PVOID*) {
    slot = FlsAlloc(FreeValue);
    return TRUE;
}

__attribute__((destructor)) void FreeSlot() {
    if (slot != FLS_OUT_OF_INDEXES) FlsFree(slot);
}

}  // namespace

void* ThreadSlotValue() noexcept { return FlsGetValue(slot); }

bool KeepInThreadSlot(void* value, SlotFree free) noexcept {
    slotFree = free;
    InitOnceExecuteOnce(&slotMade, MakeSlot, nullptr, nullptr);
    return slot != FLS_OUT_OF_INDEXES && FlsSetValue(slot, value);
}

}  // namespace platform
