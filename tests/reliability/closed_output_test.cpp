// A host that ignores SIGPIPE converts with standard output a pipe whose
// reader has gone: the run makes the same data manager calls and returns
// 0, the trace gives up at its first failed write instead of trying again
// for every lookup, and the next run writes its trace again.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "converter_fixture.h"
#include "host_fixture.h"
#include "recording_datamanager.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

// The write calls this process has made so far.
long WriteCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscw:") return value;
    ADD_FAILURE() << "no write count in /proc/self/io";
    return 0;
}

using ClosedOutputTest = ConverterTest;

TEST_F(ClosedOutputTest, ConversionFinishesAndTheTraceStopsAtItsFirstFailedWrite) {
    std::string body = "<MainTrack>";
    for (int scene = 0; scene < 2000; ++scene)
        body += "<VideoScene FileName=\"v" + std::to_string(scene) + ".avi\" StartTimeInFile=\"1\"/>";
    body += "</MainTrack>";
    std::string script = WriteFile("script.xml", Script(body));
    std::string project = scratch + "project.ztpj";

    ASSERT_EQ(ConvertFile(script, project), 0);
    const std::string reference = trace;
    const std::vector<std::string> referenceCalls = Calls();
    ASSERT_GT(reference.size(), 20u * BUFSIZ);  // twenty writes at least, were each one tried

    recording::Reset();
    long writes = 0;
    {
        const StdoutToClosedPipe closed;
        const long before = WriteCalls();
        EXPECT_EQ(ConvertXmlToZtpj(script.data(), project.data()), 0);
        writes = WriteCalls() - before;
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
