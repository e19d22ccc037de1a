#include "allocator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef __GLIBC__
#  include <malloc.h>
#  include <sys/resource.h>
#  include <unistd.h>
#endif

namespace allocator {

namespace {

constexpr std::string_view kLargePagesTunable = "glibc.malloc.hugetlb";

#if defined(__GLIBC__) && defined(__linux__) && !defined(XMLTOZTPJ_ADDRESS_SANITIZER)
// Whether the process's address space or data size has a limit.
bool MemoryLimited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit;
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}
#endif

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

// A big conversion allocates a few hundred MB in millions of small pieces:
// the script's tree, the project's model. In 4 KiB pages the kernel maps it
// in some 90,000 faults, in 2 MiB pages in a few thousand. glibc asks for
// those (GLIBC_TUNABLES glibc.malloc.hugetlb=1) only when a process starts
// with the setting, which no call can make later: the program starts again
// with it, before it has done anything else.
void StartAgainWithLargePages(char** argv, const std::string& scriptPath) {
#if defined(__GLIBC__) && defined(__linux__) && !defined(XMLTOZTPJ_ADDRESS_SANITIZER)
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(scriptPath, error);
    if (error) return;  // no regular file: the conversion says so
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    const char* const given = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables =
        TunablesForLargePages({given, std::getenv("LD_PRELOAD"), mode, bytes, MemoryLimited()});
    if (!tunables) return;
    const std::optional<std::string> previous =
        given ? std::optional<std::string>(given) : std::nullopt;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    if (previous)
        setenv("GLIBC_TUNABLES", previous->c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
    (void)scriptPath;
#endif
}

#ifdef __GLIBC__
// glibc grows each thread's heap a few pages at a time, and each growth
// makes the other threads wait: a top pad of 64 MiB grows it in one step.
void PrepareForConversions(unsigned parseThreads) {
    if (parseThreads != 1) mallopt(M_TOP_PAD, 64 << 20);
}
#else
void PrepareForConversions(unsigned /*parseThreads*/) {}
#endif

}  // namespace allocator
