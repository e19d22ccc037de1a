// The calling thread's stack on Windows: its reserved range. What is left
// counts the few guard pages at its bottom, which turn an overflow into an
// exception; the converter's allowance for what is not nesting covers them.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// Measured on x86-64: 351 bytes with TinyXML built by MinGW-w64.
std::size_t StackPerScriptLevel() { return 384; }

std::optional<std::size_t> StackLeft() {
    ULONG_PTR lowest = 0;
    ULONG_PTR highest = 0;
    GetCurrentThreadStackLimits(&lowest, &highest);
    const char here = 0;
    const auto place = reinterpret_cast<std::uintptr_t>(&here);
    if (place <= lowest || place > highest) return std::nullopt;
    return place - lowest;
}

}  // namespace platform
