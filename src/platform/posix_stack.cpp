// The calling thread's stack on POSIX systems. glibc and musl report a
// thread's stack, the main thread's included, through pthread_getattr_np,
// without its guard area; other systems are not asked. For the main thread
// glibc reads and parses /proc/self/maps at every call, so each thread's
// bounds are kept once found: a thread's stack stays where it is for its
// life. A place outside the kept bounds (a thread running on a stack of
// the host's own making) asks again.
#if defined(__linux__)
#  include <pthread.h>
#endif

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// Measured on x86-64: 224 bytes with Debian's TinyXML (the tree's
// destruction takes 96).
std::size_t StackPerScriptLevel() { return 256; }

#if defined(__linux__)

namespace {

struct StackBounds {
    std::uintptr_t bottom;
    std::size_t size;  // 0: not yet known
};

// Trivially destructible and constant-initialised: a thread's first use
// registers no destructor, which could fail and end the host.
thread_local StackBounds known{0, 0};

bool Within(const StackBounds& bounds, std::uintptr_t place) {
    return bounds.size != 0 && place >= bounds.bottom && place - bounds.bottom <= bounds.size;
}

bool AskedBounds(StackBounds& bounds) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool told = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!told || size == 0) return false;
    bounds = {reinterpret_cast<std::uintptr_t>(lowest), size};
    return true;
}

}  // namespace

std::optional<std::size_t> StackLeft() {
    // The stack grows down, towards its bottom; a local of this frame stands
    // for the current place.
    const char here = 0;
    const auto place = reinterpret_cast<std::uintptr_t>(&here);
    if (!Within(known, place)) {
        StackBounds asked{};
        if (!AskedBounds(asked) || !Within(asked, place)) return std::nullopt;
        known = asked;
    }
    return place - known.bottom;
}

#else

std::optional<std::size_t> StackLeft() { return std::nullopt; }

#endif

}  // namespace platform
