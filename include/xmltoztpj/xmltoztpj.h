// xmltoztpj: converts a slideshow script (XML) into a .ztpj project file.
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
XMLTOZTPJ_API int ConvertXmlToZtpj(char* scriptPath, char* projectPath);

#endif
