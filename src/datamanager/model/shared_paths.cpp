#include "datamanager/model/shared_paths.h"

#include <algorithm>
#include <cstring>

namespace ztdatamanager {

namespace {

// The length of the directory that a and b start with, up to and with the
// last separator before the first byte in which they differ, where it is at
// least least bytes long; else 0. Most paths share less than that with the
// last one, which their first least bytes tell.
std::size_t SharedDirectory(std::string_view a, std::string_view b, std::size_t least) {
    if (a.size() < least || b.size() < least || a.compare(0, least, b, 0, least) != 0) return 0;
    const std::size_t count = std::min(a.size(), b.size());
    std::size_t same = least;
    while (same < count && a[same] == b[same]) ++same;
    for (std::size_t at = same; at >= least && at > 0; --at)
        if (a[at - 1] == '\\' || a[at - 1] == '/') return at;
    return 0;
}

}  // namespace

SplitPath SharedPaths::Keep(const char* path) {
    const std::string_view text(path);
    if (!shared_.empty() && text.substr(0, shared_.size()) == shared_)
        return {shared_, Copy(text.substr(shared_.size()))};
    const std::size_t directory =
        SharedDirectory(text, std::string_view(last_, lastSize_), kShortestShared);
    lastSize_ = std::min(text.size(), kRemembered);
    std::memcpy(last_, path, lastSize_);
    if (directory < kShortestShared) return {{}, Copy(text)};
    const std::string_view rest = Copy(text.substr(directory));
    shared_ = Copy(text.substr(0, directory));
    return {shared_, rest};
}

std::string_view SharedPaths::Copy(std::string_view bytes) {
    if (bytes.empty()) return {};
    char* const kept = static_cast<char*>(memory_->allocate(bytes.size(), 1));
    std::memcpy(kept, bytes.data(), bytes.size());
    return {kept, bytes.size()};
}

}  // namespace ztdatamanager
