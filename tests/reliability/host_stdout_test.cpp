// The trace among a host's own output on standard output: whatever
// buffering the host gave the stream, the trace stands whole between what
// the host wrote before the call and what it writes after it, and all of it
// has reached the stream's file when the call returns.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "converter_fixture.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

using HostStdoutTest = ConverterTest;

// The host's standard output buffering.
struct Buffering {
    const char* name;
    int mode;
    std::size_t size;  // 0: the C library's choice
};

// Converts script in a child process whose standard output is a pipe with
// the given buffering: "before\n" through stdio, the call, "|" written to
// the descriptor itself, "after\n" through stdio. Returns what the pipe
// carried.
std::string HostOutput(const std::string& script, const std::string& project,
                       const Buffering& buffering) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (dup2(ends[1], STDOUT_FILENO) < 0) _exit(2);
        if (buffering.mode != -1 &&
            std::setvbuf(stdout, nullptr, buffering.mode, buffering.size) != 0)
            _exit(3);
        std::fputs("before\n", stdout);
        std::string scriptPath = script;
        std::string projectPath = project;
        const int result = ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
        if (write(STDOUT_FILENO, "|", 1) != 1) _exit(4);
        std::fputs("after\n", stdout);
        std::fflush(stdout);
        _exit(result == 0 ? 0 : 1);
    }
    close(ends[1]);
    std::string output;
    char bytes[65536];
    for (ssize_t n; (n = read(ends[0], bytes, sizeof bytes)) > 0;)
        output.append(bytes, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "the host failed with status " + std::to_string(status);
    return output;
}

TEST_F(HostStdoutTest, TheTraceStandsWholeBetweenTheHostsOwnWritesWhateverItsBuffering) {
    // A scene whose trace is short, and one whose first attribute alone is
    // longer than any buffer the trace gathers in; the script repeats them,
    // so that its trace is many times both and the host's buffers.
    const std::string shortScene =
        "<VideoScene FileName=\"v.avi\" StartTimeInFile=\"1.5\" EndTimeInFile=\"3\"/>";
    const std::string longScene =
        "<VideoScene Note=\"" + std::string(300000, 'n') + "\" FileName=\"w.avi\"/>";
    ASSERT_EQ(Convert(Script("<MainTrack>" + shortScene + "</MainTrack>")), 0);
    const std::string shortTrace = trace;
    ASSERT_EQ(Convert(Script("<MainTrack>" + longScene + "</MainTrack>")), 0);
    const std::string longTrace = trace;
    ASSERT_GT(longTrace.size(), 300000u);

    std::string scenes;
    std::string expected;
    for (int i = 0; i < 6000; ++i) {
        const bool isLong = i % 2500 == 1000;
        scenes += isLong ? longScene : shortScene;
        expected += isLong ? longTrace : shortTrace;
    }
    const std::string script =
        WriteFile("many.xml", Script("<MainTrack>" + scenes + "</MainTrack>"));
    ASSERT_GT(expected.size(), 4u * 65536u);

    const Buffering bufferings[] = {
        {"as it came (a pipe: fully buffered)", -1, 0},
        {"unbuffered", _IONBF, 0},
        {"line buffered", _IOLBF, 0},
        {"fully buffered, 16 bytes", _IOFBF, 16},
        {"fully buffered, 1 MiB", _IOFBF, 1 << 20},
    };
    const std::string wanted = "before\n" + expected + "|after\n";
    for (const Buffering& buffering : bufferings) {
        const std::string output = HostOutput(script, scratch + "p.ztpj", buffering);
        const auto differs =
            std::mismatch(output.begin(), output.end(), wanted.begin(), wanted.end());
        EXPECT_TRUE(output == wanted)
            << buffering.name << ": " << output.size() << " bytes for " << wanted.size()
            << ", the first difference at " << (differs.first - output.begin()) << ": "
            << output.substr(0, 200);
    }
}

}  // namespace
