// The threads a conversion starts in its host's process, counted by a host
// that defines pthread_create itself, ahead of the C library's: every
// thread the C++ runtime starts goes through it. By default a conversion
// starts none, whatever the script's size; a host that asks for the parse
// in pieces through XMLTOZTPJ_PARSE_THREADS gets the threads it asked for
// and the same project.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "driver/script_parse.h"
#include "platform/platform.h"
#include "host_fixture.h"

namespace {

std::atomic<int> threadsStarted{0};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int result = create(thread, attributes, start, argument);
    if (result == 0) ++threadsStarted;
    return result;
}

namespace {

using ThreadStartTest = HostTest;

// The threads started during a quiet conversion of script into project,
// with XMLTOZTPJ_PARSE_THREADS set to value (nullptr: not set).
int ThreadsStartedConverting(const std::string& script, const std::string& project,
                             const char* value) {
    if (value)
        setenv(xmltoztpj::kParseThreadsVariable, value, 1);
    else
        unsetenv(xmltoztpj::kParseThreadsVariable);
    threadsStarted = 0;
    const int result = ConvertQuietly(script, project);
    const int started = threadsStarted;
    unsetenv(xmltoztpj::kParseThreadsVariable);
    EXPECT_EQ(result, 0) << (value ? value : "(not set)");
    return started;
}

// Twice the content at which a track is cut into pieces, so that a parse
// in pieces has a piece for each of kMaxParseThreads threads.
std::string BigScript(const ScratchDirectory& scratch) {
    constexpr xmltoztpj::PieceParsing kDefaults;
    constexpr std::size_t kTrackBytes = 2 * kDefaults.smallestContent;
    static_assert(kTrackBytes / kDefaults.smallestPiece >= xmltoztpj::kMaxParseThreads);
    return scratch.Write("big.xml", ScriptWithABigTrack(kTrackBytes));
}

TEST_F(ThreadStartTest, ADefaultConversionStartsNoThread) {
    const std::string script = BigScript(scratch);
    const std::string reference = scratch / "reference.ztpj";
    for (const char* value : {static_cast<const char*>(nullptr), "", "1", "x", "-4", "2.5"}) {
        EXPECT_EQ(ThreadsStartedConverting(script, reference, value), 0)
            << (value ? value : "(not set)");
    }
}

TEST_F(ThreadStartTest, AnOptedInConversionStartsItsThreadsAndGivesTheSameProject) {
    const std::string script = BigScript(scratch);
    const std::string reference = scratch / "reference.ztpj";
    ASSERT_EQ(ThreadsStartedConverting(script, reference, nullptr), 0);
    const unsigned most = xmltoztpj::kMaxParseThreads;
    const unsigned processors = platform::ProcessorsAvailable();
    const struct {
        const char* value;
        unsigned threads;  // parsing, the caller's among them
    } cases[] = {
        {"2", 2},
        {"4", 4},
        {"100", most},
        {"0", processors < 2 ? 1 : most},
    };
    for (const auto& c : cases) {
        const std::string project = scratch / (std::string("threads-") + c.value + ".ztpj");
        EXPECT_EQ(ThreadsStartedConverting(script, project, c.value),
                  static_cast<int>(c.threads) - 1)
            << c.value;
        EXPECT_EQ(ReadBytes(project), ReadBytes(reference)) << c.value;
    }
}

}  // namespace

// The machine's choice is the process's: a host held to one processor (as
// taskset holds it) parses on its own thread, one held to two on all the
// threads, and each gets the same project.
TEST_F(ThreadStartTest, TheMachinesChoiceCountsTheProcessorsTheHostMayRunOn) {
    const std::string script = BigScript(scratch);
    const std::string reference = scratch / "reference.ztpj";
    ASSERT_EQ(ThreadsStartedConverting(script, reference, nullptr), 0);
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    // The quota, if the host's group has one, still holds below a set.
    const unsigned quota = platform::ProcessorsAvailable();
    const unsigned most = xmltoztpj::kMaxParseThreads;
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
        if (allowed.size() < count) continue;
        cpu_set_t held;
        CPU_ZERO(&held);
        for (std::size_t i = 0; i < count; ++i) CPU_SET(allowed[i], &held);
        ASSERT_EQ(sched_setaffinity(0, sizeof held, &held), 0);
        const std::string project = scratch / ("held-" + std::to_string(count) + ".ztpj");
        const int started = ThreadsStartedConverting(script, project, "0");
        sched_setaffinity(0, sizeof all, &all);
        EXPECT_EQ(started, std::min<std::size_t>(count, quota) < 2 ? 0 : static_cast<int>(most) - 1)
            << count;
        EXPECT_EQ(ReadBytes(project), ReadBytes(reference)) << count;
    }
}
