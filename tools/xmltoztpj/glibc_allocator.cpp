// The command's allocator settings with glibc on Linux, where the C
// library's allocator takes tunables from the environment at the start of
// a process. CMake builds this file there, other_allocator.cpp elsewhere
// and under the sanitizers, whose allocators take none of glibc's settings.
#include "allocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace allocator {

namespace {

constexpr std::size_t kLargePage = 2 << 20;

// Set in the environment of the program started again, which takes it out.
constexpr char kStartedAgain[] = "XMLTOZTPJ_STARTED_IN_LARGE_PAGES";

// The pages a conversion would get first, tried before starting again.
constexpr std::size_t kTriedPages = 8;

// Whether fresh 2 MiB pages are slow to get now: up to kTriedPages of them
// mapped one by one, the first that takes longer than kSlowLargePage says
// so. The pages tried go back to the kernel's free lists, from which the
// program started again takes its first ones.
bool FreshLargePagesSlow() {
    const std::size_t length = (kTriedPages + 1) * kLargePage;
    void* const mapped =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    auto* const pages = reinterpret_cast<char*>((start + kLargePage - 1) & ~(kLargePage - 1));
    bool slow = false;
    if (madvise(pages, kTriedPages * kLargePage, MADV_HUGEPAGE) == 0)
        for (std::size_t page = 0; page < kTriedPages && !slow; ++page) {
            const auto before = std::chrono::steady_clock::now();
            *static_cast<volatile char*>(pages + page * kLargePage) = 1;
            slow = std::chrono::steady_clock::now() - before > kSlowLargePage;
        }
    munmap(mapped, length);
    return slow;
}

std::chrono::microseconds SystemTime(const rusage& usage) {
    return std::chrono::seconds(usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_stime.tv_usec);
}

// How often the run's faults are weighed.
constexpr std::chrono::milliseconds kWatchEvery{5};

// Weighs the run's faults every kWatchEvery on a thread of its own, and
// turns 2 MiB pages off for the rest of the run (its later faults take
// 4 KiB pages, which the kernel takes from memory the host still backs)
// once they are slow. A run whose thread cannot start goes on unwatched.
void WatchLargePages() {
    try {
        std::thread([] {
            rusage before{};
            if (getrusage(RUSAGE_SELF, &before) != 0) return;
            for (;;) {
                std::this_thread::sleep_for(kWatchEvery);
                rusage now{};
                if (getrusage(RUSAGE_SELF, &now) != 0) return;
                if (LargePagesSlow(
                        {SystemTime(now) - SystemTime(before), now.ru_minflt - before.ru_minflt})) {
                    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
                    return;
                }
                before = now;
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

// Whether the process's address space or data size has a limit.
bool MemoryLimited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit;
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}
}  // namespace

// A big conversion allocates a few hundred MB in millions of small pieces:
// the script's tree, the project's model. In 4 KiB pages the kernel maps it
// in some 90,000 faults, in 2 MiB pages in a few thousand. glibc asks for
// those (GLIBC_TUNABLES glibc.malloc.hugetlb=1) only when a process starts
// with the setting, which no call can make later: the program starts again
// with it, before it has done anything else.
void StartAgainWithLargePages(char** argv, const std::string& scriptPath) {
    if (std::getenv(kStartedAgain)) {
        unsetenv(kStartedAgain);
        WatchLargePages();
        return;
    }
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(scriptPath, error);
    if (error) return;  // no regular file: the conversion says so
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    const char* const given = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables =
        TunablesForLargePages({given, std::getenv("LD_PRELOAD"), mode, bytes, MemoryLimited()});
    if (!tunables || FreshLargePagesSlow()) return;
    const std::optional<std::string> previous =
        given ? std::optional<std::string>(given) : std::nullopt;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    if (setenv(kStartedAgain, "1", 1) == 0) execv("/proc/self/exe", argv);
    unsetenv(kStartedAgain);
    if (previous)
        setenv("GLIBC_TUNABLES", previous->c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

// glibc grows each thread's heap a few pages at a time, and each growth
// makes the other threads wait: a top pad of 64 MiB grows it in one step.
void PrepareForConversions(unsigned parseThreads) {
    if (parseThreads != 1) mallopt(M_TOP_PAD, 64 << 20);
}

}  // namespace allocator
