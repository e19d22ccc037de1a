// Reading and writing .ztpj files (the format is described in
// docs/ztpj-format.md). Loading and saving do not throw: failures come back
// as results that carry a message naming the file and what is wrong.
#ifndef ZTDATAMANAGER_PROJECT_FILE_H
#define ZTDATAMANAGER_PROJECT_FILE_H

#include <optional>
#include <string>

#include "ztdatamanager/project.h"
#include "ztdatamanager/ztdatamanager.h"

namespace ztdatamanager {

inline constexpr char kFormatName[] = "ztpj";
inline constexpr int kFormatVersion = 1;  // the version written, and the newest one read

struct LoadResult {
    std::optional<Project> project;  // set when the file was read
    std::string error;               // otherwise: "<file>: <what is wrong>"

    bool ok() const { return project.has_value(); }
};

struct SaveResult {
    std::string error;  // empty when the file was written

    bool ok() const { return error.empty(); }
};

// Reads the project file at a native path.
ZTDATAMANAGER_API LoadResult LoadProjectFile(const std::string& path);

// Reads a project from the text of a file; name is used in messages.
ZTDATAMANAGER_API LoadResult ParseProjectText(const std::string& text, const std::string& name);

// The file text of a project: the same project gives the same bytes on every
// platform. Throws std::bad_alloc when memory runs out.
ZTDATAMANAGER_API std::string FormatProjectText(const Project& project);

// Writes the project file at a native path, atomically: on failure the file
// that was there is left as it was and no temporary file remains.
ZTDATAMANAGER_API SaveResult SaveProjectFile(const Project& project, const std::string& path);

}  // namespace ztdatamanager

#endif
