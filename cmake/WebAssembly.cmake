# The browser build (Emscripten): the commands become WebAssembly modules that
# a page's worker loads and runs as it would run the programs, one main() call
# at a time on the in-memory file system. Single-threaded, as the library is by
# default. The data manager and the reader catch exceptions (out of memory,
# malformed files), so exception handling stays on: WebAssembly's own, which
# costs nothing until a throw, where Emscripten's default form calls out to
# JavaScript around every call that may throw. With bulk memory operations
# memcpy and memset are single instructions, and the whole program is
# optimised at link time. Each was measured in node against the native
# command (bench/wasm_bench.sh; docs/performance.md has the figures).
add_compile_options(-fwasm-exceptions -mbulk-memory -flto)
# This Emscripten's link-time optimisation drops the C library's
# __cxa_atexit, with which static objects register their destructors.
add_link_options(-fwasm-exceptions -mbulk-memory -flto -Wl,--undefined=__cxa_atexit)

# What Emscripten's C++ library lacks (<memory_resource>, floating-point
# to_chars and from_chars) comes from src/platform/wasm_std, on top of the
# header-only {fmt} and fast_float from Debian, copied into a private root as
# the other header-only packages are: the build machine's /usr/include must
# stay out of the cross compiler's search path.
foreach(_headers IN ITEMS fmt fast_float)
  if(NOT EXISTS /usr/include/${_headers})
    message(FATAL_ERROR "The browser build needs /usr/include/${_headers}: "
                        "apt-get install libfmt-dev libfast-float-dev")
  endif()
  file(COPY /usr/include/${_headers} DESTINATION ${_header_root}/usr/include)
endforeach()
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/wasm_std)
include_directories(SYSTEM ${_header_root}/usr/include)
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/wasm_std/floating_charconv.h")

# Makes a command target a module that a page instantiates with
# `await exportName({print, printErr, ...})` and runs with module.callMain(args),
# then module._fflush(0): its standard output is buffered in blocks.
function(xmltoztpj_browser_program target exportName)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/wasm_standard_output.cpp)
  target_link_options(${target} PRIVATE
    -sEXPORTED_FUNCTIONS=_main,_fflush
    -sMODULARIZE=1
    -sEXPORT_NAME=${exportName}
    -sINVOKE_RUN=0
    -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web,worker,node
    -sEXPORTED_RUNTIME_METHODS=callMain,FS,ENV)
endfunction()
