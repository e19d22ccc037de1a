// Scripts converted by the shipped library with the real data manager
// while one allocation of the whole process fails (operator new's, and
// malloc's where it is replaced: the C library's streams, a settings file's
// among them), for every allocation the conversion makes, over an existing
// project file. A run that ran out of memory anywhere either reports it
// (-1, the old file exactly as it was) or has recovered and written exactly
// the project a run with memory enough writes; never a shorter project, nor
// one in which a template shows no images, reported as written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "failing_allocation.h"
#include "host_fixture.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

using AllocationFailuresTest = HostTest;

// ConvertXmlToZtpj on buffers made before the allocations are counted, so
// that every counted allocation is the conversion's own.
class DemoConversion {
public:
    DemoConversion(const std::string& script, const std::string& project)
        : script_(script.begin(), script.end()), project_(project.begin(), project.end()) {
        script_.push_back('\0');
        project_.push_back('\0');
    }

    int Run(std::size_t failAt, bool& failed) {
        const StdoutToNull quiet;
        const FailingAllocation allocation(failAt, Counted::kEvery);
        const int result = ConvertXmlToZtpj(script_.data(), project_.data());
        failed = allocation.failed();
        counted_ = allocation.counted();
        return result;
    }

    std::size_t counted() const { return counted_; }

private:
    std::vector<char> script_;
    std::vector<char> project_;
    std::size_t counted_ = 0;
};

// Converts script with each allocation failed in turn, over an older
// project: the old file, or the reference project, every time.
void ExpectOldFileOrWholeProject(const ScratchDirectory& scratch, const std::string& script) {
    const std::string reference = scratch / "reference.ztpj";
    ASSERT_EQ(ConvertQuietly(script, reference), 0);
    const std::string referenceBytes = ReadBytes(reference);
    // An earlier project of another script stands at the path of every run.
    const std::string project = scratch / "project.ztpj";
    ASSERT_EQ(
        ConvertQuietly(
            scratch.Write("old.xml", "<Slideshow><BackgroundColor R=\"7\"/></Slideshow>"), project),
        0);
    const std::string oldBytes = ReadBytes(project);
    const std::vector<std::string> entries = EntryNames(scratch.path());

    DemoConversion conversion(script, project);
    bool failed = false;
    ASSERT_EQ(conversion.Run(0, failed), 0);
    ASSERT_EQ(ReadBytes(project), referenceBytes);
    const std::size_t allocations = conversion.counted();
    ASSERT_GT(allocations, 0u);

    std::size_t refused = 0;
    std::size_t written = 0;
    for (std::size_t n = 1; n <= allocations; ++n) {
        WriteBytes(project, oldBytes);
        const int result = conversion.Run(n, failed);
        ASSERT_TRUE(failed) << "allocation " << n << " of " << allocations << " was not made";
        if (result == 0) {
            ++written;
            EXPECT_TRUE(ReadBytes(project) == referenceBytes)
                << "allocation " << n << " failed: another project was written";
        } else {
            ++refused;
            EXPECT_EQ(result, -1) << "allocation " << n << " failed";
            EXPECT_TRUE(ReadBytes(project) == oldBytes)
                << "allocation " << n << " failed: the old project was changed";
        }
        EXPECT_EQ(EntryNames(scratch.path()), entries) << "allocation " << n << " failed";
    }
    const std::string name = script.substr(script.rfind('/') + 1);
    ::testing::Test::RecordProperty(name + "_allocations", std::to_string(allocations));
    ::testing::Test::RecordProperty(name + "_runs_refused", std::to_string(refused));
    ::testing::Test::RecordProperty(name + "_runs_written", std::to_string(written));
    std::printf("%s: %zu allocations; with each one failed: %zu runs returned -1, %zu returned 0\n",
                name.c_str(), allocations, refused, written);
}

TEST_F(AllocationFailuresTest, EveryFailedAllocationOfTheDemoLeavesTheOldFileOrTheWholeProject) {
    ExpectOldFileOrWholeProject(scratch, XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml");
}

// Photo scenes whose templates all have settings files, each read once and
// then remembered, and images that fill them: a settings file that could
// not be read would leave a template without images.
TEST_F(AllocationFailuresTest,
       EveryFailedAllocationWithSettingsFilesLeavesTheOldFileOrTheWholeProject) {
    const std::string scene =
        "<PhotoScene><SwfAction FileName=\"demo\\templates\\duo.swf\"/>"
        "<image name=\"a.png\"/><image name=\"b.png\"/>"
        "<SwfAction FileName=\"demo\\templates\\trio.swf\"/>"
        "<image name=\"c.png\"/><image name=\"d.png\"/><image name=\"e.png\"/></PhotoScene>";
    ExpectOldFileOrWholeProject(
        scratch, scratch.Write("settings.xml", "<Slideshow><MainTrack>" + scene + scene +
                                                   "</MainTrack></Slideshow>"));
}

}  // namespace
