// The calling thread's stack on Windows: its reserved range, whose lowest
// pages are the guard that turns an overflow into an exception.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace platform {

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
