#include "early_out_of_memory.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <new>
#include <typeinfo>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

namespace {

const char* outOfMemoryMessage = nullptr;
int outOfMemoryStatus = 1;
std::terminate_handler previousHandler = nullptr;

// Whether the exception being handled is the allocator's, found without
// rethrowing it (which would allocate).
bool HandlingBadAlloc() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type && (*type == typeid(std::bad_alloc) || *type == typeid(std::bad_array_new_length));
}

[[noreturn]] void Terminate() {
    if (outOfMemoryMessage && HandlingBadAlloc()) {
        const auto length = static_cast<unsigned>(std::strlen(outOfMemoryMessage));
        // A message that cannot be written changes nothing: the status tells.
        auto written = write(2, outOfMemoryMessage, length);
        if (written >= 0) written = write(2, "\n", 1);
        (void)written;
        _exit(outOfMemoryStatus);
    }
    if (previousHandler) previousHandler();
    std::abort();
}

}  // namespace

void EndOutOfMemoryWith(const char* message, int status) noexcept {
    outOfMemoryMessage = message;
    outOfMemoryStatus = status;
    previousHandler = std::set_terminate(Terminate);
}
