// The command's allocator, set for big conversions. The converter library
// leaves its host's allocator as the host has it; this program is a host,
// and chooses.
#ifndef XMLTOZTPJ_TOOLS_ALLOCATOR_H
#define XMLTOZTPJ_TOOLS_ALLOCATOR_H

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

// Starts this program again, as argv says, with the C library asking the
// kernel for 2 MiB pages, for one conversion or check of scriptPath, when
// TunablesForLargePages says so and fresh large pages come quickly now.
// Returns when it does not, or when the program could not be started again;
// the environment is then as it was. In the program started again, it
// returns at once and keeps trying a fresh 2 MiB page through the run: once
// one is slow, the rest of the run takes 4 KiB pages.
void StartAgainWithLargePages(char** argv, const std::string& scriptPath);

// Sets the allocator up for conversions that parse on up to parseThreads
// threads (1: this one alone), before the first conversion starts.
void PrepareForConversions(unsigned parseThreads);

// Sets the allocator up for many conversions one after another in this
// process (and the processes forked from it): the memory one conversion
// frees is kept for the next, up to a bound, rather than given back to the
// system and faulted in again, page by page, by the next. False where a
// conversion is better given a process of its own: under a limit on the
// process's memory, where what one conversion leaves (the heap in pieces,
// what one that ran out of memory could not give back) may keep the next
// from fitting a limit that it fits alone.
bool KeepMemoryBetweenConversions();

}  // namespace allocator

#endif
