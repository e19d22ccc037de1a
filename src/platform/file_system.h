// The file calls under the data manager's safe storage, on native paths and
// descriptors, for Windows (windows_file_system.cpp) and POSIX
// (posix_file_system.cpp). Where a call fails, errno holds the cause unless
// it says otherwise.
#ifndef XMLTOZTPJ_PLATFORM_FILE_SYSTEM_H
#define XMLTOZTPJ_PLATFORM_FILE_SYSTEM_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

inline std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
inline std::string LastCause() { return std::generic_category().message(errno); }

// The directory part of a path, with its final separator; "" for a bare name.
std::string DirectoryOf(const std::string& path);

// A directory as the system's calls take it.
inline std::string OpenableDirectory(const std::string& directory) {
    return directory.empty() ? std::string(".") : directory;
}

inline std::string NotRegular(const std::string& path, const char* kind) {
    return Quoted(path) + " is " + kind +
           ", not a regular file; a save replaces regular files only";
}

// Why no file can be made in directory (errno), with what to do where
// that is the directory's permissions.
inline std::string CannotCreateIn(const std::string& directory) {
    const int cause = errno;
    std::string why = "cannot create a file in " + Quoted(OpenableDirectory(directory)) + ": " +
                      std::generic_category().message(cause);
    if (cause == EACCES || cause == EPERM)
        why += "; choose another place, or change the directory's permissions";
    return why;
}

// ---- Saving ---------------------------------------------------------------

// The file a save writes: what its path names once symbolic links are followed.
struct SaveDestination {
    std::string path;
    bool exists = false;
    // When it exists: its owner, group and permission bits, where the system
    // has them.
    unsigned long owner = 0;
    unsigned long group = 0;
    unsigned mode = 0;
};

// Finds the file that a save to path writes; a message when what is there
// is not a regular file or cannot be looked at, "" otherwise.
std::string FindSaveDestination(const std::string& path, SaveDestination& destination);

// Why no file can be made in directory; "" when nothing is known to stand in the way.
std::string SaveDirectoryProblem(const std::string& directory);

// Holds back, while it lives, the signals on which the commands remove
// temporary files, so that a name is never made without being tracked.
class SaveSignalsHeld {
public:
    SaveSignalsHeld();
    ~SaveSignalsHeld();
    SaveSignalsHeld(const SaveSignalsHeld&) = delete;
    SaveSignalsHeld& operator=(const SaveSignalsHeld&) = delete;

private:
    alignas(16) unsigned char previous_[128];  // the mask to restore, as the system keeps it
};

// A new file at path that was not there; -1 when it cannot be made (EEXIST
// when the name is taken).
int OpenExclusive(const std::string& path);
// A new file without a name in directory, where the system has them; -1 otherwise.
int OpenUnnamed(const std::string& directory);
// Gives a file made by OpenUnnamed the name path.
bool LinkUnnamed(int fd, const std::string& path);
// Gives the new file the owner (where the process may) and the permission
// bits of the file it replaces.
bool KeepOwnerAndMode(int fd, const SaveDestination& destination);
// Makes a name that was given last on the disk too, where the system needs it.
void FlushDirectoryOf(const std::string& path) noexcept;
// Makes the names given in directory so far on the disk too, where the system needs it.
void FlushDirectory(const std::string& directory) noexcept;
// Puts the file at from in the place of the file at to in one step; false
// with the cause in cause.
bool MoveOver(const std::string& from, const std::string& to, std::string& cause);

long WriteSome(int fd, const char* data, std::size_t size);
bool FlushToDisk(int fd);
// Has the disk start on bytes just written, where the system takes the hint.
void StartWritingBack(int fd, std::size_t offset, std::size_t size);
bool CloseFile(int fd);
// Safe to call from a signal handler.
void RemoveFile(const char* path);
int ProcessId();

// ---- Reading --------------------------------------------------------------

// Opens a file for reading in binary mode, without waiting for the writer
// of a FIFO; -1 on failure.
int OpenForReading(const std::string& path);
// Reads up to count bytes from where the last read ended: 0 at the end, -1
// on failure.
long ReadSome(int fd, char* into, std::size_t count);
bool SeekToStart(int fd);

// What an open file is, as a reader of project files tells it.
struct OpenedFile {
    bool regular = false;
    const char* kind = "";  // when it is not regular: "a directory", "a FIFO (a named pipe)"...
    uint64_t size = 0;      // when it is regular
};
bool LookAtOpened(int fd, OpenedFile& file);

// ---- Staging ------------------------------------------------------------

// A file of the command's own for reading and writing, readable by its
// owner alone: a new one at path (-1 when it cannot be made, EEXIST when the
// name is taken), or one without a name in directory where the system has
// them and can open it again by ReopeningPath (-1 otherwise).
int CreateStagingFile(const std::string& path);
int OpenUnnamedStagingFile(const std::string& directory);
// Whether a file whose name was removed opens again by ReopeningPath.
bool UnnamedFilesReopen();
std::string ReopeningPath(int fd);

// A new file of the command's own for reading and writing, readable by its
// owner alone, named by pattern with the six X before its last suffixLength
// characters made into a name that was not taken; pattern is then its name.
// -1 when none can be made.
int CreateTemporaryFile(std::string& pattern, std::size_t suffixLength);

// Gives the file at path the permission bits of the file at model, or where
// there is none those a new file gets, where the system has them.
void GiveModeOf(const std::string& model, const std::string& path);

// Reads and writes a descriptor as bytes, as Windows does not unless told.
void SetBinaryMode(int fd);

}  // namespace platform

#endif
