// Replacing a file's contents so that readers see the old file or the new
// one, never a part of either. The only code of the data manager that
// differs between Windows and POSIX.
#ifndef ZTDATAMANAGER_ATOMIC_FILE_H
#define ZTDATAMANAGER_ATOMIC_FILE_H

#include <string>

namespace ztdatamanager {

// Writes content to a new file beside path (same directory, a name of its
// own), flushes it to the disk and renames it over path. On failure returns
// false with the reason in error; the file at path is as it was and the
// temporary file is gone. path is a native path, used unchanged.
bool ReplaceFileContents(const std::string& path, const std::string& content, std::string& error);

}  // namespace ztdatamanager

#endif
