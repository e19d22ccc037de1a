// Replacing a file's contents so that readers see the old file or the new
// one, never a part of either. The only code of the data manager that
// differs between Windows and POSIX.
#ifndef ZTDATAMANAGER_ATOMIC_FILE_H
#define ZTDATAMANAGER_ATOMIC_FILE_H

#include <functional>
#include <string>
#include <string_view>

namespace ztdatamanager {

// Takes the contents of a file piece by piece, in order; false when a piece
// could not be written.
using ContentSink = std::function<bool(std::string_view piece)>;

// Writes the contents that produce hands to its sink to a new file beside
// path (same directory, a name of its own), flushes it to the disk and
// renames it over path. produce returns false when the sink refused a piece.
// On failure returns false with the reason in error; the file at path is as
// it was and the temporary file is gone. path is a native path, used unchanged.
bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const ContentSink&)>& produce,
                         std::string& error);

}  // namespace ztdatamanager

#endif
