// Reading and writing .ztpj files (the format is described in
// docs/ztpj-format.md). Loading and saving do not throw: failures come back
// as results that carry a message naming the file and what is wrong.
#ifndef ZTDATAMANAGER_PROJECT_FILE_H
#define ZTDATAMANAGER_PROJECT_FILE_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ztdatamanager/project.h"
#include "ztdatamanager/ztdatamanager.h"

namespace ztdatamanager {

inline constexpr char kFormatName[] = "ztpj";
inline constexpr int kFormatVersion = 1;  // the version written, and the newest one read

struct LoadResult {
    std::optional<Project> project;  // set when the file was read
    std::string error;               // otherwise: "<file>: <what is wrong>"
    bool outOfMemory = false;        // whether memory ran out before it was read whole

    bool ok() const { return project.has_value(); }
};

struct SaveResult {
    std::string error;  // empty when the file was written

    bool ok() const { return error.empty(); }
};

// Reads the project file at a native path.
ZTDATAMANAGER_API LoadResult LoadProjectFile(const std::string& path);

// What a reading of a project file hands over, for a reader that has no use
// for the whole project at once (a command that prints it): each part of
// the project whole, in the order of the file, to keep or drop. A file that
// turns out not to be a project after some parts were handed over is
// refused all the same; the receiver then drops what it got. Its functions
// may throw std::bad_alloc, which the reading tells as memory running out.
class ProjectReceiver {
public:
    virtual ~ProjectReceiver() = default;
    virtual void TakeBackground(Background&& background) = 0;
    virtual void TakeScene(Scene&& scene) = 0;
    // A clip of the track of kTrackKinds[track].
    virtual void TakeTrackClip(std::size_t track, TrackClip&& clip) = 0;
};

// Reads the project file at a native path into receiver: the result is
// LoadProjectFile's, but for an empty project where the file was read.
ZTDATAMANAGER_API LoadResult ReadProjectFile(const std::string& path, ProjectReceiver& receiver);

// Reads a project from the text of a file; name is used in messages.
ZTDATAMANAGER_API LoadResult ParseProjectText(const std::string& text, const std::string& name);

// The file text of a project: the same project gives the same bytes on every
// platform. Throws std::bad_alloc when memory runs out.
ZTDATAMANAGER_API std::string FormatProjectText(const Project& project);

// Writes the project file at a native path, atomically: on failure the file
// that was there is left as it was and no temporary file remains.
//
// Every save (this one, SS_SaveProject and SaveFileContents) follows the
// symbolic links at path and replaces the file they name; it refuses,
// and never replaces, anything there that is not a regular file (a
// directory, FIFO, device or socket); the new file keeps the old one's
// permission bits, and its owner where the process may set it. The file
// is written without a name where the system allows, under a temporary
// name beside the destination otherwise.
ZTDATAMANAGER_API SaveResult SaveProjectFile(const Project& project, const std::string& path);

// Writes contents to the file at a native path the way projects are saved.
ZTDATAMANAGER_API SaveResult SaveFileContents(const std::string& path, std::string_view contents);

// Why a save to path would fail, as far as can be told without writing (what
// is there is not a regular file, its directory is missing or cannot be
// written): "cannot save "<path>": <cause>", or "" when nothing is known
// to stand in the way. For commands that check before a long conversion.
ZTDATAMANAGER_API std::string SaveProblem(const std::string& path);

// The message of the last SS_SaveProject on the calling thread that failed
// ("cannot save "<path>": <cause>"), or "" when the last one succeeded or
// none was made.
ZTDATAMANAGER_API std::string LastSaveFailure();

// What an SS_SaveProject wrote, counted by the writer as it wrote the file:
// the figures a reading of that file gives, without reading it.
struct SavedProject {
    std::size_t scenes = 0;         // of the main track
    std::size_t videoScenes = 0;    // of them; the others are photo scenes
    std::size_t templateClips = 0;  // of all the photo scenes
    std::size_t images = 0;         // in all the template clips' slots
    std::size_t trackClips = 0;     // of the effect, illustration, music and text tracks
    // Each file the project names (the background image, the scenes' videos,
    // templates, settings files and images, the track clips' files) once,
    // however often it is used, in the order first written. Kept only when
    // the thread asked for them with KeepSavedFiles(true).
    std::vector<std::string> files;
};

// Whether the calling thread's next SS_SaveProject calls keep the files
// their project names in LastSavedProject; off until asked for, since the
// list costs a save time and memory that a host may have no use for.
ZTDATAMANAGER_API void KeepSavedFiles(bool keep);

// For a command that sends the project on rather than leaving it at a path
// (to standard output): while fd is not -1, the calling thread's
// SS_SaveProject calls write their project's file to the file open for
// writing at fd, from where it stands, and leave their path alone; a write
// that fails fails the save, and what was written stays. -1, the default,
// has them save at their paths again.
ZTDATAMANAGER_API void SaveProjectsToDescriptor(int fd);

// For a command that saves many projects into one directory at once, in
// processes of its own: while directory is not "", the calling thread's
// saves (SS_SaveProject, SaveProjectFile, SaveFileContents) of a file in
// directory, as the path names it once its links are followed, put the new
// file in place without flushing the directory; the caller makes those
// names durable with one FlushSavedDirectory for all the saves done since
// the last, before it tells anyone that they are saved. Saves elsewhere
// flush their directory as always, and so do all where the thread's state
// cannot be kept (no memory). "", the default, has every save flush its
// directory again.
ZTDATAMANAGER_API void LeaveDirectoryFlushes(const std::string& directory);

// Flushes directory to the disk, as a save flushes the directory it put its
// file in: the names given there so far outlast a crash of the system. As
// for a save, the files are in place whatever the flush gives.
ZTDATAMANAGER_API void FlushSavedDirectory(const std::string& directory);

// The account of the last SS_SaveProject on the calling thread, or null
// when that one failed or none was made; it stays until the thread's next
// SS_SaveProject. SaveProjectFile keeps none.
ZTDATAMANAGER_API const SavedProject* LastSavedProject();

// The regular file that a save to a path would replace (its links followed).
struct ReplacedFile {
    bool exists = false;  // there is one
    std::string start;    // its first bytes, as many as were asked for and it has
    std::string error;    // set when there is one and it cannot be read
};
ZTDATAMANAGER_API ReplacedFile LookAtReplacedFile(const std::string& path, std::size_t count);

// The most bytes StartsLikeProjectFile needs.
inline constexpr std::size_t kProjectStartBytes = 64;

// True when text, a file's first bytes, begins the way every project file
// written by this library does: the object and its "format" member.
ZTDATAMANAGER_API bool StartsLikeProjectFile(std::string_view text);

// For commands: removes the named temporary files of the saves in progress.
// Async-signal-safe, for a handler of the signals that end the process, on
// whichever thread it runs: a save naming its file on another thread is
// waited for, and from then on no save names one (it fails instead).
ZTDATAMANAGER_API void RemoveSaveTemporaryFiles() noexcept;

}  // namespace ztdatamanager

#endif
