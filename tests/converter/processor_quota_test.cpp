// A control group's CPU quota read from the text of its files, and the
// group of the process found in /proc/self/cgroup.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/processor_quota.h"

namespace {

// The text is a quota and a period, and the result is their quotient rounded up, so a tiny quota
// still gives one processor: 150000 / 100000 gives 2, 200001 / 100000 gives 3 and 1 / 1000000
// gives 1. The word max stands for no limit. No value is returned either when a number is zero,
// negative or malformed, or when a third field follows.
TEST(ProcessorQuotaTest, CpuMaxGivesTheProcessorsRoundedUp) {
    const struct {
        const char* text;
        std::optional<unsigned> processors;
    } cases[] = {
        {"max 100000\n", std::nullopt},
        {"max\n", std::nullopt},
        {"100000 100000\n", 1},
        {"50000 100000\n", 1},
        {"150000 100000\n", 2},
        {"200000 100000", 2},
        {"200001 100000\n", 3},
        {"400000 50000\n", 8},
        {"250000\n", 3},  // the default period
        {"1 1000000\n", 1},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"0 100000\n", std::nullopt},
        {"100000 0\n", std::nullopt},
        {"-1 100000\n", std::nullopt},
        {"x 100000\n", std::nullopt},
        {"100000 y\n", std::nullopt},
        {"1.5 100000\n", std::nullopt},
        {"100000 100000 7\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CpuMaxProcessors(c.text), c.processors) << '"' << c.text << '"';
}

// Here quota and period come as two texts, and the quotient is rounded up in the same way. Both
// must be usable: an empty or zero period gives no value even with a good quota, and a number too
// large to represent is refused, not clamped.
TEST(ProcessorQuotaTest, CfsQuotaOverPeriodGivesTheProcessorsRoundedUp) {
    const struct {
        const char* quota;
        const char* period;
        std::optional<unsigned> processors;
    } cases[] = {
        {"-1\n", "100000\n", std::nullopt},  // no limit
        {"100000\n", "100000\n", 1},
        {"150000\n", "100000\n", 2},
        {"300000\n", "100000\n", 3},
        {"20000\n", "100000\n", 1},
        {"", "100000\n", std::nullopt},  // a file that could not be read
        {"100000\n", "", std::nullopt},
        {"100000\n", "0\n", std::nullopt},
        {"abc\n", "100000\n", std::nullopt},
        {"99999999999999999999\n", "100000\n", std::nullopt},  // out of range
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::QuotaProcessors(c.quota, c.period), c.processors)
            << '"' << c.quota << "\" / \"" << c.period << '"';
}

TEST(ProcessorQuotaTest, TheGroupOfAHierarchyIsFound) {
    // Each line is an id, a comma-separated list of controllers and a path, divided by colons. The
    // cpuset line stands first on purpose: a lookup of cpu that matched only the start of a name
    // would return "/" here instead of the session's path.
    const char* const hybrid =
        "12:cpuset:/\n"
        "4:cpu,cpuacct:/user.slice/session-2.scope\n"
        "2:memory:/user.slice\n"
        "1:name=systemd:/user.slice/session-2.scope\n"
        "0::/user.slice/session-2.scope\n";
    // An empty controller asks for the line with the empty list, the 0:: one, and does not fall
    // back to a named hierarchy. A named controller must equal one whole item of a list, so
    // cpuacct is found behind cpu. Lines that do not have the three fields are passed over.
    const struct {
        const char* text;
        const char* controller;
        std::optional<std::string> path;
    } cases[] = {
        {hybrid, "cpu", "/user.slice/session-2.scope"},
        {hybrid, "cpuacct", "/user.slice/session-2.scope"},
        {hybrid, "memory", "/user.slice"},
        {hybrid, "", "/user.slice/session-2.scope"},
        {hybrid, "pids", std::nullopt},
        {"0::/\n", "", "/"},
        {"0::/system.slice/app.service", "", "/system.slice/app.service"},  // no line end
        {"0::/\n", "cpu", std::nullopt},
        {"1:cpu:/a\n", "", std::nullopt},        // version 1 only
        {"3:cpuset:/a\n", "cpu", std::nullopt},  // a name that starts with another's
        {"garbage\n\n0::/b\n", "", "/b"},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CgroupPath(c.text, c.controller), c.path)
            << '"' << c.text << "\" " << c.controller;
}

}  // namespace
