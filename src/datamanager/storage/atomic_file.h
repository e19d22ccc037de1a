// Replacing a file's contents so that readers see the old file or the new
// one, never a part of either, and so that a save replaces nothing but a
// regular file. The file calls under it, which differ between Windows and
// POSIX, are the platform layer's (platform/file_system.h).
#ifndef ZTDATAMANAGER_ATOMIC_FILE_H
#define ZTDATAMANAGER_ATOMIC_FILE_H

#include <functional>
#include <string>
#include <string_view>

namespace ztdatamanager {

// Takes the contents of a file piece by piece, in order; false when a piece
// could not be written.
using ContentSink = std::function<bool(std::string_view piece)>;

// Writes the contents that produce hands to its sink to a new file in the
// directory of the file path names (its symbolic links followed), flushes it
// to the disk and puts it in that file's place in one step. The new file
// takes the permission bits of the file it replaces (and its owner where
// the process may set it). Anything there that is not a regular file is
// refused, never replaced. produce returns false when the sink refused a
// piece. On failure returns false with the cause in error; the file there
// is as it was and no new file remains. path is a native path, used unchanged.
bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const ContentSink&)>& produce,
                         std::string& error);

// While directory is not "", the calling thread's ReplaceFileContents of a
// file in it (its links followed) leave the directory's flush to the
// caller, who makes the new names durable with FlushDirectory; "" has
// every save flush its directory again. Where the thread's state cannot be
// made, the saves flush as always.
void LeaveFlushesOf(const std::string& directory) noexcept;

// Flushes directory to the disk, so that the names given in it so far
// outlast a crash of the system. The files are in place whatever this
// gives, so its failure is no save's.
void FlushDirectory(const std::string& directory) noexcept;

// Writes the contents that produce hands to its sink to the file open for
// writing at fd, from where it stands. On failure returns false with the
// cause in error (the system's message of a write that failed); what was
// written stays.
bool WriteContentsTo(int fd, const std::function<bool(const ContentSink&)>& produce,
                     std::string& error);

// Why ReplaceFileContents(path) would fail, as far as can be told without
// writing: what is there (its links followed) is not a regular file, or its
// directory is missing or cannot be written. "" when nothing is known to
// stand in the way.
std::string ReplaceProblem(const std::string& path);

// The first bytes (up to count) of the regular file that a save to path
// would replace, its links followed: false with error set when it cannot be
// read; true with exists false when there is none.
bool ReadReplacedStart(const std::string& path, std::size_t count, bool& exists, std::string& start,
                       std::string& error);

// Removes the named temporary files of the saves in progress. Safe to call
// from a signal handler.
void RemoveTemporaryFiles() noexcept;

}  // namespace ztdatamanager

#endif
