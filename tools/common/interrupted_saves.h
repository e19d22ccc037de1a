// A command ended by SIGINT, SIGTERM or SIGHUP (Ctrl-C, kill, a closed
// terminal) leaves no file of its own behind: the named temporary files of
// the saves in progress go, and so does a file the command names here;
// then the process ends by the signal, as it would have.
#ifndef XMLTOZTPJ_TOOLS_INTERRUPTED_SAVES_H
#define XMLTOZTPJ_TOOLS_INTERRUPTED_SAVES_H

#include <string>

// Installs the handlers. A signal that the process was started to ignore
// (nohup ignores SIGHUP) stays ignored.
void RemoveTemporaryFilesOnSignals();

// Has the handlers remove path as well, until RemoveOnSignalsNoMore. One
// path at a time; a path too long for the handler's copy is not removed.
void RemoveOnSignals(const std::string& path);
void RemoveOnSignalsNoMore();

#endif
