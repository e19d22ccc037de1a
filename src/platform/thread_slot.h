// One pointer kept for each thread, freed by a function of the caller's
// when the thread ends, and the calling thread's when the library that
// holds the slot is unloaded (windows_thread_slot.cpp, posix_thread_slot.cpp).
// No thread_local object with a destructor is involved: the C runtime
// registers such a destructor at a thread's first use of the object, and
// glibc ends the whole process when that registration finds no memory.
#ifndef XMLTOZTPJ_PLATFORM_THREAD_SLOT_H
#define XMLTOZTPJ_PLATFORM_THREAD_SLOT_H

namespace platform {

using SlotFree = void (*)(void* value);

// The calling thread's pointer; null until one is kept.
void* ThreadSlotValue() noexcept;

// Keeps value as the calling thread's pointer, to be freed with free (the
// same function on every call); false when the system cannot keep it.
bool KeepInThreadSlot(void* value, SlotFree free) noexcept;

}  // namespace platform

#endif
