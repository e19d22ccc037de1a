/*
 * Routes std::terminate through a handler that ends the process with the given message and status
 * when memory ran out, and hands other terminations to the handler installed before.
 */
#include "early_out_of_memory.h"

#include <cstdlib>
#include <exception>

#include "exception_runtime.h"
#include "platform/process.h"

namespace {

const char* outOfMemoryMessage = nullptr;
int outOfMemoryStatus = 1;
std::terminate_handler previousHandler = nullptr;

[[noreturn]] void Terminate() {
    if (outOfMemoryMessage && (HandlingBadAlloc() || ExceptionNotAllocated()))
        platform::EndWithMessage(outOfMemoryMessage, outOfMemoryStatus);
    if (previousHandler) previousHandler();
    std::abort();
}

}  // namespace

void EndOutOfMemoryWith(const char* message, int status) noexcept {
    // Only the pointer is kept, so the text must outlive the process's last termination.
    outOfMemoryMessage = message;
    outOfMemoryStatus = status;
    previousHandler = std::set_terminate(Terminate);
}
