// The commands run while one allocation of their process fails, for each
// allocation in turn, from the first one the process makes: the libraries'
// and the programs' initialisers before main included (a preloaded malloc,
// tests/support/failing_malloc.cpp). No run ends by a signal (an abort of
// an exception nobody catches, of the C library); each exits with a status
// the command documents, and with the command's own message unless the job
// was done all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"
#include "scratch.h"

namespace {

class CommandAllocationsTest : public ::testing::Test {
protected:
    // A run of program with arguments in which allocation failAt fails (0:
    // none), with the counts of allocations it made.
    struct FailedRun {
        CommandResult result;
        unsigned long beforeMain = 0;
        unsigned long total = 0;
    };
    FailedRun Run(unsigned long failAt, const std::string& program,
                  const std::vector<std::string>& arguments) const {
        const std::string report = scratch / ("allocations." + std::to_string(failAt));
        FailedRun run;
        run.result = RunCommandWith(
            {"LD_PRELOAD=" FAILING_MALLOC, "FAILING_MALLOC_AT=" + std::to_string(failAt),
             "FAILING_MALLOC_REPORT=" + report},
            program, arguments);
        std::ifstream(report) >> run.beforeMain >> run.total;
        std::remove(report.c_str());
        return run;
    }

    // The runs of the command that arguments(n) gives with allocation n
    // failed, for every n from 1 to total, by index n - 1; run kWorkers at
    // a time.
    std::vector<CommandResult> RunEach(
        unsigned long total, const std::string& program,
        const std::function<std::vector<std::string>(unsigned long)>& arguments) const {
        constexpr unsigned kWorkers = 6;
        std::vector<CommandResult> runs(total);
        std::atomic<unsigned long> next{1};
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < kWorkers; ++i)
            workers.emplace_back([&] {
                for (unsigned long n; (n = next++) <= total;)
                    runs[n - 1] = Run(n, program, arguments(n)).result;
            });
        for (std::thread& worker : workers) worker.join();
        return runs;
    }

    ScratchDirectory scratch;
};

// What a command documents: the status of the job done, every status it
// may exit with, and the start of its messages.
struct CommandCase {
    std::string program;
    std::vector<std::string> arguments;
    int done;
    std::vector<int> statuses;
    std::vector<std::string> prefixes;  // "xmltoztpj: ", "SCRIPT: error: "
};

// Whether run ended as the command documents; what it did otherwise.
std::string Misbehaviour(const CommandCase& c, const CommandResult& run) {
    if (run.signal != 0) return "ended by signal " + std::to_string(run.signal) + "\n" + run.err;
    if (std::find(c.statuses.begin(), c.statuses.end(), run.status) == c.statuses.end())
        return "exit status " + std::to_string(run.status) + "\n" + run.err;
    const auto saidBy = [&](const std::string& prefix) {
        return run.err.compare(0, prefix.size(), prefix) == 0;
    };
    if (run.status != c.done && std::none_of(c.prefixes.begin(), c.prefixes.end(), saidBy))
        return "a message not the command's own\n" + run.err;
    return "";
}

TEST_F(CommandAllocationsTest, NoAllocationBeforeMainEndsACommandByASignal) {
    const std::string script = XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml";
    const std::string project = scratch / "demo.ztpj";
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {script, project}).status, 0);
    const CommandCase cases[] = {
        {XMLTOZTPJ_COMMAND, {script, scratch / "converted.ztpj"}, 0, {0, 1}, {"xmltoztpj: "}},
        // The demo's media are not installed beside the command: warnings.
        {XMLTOZTPJ_COMMAND, {"--check", script}, 1, {1, 3}, {"xmltoztpj: "}},
        {ZTPJ_COMMAND, {"show", project}, 0, {0, 1, 3}, {"ztpj"}},
        {XMLTOZTPJ_LSP_COMMAND, {"--version"}, 0, {0, 1}, {"xmltoztpj-lsp: "}},
    };
    for (const CommandCase& c : cases) {
        const std::string what = c.program + " " + c.arguments[0];
        const FailedRun whole = Run(0, c.program, c.arguments);
        ASSERT_EQ(whole.result.status, c.done) << what << "\n" << whole.result.err;
        ASSERT_GT(whole.beforeMain, 0u) << what;
        for (unsigned long n = 1; n <= whole.beforeMain; ++n) {
            const FailedRun run = Run(n, c.program, c.arguments);
            EXPECT_EQ(Misbehaviour(c, run.result), "") << what << " with allocation " << n << " of "
                                                       << whole.beforeMain << " before main failed";
        }
    }
}

