// When the command starts again with the C library's large pages: the
// decision, the same on every system, which glibc_allocator.cpp acts on.
#include "allocator.h"

namespace allocator {

namespace {

constexpr std::string_view kLargePagesTunable = "glibc.malloc.hugetlb";

}  // namespace

std::optional<std::string> TunablesForLargePages(const Start& start) {
    // Only in the "madvise" mode does the kernel give 2 MiB pages to the
    // memory that asks for them and to no other.
    if (start.scriptBytes < kLargePagesFrom ||
        start.hugePages.find("[madvise]") == std::string_view::npos)
        return std::nullopt;
    if ((start.preload && *start.preload) || start.memoryLimited) return std::nullopt;
    const std::string_view tunables = start.tunables ? start.tunables : "";
    if (tunables.find(kLargePagesTunable) != std::string_view::npos) return std::nullopt;
    std::string wanted(tunables);
    if (!wanted.empty()) wanted += ':';
    return wanted.append(kLargePagesTunable).append("=1");
}

}  // namespace allocator
