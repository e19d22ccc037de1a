// The processors the process may keep busy on Windows: those of its
// affinity mask (within its processor group), as start /affinity sets it.
// A process there has no limit of its own on its memory (a job object's
// limit is not asked).
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

#include "platform/platform.h"

namespace platform {

unsigned ProcessorsAvailable() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    return std::max(std::thread::hardware_concurrency(), 1u);
}

bool MemoryLimited() { return false; }

}  // namespace platform