// Every allocation of a conversion of the demo and of a script whose
// templates all have settings files, over an older project, failed in
// turn: the run either says so (1, the old project as it was) or has
// written exactly the project a run with memory enough writes.
TEST_F(CommandAllocationsTest, EveryFailedAllocationOfAConversionLeavesTheOldProjectOrTheWholeOne) {
    const std::string scene =
        "<PhotoScene><SwfAction FileName=\"demo\\templates\\duo.swf\"/>"
        "<image name=\"a.png\"/><image name=\"b.png\"/></PhotoScene>";
    const std::string scripts[] = {
        XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml",
        scratch.Write("settings.xml",
                      "<Slideshow><MainTrack>" + scene + scene + "</MainTrack></Slideshow>"),
    };
    const std::string oldBytes = "{\"format\": \"ztpj\"}\n";  // taken for a project
    for (const std::string& script : scripts) {
        const CommandCase conversion{
            XMLTOZTPJ_COMMAND, {}, 0, {0, 1}, {"xmltoztpj: ", script + ": error: "}};
        const std::string reference = scratch / "reference.ztpj";
        const FailedRun whole = Run(0, XMLTOZTPJ_COMMAND, {script, reference});
        ASSERT_EQ(whole.result.status, 0) << script << "\n" << whole.result.err;
        const std::string referenceBytes = ReadBytes(reference);
        const auto projectOf = [&](unsigned long n) {
            return scratch / ("project." + std::to_string(n) + ".ztpj");
        };
        for (unsigned long n = 1; n <= whole.total; ++n) WriteBytes(projectOf(n), oldBytes);
        const std::vector<CommandResult> runs =
            RunEach(whole.total, XMLTOZTPJ_COMMAND, [&](unsigned long n) {
                return std::vector<std::string>{script, projectOf(n)};
            });
        for (unsigned long n = 1; n <= whole.total; ++n) {
            const CommandResult& run = runs[n - 1];
            const std::string what = script + " with allocation " + std::to_string(n) + " of " +
                                     std::to_string(whole.total) + " failed";
            EXPECT_EQ(Misbehaviour(conversion, run), "") << what;
            EXPECT_TRUE(ReadBytes(projectOf(n)) == (run.status == 0 ? referenceBytes : oldBytes))
                << what << ": exit status " << run.status << "\n"
                << run.err;
            std::remove(projectOf(n).c_str());
        }
        const auto written = std::count_if(
            runs.begin(), runs.end(), [](const CommandResult& run) { return run.status == 0; });
        std::printf("%s: %lu allocations; with each one failed, %ld runs exited 0\n",
                    script.substr(script.rfind('/') + 1).c_str(), whole.total,
                    static_cast<long>(written));
    }
}

// Every allocation of a check (xmltoztpj --check, ztpj check) failed in
// turn: it tells what a check with memory enough tells, or that it could
// not finish (a status of its own); never fewer problems, nor others.
TEST_F(CommandAllocationsTest, EveryFailedAllocationOfACheckTellsAllOrThatItCouldNotFinish) {
    const std::string demo = XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml";
    const std::string project = scratch / "missing.ztpj";
    const std::string script = scratch.Write(
        "missing.xml",
        "<Slideshow><MainTrack><VideoScene FileName=\"Z:\\gone\\a.avi\"/><PhotoScene>"
        "<SwfAction FileName=\"Z:\\gone\\t.swf\"/><image name=\"b.png\"/></PhotoScene>"
        "</MainTrack></Slideshow>");
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, project}).status, 0);
    // The demo's media are not here, nor the project's files: a check with
    // memory enough exits 1.
    const struct {
        CommandCase check;
        int unfinished;
    } checks[] = {
        {{XMLTOZTPJ_COMMAND, {"--check", demo}, 1, {1, 3}, {"xmltoztpj: "}}, 3},
        {{ZTPJ_COMMAND, {"check", project}, 1, {1, 4}, {"ztpj check: ", "ztpj: "}}, 4},
    };
    for (const auto& [check, unfinishedStatus] : checks) {
        const std::string what = check.program + " " + check.arguments[0];
        const FailedRun whole = Run(0, check.program, check.arguments);
        ASSERT_EQ(whole.result.status, 1) << what << "\n" << whole.result.err;
        const std::vector<CommandResult> runs =
            RunEach(whole.total, check.program, [&](unsigned long) { return check.arguments; });
        for (unsigned long n = 1; n <= whole.total; ++n) {
            const CommandResult& run = runs[n - 1];
            const std::string failed = what + " with allocation " + std::to_string(n) + " of " +
                                       std::to_string(whole.total) + " failed";
            EXPECT_EQ(Misbehaviour(check, run), "") << failed;
            if (run.status == 1) {
                EXPECT_EQ(run.out, whole.result.out) << failed;
            }
        }
        const auto unfinished =
            std::count_if(runs.begin(), runs.end(),
                          [&](const CommandResult& run) { return run.status == unfinishedStatus; });
        std::printf("%s: %lu allocations; with each one failed, %ld runs exited %d\n", what.c_str(),
                    whole.total, static_cast<long>(unfinished), unfinishedStatus);
    }
}

