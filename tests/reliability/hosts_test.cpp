// Hosts that convert for a long time or on several threads, with the
// shipped library and the real data manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "ztdatamanager/project_file.h"

#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer runtime's
#endif

namespace {

using HostsTest = HostTest;

// The memory the process holds: its resident set, or under
// AddressSanitizer, whose quarantine keeps freed memory by design, the
// bytes its allocator has handed out and not had back.
long HeldBytes() {
#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

// The memory a host holds stays the same however many scripts it has
// converted: when no project is open, nothing of the runs is kept.
TEST_F(HostsTest, TenThousandConversionsKeepMemoryFlat) {
    const std::string script = XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml";
    const std::string project = scratch / "demo.ztpj";
    const auto convert = [&](int runs) {
        for (int run = 0; run < runs; ++run) ASSERT_EQ(ConvertQuietly(script, project), 0) << run;
    };
    convert(1000);
    const long afterThousand = HeldBytes();
    convert(9000);
    const long afterTenThousand = HeldBytes();
    RecordProperty("held_after_1000", std::to_string(afterThousand));
    RecordProperty("held_after_10000", std::to_string(afterTenThousand));
    std::printf("memory held after 1,000 conversions: %ld KiB, after 10,000: %ld KiB\n",
                afterThousand / 1024, afterTenThousand / 1024);
    // 9,000 runs of the demo: a leak of a single path per run would pass 1 MiB.
    EXPECT_LT(afterTenThousand - afterThousand, 1L << 20);
}

// A script of its own for each thread: its number in the colour and in the
// paths, and as many video scenes as the number says.
std::string ThreadScript(int thread) {
    const std::string n = std::to_string(thread);
    std::string script = "<Slideshow><BackgroundColor R=\"" + n + "\"/><MainTrack>";
    for (int scene = 0; scene <= thread; ++scene)
        script += "<VideoScene FileName=\"t" + n + "\\s" + std::to_string(scene) + ".avi\"/>";
    script += "<PhotoScene><SwfAction FileName=\"Themes\\default.swf\"/><image name=\"t" + n +
              ".png\"/></PhotoScene></MainTrack><MusicTrack><c FileName=\"t" + n +
              ".wav\"/></MusicTrack></Slideshow>";
    return script;
}

// Eight threads convert eight scripts at the same time, again and again;
// each project read back is exactly the project the same script gives
// when it is converted alone.
TEST_F(HostsTest, EightThreadsEachGetTheirOwnProject) {
    constexpr int kThreads = 8;
    constexpr int kRuns = 50;
    std::vector<std::string> scripts;
    std::vector<ztdatamanager::Project> alone;
    for (int thread = 0; thread < kThreads; ++thread) {
        scripts.push_back(
            scratch.Write("s" + std::to_string(thread) + ".xml", ThreadScript(thread)));
        const std::string project = scratch / ("alone" + std::to_string(thread) + ".ztpj");
        ASSERT_EQ(ConvertQuietly(scripts.back(), project), 0);
        const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(project);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        ASSERT_EQ(loaded.project->background.red, thread);
        ASSERT_EQ(loaded.project->scenes.size(), static_cast<std::size_t>(thread + 2));
        alone.push_back(*loaded.project);
    }

    std::vector<std::vector<ztdatamanager::LoadResult>> results(kThreads);
    {
        const StdoutToNull quiet;
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
            threads.emplace_back([&, thread] {
                for (int run = 0; run < kRuns; ++run) {
                    const std::string project = scratch / ("t" + std::to_string(thread) + "-" +
                                                           std::to_string(run) + ".ztpj");
                    if (Convert(scripts[thread], project) != 0) return;
                    results[thread].push_back(ztdatamanager::LoadProjectFile(project));
                }
            });
        for (std::thread& thread : threads) thread.join();
    }

    for (int thread = 0; thread < kThreads; ++thread) {
        ASSERT_EQ(results[thread].size(), static_cast<std::size_t>(kRuns)) << thread;
        for (const ztdatamanager::LoadResult& result : results[thread]) {
            ASSERT_TRUE(result.ok()) << result.error;
            EXPECT_TRUE(*result.project == alone[thread]) << "thread " << thread;
        }
    }
}

// A host that ignores SIGPIPE, its standard output a pipe whose reader
// has gone: the conversion finishes and writes the project it writes when
// its trace can be written.
TEST_F(HostsTest, ClosedStandardOutputStillGivesTheProject) {
    const std::string script = scratch.Write("big.xml", ScriptWithABigTrack(256 * 1024));
    const std::string reference = scratch / "reference.ztpj";
    const std::string project = scratch / "project.ztpj";
    ASSERT_EQ(ConvertQuietly(script, reference), 0);
    {
        const StdoutToClosedPipe closed;
        EXPECT_EQ(Convert(script, project), 0);
    }
    EXPECT_EQ(ReadBytes(project), ReadBytes(reference));
}

}  // namespace
