// When the command starts again with the C library's large pages.
#include <gtest/gtest.h>

#include "allocator.h"

namespace {

using allocator::kLargePagesFrom;
using allocator::TunablesForLargePages;

// The word in brackets is the mode in force: here large pages go only to memory that asks for
// them.
constexpr char kMadvise[] = "always [madvise] never";

// The size limit is inclusive: kLargePagesFrom itself starts the command again, while one less, in
// the next test, does not.
TEST(CommandAllocatorTest, StartsAgainForABigScriptWhereLargePagesAreGivenOnRequest) {
    const struct {
        const char* tunables;
        // The setting is added after a colon, so tunables the user already has are kept.
        const char* expected;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.top_pad=0", "glibc.malloc.top_pad=0:glibc.malloc.hugetlb=1"},
    };
    for (const auto& c : cases) {
        const auto tunables =
            TunablesForLargePages({c.tunables, nullptr, kMadvise, kLargePagesFrom, false});
        // Stops the test here, since the next line dereferences the result.
        ASSERT_TRUE(tunables) << (c.tunables ? c.tunables : "unset");
        EXPECT_EQ(*tunables, c.expected);
    }
    // An empty second value counts the same as an unset one.
    EXPECT_TRUE(TunablesForLargePages({nullptr, "", kMadvise, kLargePagesFrom, false}));
}

TEST(CommandAllocatorTest, LeavesTheProgramAsItStartedOtherwise) {
    const struct {
        const char* why;
        // Each row has one value that rules the new start out. The hugetlb=1 row matters most: the
        // first test's result contains that setting, so refusing it keeps the command from
        // starting again endlessly.
        allocator::Start start;
    } cases[] = {
        {"a small script", {nullptr, nullptr, kMadvise, kLargePagesFrom - 1, false}},
        {"every process gets them", {nullptr, nullptr, "[always] madvise never", 1u << 30, false}},
        {"no process gets them", {nullptr, nullptr, "always madvise [never]", 1u << 30, false}},
        {"the system has none", {nullptr, nullptr, "", 1u << 30, false}},
        {"the user's own setting", {"glibc.malloc.hugetlb=0", nullptr, kMadvise, 1u << 30, false}},
        {"started again already", {"glibc.malloc.hugetlb=1", nullptr, kMadvise, 1u << 30, false}},
        {"valgrind",
         {nullptr, "/usr/libexec/valgrind/vgpreload_core-amd64-linux.so", kMadvise, 1u << 30,
          false}},
        // Large pages take more address space: a run that fits a limit
        // without them may not fit it with them.
        {"a limited address space or data size", {nullptr, nullptr, kMadvise, 1u << 30, true}},
    };
    for (const auto& c : cases) EXPECT_FALSE(TunablesForLargePages(c.start)) << c.why;
}

}  // namespace