// The commands that run MLT, with one allocation failed at points sampled
// over the whole run, the engine's process included (MLT, GLib and FFmpeg
// end their process when an allocation fails): each exits with a status
// it documents, never by a signal nor by waiting forever, and a render
// leaves the old video and no other file where it failed.
TEST_F(CommandAllocationsTest, AFailedAllocationInTheMediaEngineEndsNoCommandByASignal) {
    if (!ZTPJ_WITH_MLT) GTEST_SKIP() << "ztpj is built without MLT";
    const std::string clip = scratch / "clip.avi";
    ASSERT_EQ(RunCommand("/usr/bin/ffmpeg",
                         {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                          "color=c=red:size=32x18:rate=25:duration=1", "-c:v", "mpeg4", clip})
                  .status,
              0);
    std::string scriptPath = "Z:" + clip;
    std::replace(scriptPath.begin(), scriptPath.end(), '/', '\\');
    const std::string script = scratch / "show.xml";
    std::ofstream(script) << "<Slideshow><MainTrack><VideoScene FileName=\"" << scriptPath
                          << "\"/></MainTrack></Slideshow>";
    const std::string project = scratch / "show.ztpj";
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, project}).status, 0);
    const std::string video = scratch / "old.mp4";
    // The engine's process counts on from where the command forked it:
    // its allocations come after the command's own, about as many as given.
    // A render whose engine waits forever inside FFmpeg fails once the
    // stall limit is past.
    const struct {
        CommandCase command;
        unsigned long engineAllocations;
    } cases[] = {
        {{ZTPJ_COMMAND, {"draw", project}, 0, {0, 1, 3}, {"ztpj"}}, 40000},
        {{ZTPJ_COMMAND, {"export", "--format", "mlt", project}, 0, {0, 1, 3}, {"ztpj"}}, 40000},
        {{ZTPJ_COMMAND,
          {"render", project, "-o", video, "--size", "64x36", "--stall-limit", "5"},
          0,
          {0, 1, 3},
          {"ztpj"}},
         100000},
    };
    constexpr unsigned long kSamples = 60;
    for (const auto& [c, engineAllocations] : cases) {
        const std::string what = c.arguments[0];
        if (c.arguments[0] == "render") std::ofstream(video) << "";
        const FailedRun whole = Run(0, c.program, c.arguments);
        ASSERT_EQ(whole.result.status, c.done) << what << "\n" << whole.result.err;
        const unsigned long last = whole.total + engineAllocations;
        for (unsigned long i = 0; i < kSamples; ++i) {
            const unsigned long n = whole.beforeMain + 1 + (last - whole.beforeMain) * i / kSamples;
            if (c.arguments[0] == "render") std::ofstream(video) << "";
            const FailedRun run = Run(n, c.program, c.arguments);
            EXPECT_EQ(Misbehaviour(c, run.result), "")
                << what << " with allocation " << n << " failed";
            if (c.arguments[0] == "render" && run.result.status != 0) {
                std::ifstream in(video);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "") << n;
            }
            for (const std::string& name : EntryNames(scratch.path()))
                EXPECT_EQ(name.find(".render-"), std::string::npos) << name << " after " << n;
        }
    }
}

}  // namespace
