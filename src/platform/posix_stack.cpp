// The calling thread's stack on POSIX systems. glibc and musl report a
// thread's stack, the main thread's included, through pthread_getattr_np,
// without its guard area; other systems are not asked.
#if defined(__linux__)
#  include <pthread.h>
#endif

#include <cstdint>

#include "platform/platform.h"

namespace platform {

std::optional<std::size_t> StackLeft() {
#if defined(__linux__)
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::nullopt;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    // The stack grows down, towards lowest; a local of this frame stands for
    // the current place.
    const char here = 0;
    const auto place = reinterpret_cast<std::uintptr_t>(&here);
    const auto bottom = reinterpret_cast<std::uintptr_t>(lowest);
    if (!known || place < bottom || place - bottom > size) return std::nullopt;
    return place - bottom;
#else
    return std::nullopt;
#endif
}

}  // namespace platform
