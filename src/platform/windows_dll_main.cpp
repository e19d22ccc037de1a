// The library's load-time entry point. The C++ runtime builds and destroys
// the process-wide objects around it, so there is nothing to do here.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
