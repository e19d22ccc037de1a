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
// rethrowing it (which would allocate). Emscripten's C++ runtime, whose
// exceptions are JavaScript's, has no way to ask its type: there it is
// rethrown, which takes nothing from the module's memory (with none being
// handled, the rethrow ends the program here again, and it aborts).
bool HandlingBadAlloc() {
#ifdef __EMSCRIPTEN__
    static bool asked = false;
    if (asked) return false;
    asked = true;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
#else
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type && (*type == typeid(std::bad_alloc) || *type == typeid(std::bad_array_new_length));
#endif
}

// Whether std::terminate was called for want of memory for an exception
// object: with no exception being handled, when even a small block cannot
// be had now. An exception that cannot be allocated (when the runtime's
// emergency reserve could not be had either) ends the program through
// std::terminate without one.
bool ExceptionNotAllocated() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    if (abi::__cxa_current_exception_type() != nullptr) return false;
    void* block = std::malloc(512);
    std::free(block);
    return block == nullptr;
#endif
}

[[noreturn]] void Terminate() {
    if (outOfMemoryMessage && (HandlingBadAlloc() || ExceptionNotAllocated())) {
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
