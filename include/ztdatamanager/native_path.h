// Where the files a project names are on the system it is read on.
//
// A project names its files as the converter was given them, in Windows
// form; on POSIX drive Z: stands for the root, as under Wine, so that a
// project written on either system names the same files on both.
#ifndef ZTDATAMANAGER_NATIVE_PATH_H
#define ZTDATAMANAGER_NATIVE_PATH_H

#include <optional>
#include <string>

#include "ztdatamanager/ztdatamanager.h"

namespace ztdatamanager {

// The system's own path of a path a project names. On Windows it is the
// path itself. On POSIX, Z:\a\b.png is /a/b.png, a path without a drive has
// its backslashes turned into slashes, and a path on another drive has no
// native form (nullopt). Throws std::bad_alloc when memory runs out.
ZTDATAMANAGER_API std::optional<std::string> NativePath(const std::string& path);

}  // namespace ztdatamanager

#endif
