// When the command starts again with the C library's large pages, and when
// they have turned slow: the decisions, the same on every system, which
// glibc_allocator.cpp acts on.
#include "allocator.h"

namespace allocator {

namespace {

constexpr std::string_view kLargePagesTunable = "glibc.malloc.hugetlb";

// A stretch of the run whose faults LargePagesSlow weighs: less system time
// than this is no sign either way.
constexpr std::chrono::microseconds kTellingSystemTime{2000};

}  // namespace

bool LargePagesSlow(const FaultTime& stretch) {
    return stretch.faults >= 2 && stretch.systemTime >= kTellingSystemTime &&
           stretch.systemTime >= kSlowLargePage / 2 * stretch.faults;
}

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
