/*
 * Runs one conversion at a time against the recording data manager and the fake host path, both
 * put back to a known state by SetUp. A script text goes to a scratch file, ConvertFile runs the
 * converter on it and keeps what it printed in trace, and the recorded calls are then read back
 * for the test to compare.
 */
#include "converter_fixture.h"

#include <cstdio>

#include "fake_host_path.h"
#include "recording_datamanager.h"
#include "xmltoztpj/xmltoztpj.h"

void ConverterTest::SetUp() {
    recording::Reset();
    fake_host::SetExecutablePath(fake_host::kDefaultExecutable);
}

std::string ConverterTest::WriteFile(const std::string& name, const std::string& content) {
    return scratchDirectory.Write(name, content);
}

std::string ConverterTest::ScratchAsConverterPath() const {
#ifdef _WIN32
    std::string path;  // a Windows path is a converter path
#else
    std::string path = "Z:";  // drive Z: is the root
#endif
    for (char c : scratch) path += c == '/' ? '\\' : c;
    return path;
}

void ConverterTest::HostInScratch() {
    fake_host::SetExecutablePath((ScratchAsConverterPath() + "host.exe").c_str());
}

int ConverterTest::Convert(const std::string& script) {
    return ConvertFile(WriteFile("script.xml", script), scratch + "project.ztpj");
}

int ConverterTest::ConvertFile(const std::string& scriptPath, const std::string& projectPath) {
    // The converter takes mutable character pointers, so it gets copies and the caller's strings
    // stay as they were.
    std::string script = scriptPath;
    std::string project = projectPath;
    // Text already waiting in stdout's buffer goes out first, so that it does not land in trace.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const int result = ConvertXmlToZtpj(script.data(), project.data());
    trace = testing::internal::GetCapturedStdout();
    return result;
}

std::vector<std::string> ConverterTest::Calls() const { return recording::CallTexts(); }

std::vector<std::string> ConverterTest::HandlerCalls() const {
    std::vector<std::string> calls = Calls();
    // Create, save and close make three calls; with fewer, the positions used below would not
    // exist.
    if (calls.size() < 3) {
        ADD_FAILURE() << "not a whole conversion run: " << calls.size() << " calls";
        return calls;
    }
    EXPECT_EQ(calls.front(), "SS_CreateNewProject() = 1");
    // The handle is what follows the last space: "SS_CreateNewProject() = 1" gives "1".
    const std::string project = calls.front().substr(calls.front().rfind(' ') + 1);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the saved path open.
    EXPECT_EQ(calls[calls.size() - 2].rfind("SS_SaveProject(" + project + ", ", 0), 0u);
    EXPECT_EQ(calls.back(), "SS_CloseProject(" + project + ") = 0");
    return std::vector<std::string>(calls.begin() + 1, calls.end() - 2);
}

std::string Script(const std::string& body) { return "<Slideshow>" + body + "</Slideshow>"; }
