// The exception being handled in the browser build, whose exceptions are
// JavaScript's: Emscripten's C++ runtime has no way to ask its type, so it
// is rethrown, which takes nothing from the module's memory (with none
// being handled, the rethrow ends the program here again, and it aborts).
#include "exception_runtime.h"

#include <new>

bool HandlingBadAlloc() {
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
}

// An exception object the runtime could not allocate is not told apart here.
bool ExceptionNotAllocated() { return false; }
