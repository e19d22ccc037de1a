// The xmltoztpj command with the threads it is asked to parse on, and with a
// standard output whose reader stops early.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "run_command.h"

namespace {

using CommandTest = HostTest;

constexpr int kConversionFailed = 1;
constexpr int kUsageError = 64;

// Every thread count gives the trace and the project of the parse on the
// command's own thread.
TEST_F(CommandTest, ParseThreadsGiveTheSameTraceAndProject) {
    const std::string script = scratch.Write("big.xml", ScriptWithABigTrack(640 * 1024));
    const std::string reference = scratch / "reference.ztpj";
    const CommandResult alone =
        RunCommand(XMLTOZTPJ_COMMAND, {"--trace", "--parse-threads", "1", script, reference});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const std::vector<std::vector<std::string>> options = {
        {"--parse-threads", "2"}, {"--parse-threads", "4"}, {"--parse-threads", "0"}, {}};
    for (const std::vector<std::string>& option : options) {
        const std::string shown = option.empty() ? "(default)" : option[1];
        const std::string project = scratch / ("threads-" + shown + ".ztpj");
        std::vector<std::string> arguments = {"--trace"};
        arguments.insert(arguments.end(), option.begin(), option.end());
        arguments.insert(arguments.end(), {script, project});
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, 0) << shown << ": " << result.err;
        EXPECT_TRUE(result.out == alone.out) << shown << ": the trace differs";
        EXPECT_TRUE(ReadBytes(project) == ReadBytes(reference)) << shown << ": the project differs";
    }
}

// A script big enough for the command to start again with large pages,
// where the system gives them on request: the trace, the summary and the
// project are those of a run that keeps 4 KiB pages, whatever other
// settings GLIBC_TUNABLES holds.
TEST_F(CommandTest, StartingAgainWithLargePagesChangesNoOutput) {
    const std::string script = scratch.Write("big.xml", ScriptWithABigTrack(1536 * 1024));
    const std::string project = scratch / "project.ztpj";
    const auto run = [&](const char* tunables) {
        std::vector<std::string> arguments = {XMLTOZTPJ_COMMAND, "--trace", script, project};
        if (tunables)
            arguments.insert(arguments.begin(), std::string("GLIBC_TUNABLES=") + tunables);
        return RunCommand("/usr/bin/env", arguments);
    };
    const CommandResult small = run("glibc.malloc.hugetlb=0");
    ASSERT_EQ(small.status, 0) << small.err;
    const auto reference = ReadBytes(project);
    for (const char* tunables : {static_cast<const char*>(nullptr), "glibc.malloc.top_pad=0"}) {
        const std::string shown = tunables ? tunables : "(unset)";
        std::filesystem::remove(project);
        const CommandResult large = run(tunables);
        EXPECT_EQ(large.status, 0) << shown << ": " << large.err;
        EXPECT_TRUE(large.out == small.out) << shown << ": the trace differs";
        EXPECT_EQ(large.err, small.err) << shown;
        EXPECT_TRUE(ReadBytes(project) == reference) << shown << ": the project differs";
    }
}

TEST_F(CommandTest, ParseThreadsMustBeAWholeNumber) {
    const std::string script = scratch.Write("script.xml", "<Slideshow/>");
    for (const char* threads : {"-1", "x", "2.5"}) {
        const CommandResult result = RunCommand(
            XMLTOZTPJ_COMMAND, {"--quiet", "--parse-threads", threads, script, scratch / "p.ztpj"});
        EXPECT_EQ(result.status, kUsageError) << threads;
        EXPECT_NE(result.err.find("--parse-threads"), std::string::npos)
            << threads << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(scratch / "p.ztpj")) << threads;
    }
}

