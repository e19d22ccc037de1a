// The exception being handled as GCC's and Clang's C++ runtime tells it,
// through the Itanium C++ ABI, without rethrowing it.
#include "exception_runtime.h"

#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <typeinfo>

bool HandlingBadAlloc() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type && (*type == typeid(std::bad_alloc) || *type == typeid(std::bad_array_new_length));
}

bool ExceptionNotAllocated() {
    if (abi::__cxa_current_exception_type() != nullptr) return false;
    void* block = std::malloc(512);
    std::free(block);
    return block == nullptr;
}
