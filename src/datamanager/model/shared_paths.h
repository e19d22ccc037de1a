// Paths kept in a memory with the directory they share with the paths
// before them kept once. A script's paths mostly start with the same host
// directory, which in a deep installation is most of each path's bytes:
// kept whole, they are copied into the project, read back and escaped
// again for every path.
#ifndef ZTDATAMANAGER_MODEL_SHARED_PATHS_H
#define ZTDATAMANAGER_MODEL_SHARED_PATHS_H

#include <cstddef>
#include <memory_resource>
#include <string_view>

#include "datamanager/format/project_writer.h"

namespace ztdatamanager {

class SharedPaths {
public:
    // The paths' bytes are kept in memory, which must outlive them and give
    // them back only as a whole (a project's): a path kept holds its bytes
    // as two views into it, and is never destroyed to give them back.
    explicit SharedPaths(std::pmr::memory_resource* memory) : memory_(memory) {}
    SharedPaths(const SharedPaths&) = delete;
    SharedPaths& operator=(const SharedPaths&) = delete;

    // path, kept: after the directory shared last where it starts with it,
    // else after the directory it shares with the last path that did not,
    // kept as the one shared from then on when it is long enough to pay.
    // Throws std::bad_alloc.
    SplitPath Keep(const char* path);

private:
    // bytes, copied into the memory.
    std::string_view Copy(std::string_view bytes);

    // Directories shorter than this are kept in each path.
    static constexpr std::size_t kShortestShared = 32;
    // The last path is remembered up to this many bytes.
    static constexpr std::size_t kRemembered = 1024;

    std::pmr::memory_resource* const memory_;
    std::string_view shared_;  // the directory shared last, in memory_
    char last_[kRemembered];   // the start of the last path that did not start with it
    std::size_t lastSize_ = 0;
};

}  // namespace ztdatamanager

#endif
