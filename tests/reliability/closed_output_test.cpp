// A conversion whose standard output fails every write, as a pipe whose
// reader has gone does in a host that ignores SIGPIPE: the run makes the
// same data manager calls and returns 0, the trace gives up at its first
// failed write instead of trying again for every lookup, and the next run
// writes its trace again.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "converter_fixture.h"
#include "recording_datamanager.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

// Makes standard output a stream whose every write fails with EPIPE, and
// counts the writes tried, while it lives.
class FailingStdout {
public:
    FailingStdout() : saved_(stdout) {
        std::fflush(stdout);
        cookie_io_functions_t functions{};
        functions.write = &FailingStdout::Write;
        stdout = fopencookie(this, "w", functions);
        if (!stdout) {
            ADD_FAILURE() << "no stream for standard output";
            stdout = saved_;
        }
    }
    ~FailingStdout() {
        if (stdout != saved_) std::fclose(stdout);
        stdout = saved_;
    }
    FailingStdout(const FailingStdout&) = delete;
    FailingStdout& operator=(const FailingStdout&) = delete;

    int writes() const { return writes_; }

private:
    static ssize_t Write(void* cookie, const char*, size_t) {
        ++static_cast<FailingStdout*>(cookie)->writes_;
        errno = EPIPE;
        return -1;
    }

    std::FILE* const saved_;
    int writes_ = 0;
};

using ClosedOutputTest = ConverterTest;

TEST_F(ClosedOutputTest, ConversionFinishesAndTheTraceStopsAtItsFirstFailedWrite) {
    std::string body = "<MainTrack>";
    for (int scene = 0; scene < 2000; ++scene)
        body +=
            "<VideoScene FileName=\"v" + std::to_string(scene) + ".avi\" StartTimeInFile=\"1\"/>";
    body += "</MainTrack>";
    std::string script = WriteFile("script.xml", Script(body));
    std::string project = scratch + "project.ztpj";

    ASSERT_EQ(ConvertFile(script, project), 0);
    const std::string reference = trace;
    const std::vector<std::string> referenceCalls = Calls();
    ASSERT_GT(reference.size(), 20u * BUFSIZ);  // twenty writes at least, were each one tried

    recording::Reset();
    int writes = 0;
    {
        const FailingStdout failing;
        EXPECT_EQ(ConvertXmlToZtpj(script.data(), project.data()), 0);
        writes = failing.writes();
    }
    EXPECT_EQ(Calls(), referenceCalls);
    EXPECT_GE(writes, 1);  // the trace did try
    EXPECT_LE(writes, 2);  // its first failed write, and at most the run's final flush

    recording::Reset();
    ASSERT_EQ(ConvertFile(script, project), 0);
    EXPECT_EQ(trace, reference);
    EXPECT_EQ(Calls(), referenceCalls);
}

}  // namespace
