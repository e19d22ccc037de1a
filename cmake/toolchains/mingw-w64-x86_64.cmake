# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (posix
# thread model, which std::mutex needs). Programs built here run under Wine.
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Look for libraries and headers in the MinGW tree only, never in the build
# machine's own /usr/include or /usr/lib; programs come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread are linked in statically, so the
# DLLs and programs need no MinGW runtime DLL beside them: only Windows' own.
set(XMLTOZTPJ_MINGW_STATIC_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${XMLTOZTPJ_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${XMLTOZTPJ_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${XMLTOZTPJ_MINGW_STATIC_RUNTIME}")

# Tests run under Wine, or under the emulator given with
# -DCMAKE_CROSSCOMPILING_EMULATOR. GoogleTest's test lists are read when the
# tests run, not after every build, so building needs no Wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(XMLTOZTPJ_WINE NAMES wine)
  if(XMLTOZTPJ_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${XMLTOZTPJ_WINE})
  endif()
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