// The trace read by "head -1": the reader goes after the first line, the
// conversion goes on and writes the project of a run whose trace is read whole.
TEST_F(CommandTest, TraceReaderThatStopsEarlyLosesNoProject) {
    const std::string script = scratch.Write("big.xml", ScriptWithABigTrack(256 * 1024));
    const std::string reference = scratch / "reference.ztpj";
    const std::string project = scratch / "project.ztpj";
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, reference}).status, 0);
    const CommandResult result = RunCommand(
        "/bin/bash", {"-c", "\"$0\" --trace \"$1\" \"$2\" | head -1; exit \"${PIPESTATUS[0]}\"",
                      XMLTOZTPJ_COMMAND, script, project});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "\n");  // the trace's first line
    EXPECT_EQ(result.err.rfind("xmltoztpj: wrote ", 0), 0u) << result.err;
    EXPECT_TRUE(ReadBytes(project) == ReadBytes(reference)) << "the project differs";
}

// The project written to standard output, whose reader goes after a byte:
// the command says the project was not written, and leaves no staged file.
TEST_F(CommandTest, ProjectToAReaderThatStopsEarlyIsSaidNotWritten) {
    const std::string script = scratch.Write("big.xml", ScriptWithABigTrack(256 * 1024));
    std::filesystem::create_directory(scratch / "tmp");
    const CommandResult result = RunCommand(
        "/bin/bash",
        {"-c", "TMPDIR=\"$2\" \"$0\" \"$1\" - | head -c 1 >/dev/null; exit \"${PIPESTATUS[0]}\"",
         XMLTOZTPJ_COMMAND, script, scratch / "tmp"});
    EXPECT_EQ(result.status, kConversionFailed) << result.err;
    EXPECT_EQ(result.err.rfind("xmltoztpj: cannot write the project to standard output: ", 0), 0u)
        << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "tmp"));
}

// PROJECT - with a standard output that takes nothing: closed, or a full
// disk. The command says why the project was not written, exits 1, and
// leaves no staged file; a closed standard output is never filled by a
// file the command opens.
TEST_F(CommandTest, ProjectToAStandardOutputThatTakesNothingIsSaidNotWritten) {
    const std::string script = scratch.Write("script.xml", ScriptWithABigTrack(1024));
    std::filesystem::create_directory(scratch / "tmp");
    const struct {
        const char* redirection;
        const char* cause;
    } outputs[] = {{">&-", "Bad file descriptor"}, {">/dev/full", "No space left on device"}};
    for (const auto& output : outputs) {
        const CommandResult result = RunCommand(
            "/bin/bash",
            {"-c", std::string("TMPDIR=\"$2\" exec \"$0\" \"$1\" - ") + output.redirection,
             XMLTOZTPJ_COMMAND, script, scratch / "tmp"});
        EXPECT_EQ(result.status, kConversionFailed) << output.redirection;
        EXPECT_EQ(result.err,
                  std::string("xmltoztpj: cannot write the project to standard output: ") +
                      output.cause + "\n");
        EXPECT_TRUE(std::filesystem::is_empty(scratch / "tmp")) << output.redirection;
    }
}

// --check with a standard output that takes nothing: its findings are
// lost, so it exits 3, the check could not be finished, with the cause,
// never with a status that tells fewer problems than there are.
TEST_F(CommandTest, FindingsToAStandardOutputThatTakesNothingFinishNoCheck) {
    const std::string script = scratch.Write("script.xml", "<Slideshow><Bogus/></Slideshow>");
    const struct {
        const char* redirection;
        const char* cause;
    } outputs[] = {{">&-", "Bad file descriptor"}, {">/dev/full", "No space left on device"}};
    for (const auto& output : outputs) {
        const CommandResult result = RunCommand(
            "/bin/sh", {"-c", std::string("exec \"$0\" --check \"$1\" ") + output.redirection,
                        XMLTOZTPJ_COMMAND, script});
        EXPECT_EQ(result.status, 3) << output.redirection;
        EXPECT_EQ(result.err, std::string("xmltoztpj: cannot write the findings to standard "
                                          "output: ") +
                                  output.cause + "\n");
    }
}

}  // namespace
