// What std::terminate's handler asks of the C++ runtime about the exception
// that ended the program, without rethrowing it where it can (a rethrow
// allocates): itanium_exception_runtime.cpp for GCC's and Clang's runtime,
// natively and on Windows; wasm_exception_runtime.cpp for the browser
// build's, whose exceptions are JavaScript's. CMake builds the one of the
// target.
#ifndef XMLTOZTPJ_TOOLS_EXCEPTION_RUNTIME_H
#define XMLTOZTPJ_TOOLS_EXCEPTION_RUNTIME_H

// Whether the exception being handled is the allocator's.
bool HandlingBadAlloc();

// Whether std::terminate was called for want of memory for an exception
// object: with no exception being handled, when even a small block cannot
// be had now. An exception that cannot be allocated (when the runtime's
// emergency reserve could not be had either) ends the program through
// std::terminate without one.
bool ExceptionNotAllocated();

#endif
