// The command's allocator settings with glibc on Linux, where the C
// library's allocator takes tunables from the environment at the start of
// a process. CMake builds this file there, other_allocator.cpp elsewhere
// and under the sanitizers, whose allocators take none of glibc's settings.
#include "allocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/platform.h"

namespace allocator {

namespace {

constexpr std::size_t kLargePage = 2 << 20;

// Set in the environment of the program started again, which takes it out.
constexpr char kStartedAgain[] = "XMLTOZTPJ_STARTED_IN_LARGE_PAGES";

// A fresh 2 MiB page costs the kernel some 50 to 300 us, most of it zeroing
// the page. Where a virtual machine's host has taken back the memory behind
// the guest's free pages (a balloon's free page reporting), the first touch
// of each 4 KiB in such a page faults on the host as well: 1.5 to 5 ms,
// where the same 2 MiB in 4 KiB pages from the kernel's smaller free pieces,
// which are not reported, take about 0.6 ms.
constexpr std::chrono::microseconds kSlowLargePage{1000};

// The pages a conversion would get first, tried before starting again.
constexpr std::size_t kTriedPages = 8;

// The size of script up to which slow large pages keep the conversion in
// 4 KiB pages. A conversion takes about eleven times its script's size; past
// what the kernel's smaller free pieces hold, its 4 KiB pages fault on
// memory the host took back as well, at more for each 2 MiB than a 2 MiB
// page costs: a 30 MB script converted in 0.78 times the time with small
// pages where large ones were slow, a 300 MB one in 1.1 times.
constexpr std::uintmax_t kSmallPagesUpTo = 96 << 20;

// The processor time this thread has taken: a wait for the processor while
// others run is not counted, the host's faults are.
std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Whether fresh 2 MiB pages are slow to get now: up to `tried` of them
// mapped one by one, the first that takes longer than kSlowLargePage says
// so. The pages tried go back to the kernel's free lists, from which the
// conversion takes its next ones.
bool FreshLargePagesSlow(std::size_t tried) {
    const std::size_t length = (tried + 1) * kLargePage;
    void* const mapped =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    auto* const pages = reinterpret_cast<char*>((start + kLargePage - 1) & ~(kLargePage - 1));
    bool slow = false;
    if (madvise(pages, tried * kLargePage, MADV_HUGEPAGE) == 0)
        for (std::size_t page = 0; page < tried && !slow; ++page) {
            const std::chrono::nanoseconds before = ThreadTime();
            *static_cast<volatile char*>(pages + page * kLargePage) = 1;
            slow = ThreadTime() - before > kSlowLargePage;
        }
    munmap(mapped, length);
    return slow;
}

// How often the run tries a fresh 2 MiB page.
constexpr std::chrono::milliseconds kWatchEvery{5};

// Tries a fresh 2 MiB page every kWatchEvery on a thread of its own, and
// turns 2 MiB pages off for the rest of the run (its later faults take
// 4 KiB pages) once one is slow: the host took back memory while the run
// went on. The page tried is freed at once; while the conversion takes
// pages, it takes that one, and the next try finds the page the conversion
// would have got next. A run whose thread cannot start goes on unwatched.
void WatchLargePages() {
    try {
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(kWatchEvery);
                if (FreshLargePagesSlow(1)) {
                    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
                    return;
                }
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

}  // namespace

// A big conversion allocates a few hundred MB in millions of small pieces:
// the script's tree, the project's model. In 4 KiB pages the kernel maps it
// in some 90,000 faults, in 2 MiB pages in a few thousand. glibc asks for
// those (GLIBC_TUNABLES glibc.malloc.hugetlb=1) only when a process starts
// with the setting, which no call can make later: the program starts again
// with it, before it has done anything else.
void StartAgainWithLargePages(char** argv, const std::string& scriptPath) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(scriptPath, error);
    if (std::getenv(kStartedAgain)) {
        unsetenv(kStartedAgain);
        if (!error && bytes <= kSmallPagesUpTo) WatchLargePages();
        return;
    }
    if (error) return;  // no regular file: the conversion says so
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    const char* const given = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables = TunablesForLargePages(
        {given, std::getenv("LD_PRELOAD"), mode, bytes, platform::MemoryLimited()});
    if (!tunables || (bytes <= kSmallPagesUpTo && FreshLargePagesSlow(kTriedPages))) return;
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
// Not under a memory limit, where each growth would need the 64 MiB free
// and a small conversion would run out of memory long before it used them.
void PrepareForConversions(unsigned parseThreads) {
    if (parseThreads != 1 && !platform::MemoryLimited()) mallopt(M_TOP_PAD, 64 << 20);
}

// By default glibc gives the top of the heap back past 128 KiB free and
// maps blocks from 128 KiB on by themselves, raising both thresholds only
// as it sees bigger blocks freed: a conversion of 10,000 scenes after
// another faulted some 600 pages in afresh (72,500 faults over 120 such
// scripts, 2,400 with these thresholds). Blocks from 32 MiB on are still
// mapped by themselves, and more than 64 MiB free at the top is given
// back. Not under a memory limit, where the memory kept, in pieces, may not
// fit the next conversion's blocks, which would reach the limit sooner.
bool KeepMemoryBetweenConversions() {
    if (platform::MemoryLimited()) return false;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
}

}  // namespace allocator
