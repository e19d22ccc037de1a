// The command's allocator, set for big conversions. The converter library
// leaves its host's allocator as the host has it; this program is a host,
// and chooses.
#ifndef XMLTOZTPJ_TOOLS_ALLOCATOR_H
#define XMLTOZTPJ_TOOLS_ALLOCATOR_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace allocator {

// The size of script from which a conversion is worth starting the program
// again for: below it a conversion takes a few tens of milliseconds, of
// which large pages would save a few.
constexpr std::uintmax_t kLargePagesFrom = 1 << 20;

// What decides whether the program starts again with large pages.
struct Start {
    const char* tunables;        // GLIBC_TUNABLES; null when unset
    const char* preload;         // LD_PRELOAD; null when unset
    std::string_view hugePages;  // the system's transparent huge page mode line
    std::uintmax_t scriptBytes;  // the size of the script to convert
    bool memoryLimited;          // the address space or the data size is limited
};

// The GLIBC_TUNABLES to start again with, the given ones and the C library's
// large pages; none when the program is better left as it started: a small
// script, a system that gives large pages to every process or to none, a
// setting of the user's own for them, a library preloaded into the
// process (a debugging tool such as valgrind, another allocator), or a limit
// on the process's memory (RLIMIT_AS, RLIMIT_DATA): large pages take more
// address space, and a run that would fit the limit without them may not.
std::optional<std::string> TunablesForLargePages(const Start& start);

// What the system's time in a stretch of a run came to.
struct FaultTime {
    std::chrono::microseconds systemTime;  // the process's, all its threads'
    long faults;                           // the page faults it took meanwhile
};

// A fresh 2 MiB page costs the kernel some 50 to 300 us, most of it zeroing
// the page. Where a virtual machine's host has taken back the memory behind
// the guest's free pages (a balloon's free page reporting), the first touch
// of each 4 KiB in such a page faults on the host as well: 1.5 to 5 ms.
constexpr std::chrono::microseconds kSlowLargePage{1000};

// Whether the faults of a stretch of the run were slow the way fresh large
// pages the host takes back make them: a few faults that took most of the
// system's time, not the many cheap ones of small pages or the calls that
// read and write files.
bool LargePagesSlow(const FaultTime& stretch);

// Starts this program again, as argv says, with the C library asking the
// kernel for 2 MiB pages, for one conversion or check of scriptPath, when
// TunablesForLargePages says so and fresh large pages come quickly now.
// Returns when it does not, or when the program could not be started again;
// the environment is then as it was. In the program started again, it
// returns at once and watches the run's faults: where they turn slow, the
// rest of the run takes 4 KiB pages (LargePagesSlow).
void StartAgainWithLargePages(char** argv, const std::string& scriptPath);

// Sets the allocator up for conversions that parse on up to parseThreads
// threads (1: this one alone), before the first conversion starts.
void PrepareForConversions(unsigned parseThreads);

}  // namespace allocator

#endif
