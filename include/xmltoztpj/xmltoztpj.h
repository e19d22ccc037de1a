// xmltoztpj: converts a slideshow script (XML) into a .ztpj project file.
//
// ConvertXmlToZtpj is a C++ function: the library's contract is its C++
// (decorated) name, _Z16ConvertXmlToZtpjPcS_ under the Itanium ABI that GCC
// and Clang use, which the library exports alone (the Windows DLL also
// under Microsoft's x64 name, ?ConvertXmlToZtpj@@YAHPEAD0@Z). A C program
// calls it through a wrapper of one line, compiled as C++:
//   extern "C" int xmltoztpj_convert(char* s, char* p) { return ConvertXmlToZtpj(s, p); }
// with `int xmltoztpj_convert(char*, char*);` declared for the C side and the
// program linked as C++ (examples/embedding has both, built with CMake and
// with make).
#ifndef XMLTOZTPJ_XMLTOZTPJ_H
#define XMLTOZTPJ_XMLTOZTPJ_H

#if defined(_WIN32)
#  if defined(XMLTOZTPJ_BUILDING)
#    define XMLTOZTPJ_API __declspec(dllexport)
#  else
#    define XMLTOZTPJ_API __declspec(dllimport)
#  endif
#else
#  define XMLTOZTPJ_API __attribute__((visibility("default")))
#endif

// Converts the script at scriptPath and has the data manager save the project
// at projectPath. Relative media paths in the script are anchored at the
// directory of the host executable; the attribute trace goes to standard
// output. Returns 0 when the project was written, -1 otherwise (no project
// could be created, the script could not be loaded, or the save failed).
// A script that is not a regular file, or that nests deeper than 1,000
// levels or than the calling thread's remaining stack allows (about 256
// bytes a level, 384 on Windows, and 32 KiB besides), is not loaded.
// Calls from several threads are serialised.
//
// Threads: a call runs on the caller's thread alone and starts no thread,
// unless the host asks for a big script (a track of 512 KiB or more) to be
// parsed in pieces on several threads through the environment variable
// XMLTOZTPJ_PARSE_THREADS, read at each call:
//   not set, empty, "1", or not a whole number: the caller's thread alone;
//   "N", 2 or more: up to N threads, the caller's among them, at most 6;
//   "0": as many as the machine runs at once, at most 6 (none on a machine
//        that runs one thread at a time, nor where the process's address
//        space or data size is limited, RLIMIT_AS or RLIMIT_DATA: there
//        the threads' stacks and arenas below would take from the limit).
// The project and the trace are the same either way, and every thread
// started has ended when the call returns. What the threads cost the host's
// process, measured on Linux (glibc, 64 bits) converting a 1.1 MB script of
// 20,000 clips with "0" on a 15-processor machine (5 threads started):
//   - each thread gets the system's default stack (under glibc the
//     process's stack limit, 8 MiB unless set otherwise) and a heap arena
//     of its own, for which glibc reserves 64 MiB of address space and
//     keeps it after the thread ends;
//   - address space: 378 MB at the peak against 20 MB without threads, of
//     which 374 MB stay reserved after the call; the smallest address-space
//     limit (RLIMIT_AS) under which the call succeeds is 52 MB against 20 MB;
//   - memory in use: 19 MB at the peak against 18 MB, and the threads'
//     arenas keep the memory they freed for later threads (about 1 MB here,
//     120 MB after repeated conversions of a 30 MB script).
// In return the parse of a 30 MB script takes about half the time.
XMLTOZTPJ_API int ConvertXmlToZtpj(char* scriptPath, char* projectPath);

#endif
