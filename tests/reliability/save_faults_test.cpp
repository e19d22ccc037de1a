// The real data manager's atomic save when writing fails. A script is
// converted under a file size limit (RLIMIT_FSIZE) of every size from 0 up
// to the project's size, so that a write fails after every possible number
// of bytes; the save must fail and leave the destination as it was, with
// no stray file beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using SaveFaultsTest = HostTest;

constexpr char kScript[] =
    "<Slideshow><BackgroundColor R=\"1\" G=\"2\" B=\"3\"/><MainTrack>"
    "<VideoScene FileName=\"v.avi\" StartTimeInFile=\"1.5\"/>"
    "<PhotoScene><SwfAction FileName=\"Themes\\default.swf\"/><image name=\"a.png\"/></PhotoScene>"
    "</MainTrack><IllustrateTrack><c FileName=\"i.png\" x=\"1\" y=\"2\" Width=\"3\" Height=\"4\"/>"
    "</IllustrateTrack></Slideshow>";

// Converts with files limited to limit bytes: a write past the limit fails
// (EFBIG; the signal it would raise is ignored). Only the soft limit is
// lowered, so that it can be raised again afterwards.
int ConvertWithFileSizeLimit(const std::string& script, const std::string& project, rlim_t limit) {
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return 99;
    rlimit lowered = saved;
    lowered.rlim_cur = limit;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    int result = 99;
    if (setrlimit(RLIMIT_FSIZE, &lowered) == 0) {
        const StdoutToNull quiet;
        result = Convert(script, project);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    return result;
}

TEST_F(SaveFaultsTest, WriteFailingAtEveryByteLeavesTheDestinationAsItWas) {
    const std::string script = scratch.Write("script.xml", kScript);
    const std::string project = scratch / "project.ztpj";
    ASSERT_EQ(ConvertQuietly(script, project), 0);
    const std::string written = ReadBytes(project);
    ASSERT_GT(written.size(), 100u);
    std::filesystem::remove(project);

    const std::string previous = "the project that was there before\n";
    for (const bool existing : {false, true}) {
        if (existing) WriteBytes(project, previous);
        const std::vector<std::string> before = EntryNames(scratch.path());
        for (rlim_t limit = 0; limit < written.size(); ++limit) {
            const std::string what = std::string(existing ? "over a file" : "new file") +
                                     ", limit " + std::to_string(limit);
            ASSERT_EQ(ConvertWithFileSizeLimit(script, project, limit), -1) << what;
            ASSERT_EQ(EntryNames(scratch.path()), before) << what;
            if (existing) {
                ASSERT_EQ(ReadBytes(project), previous) << what;
            }
        }
        ASSERT_EQ(ConvertWithFileSizeLimit(script, project, written.size()), 0);
        EXPECT_EQ(ReadBytes(project), written);
        std::filesystem::remove(project);
    }
}

// Saves that fail before or after the writing: no file can be made beside
// the destination, or the new file cannot take the destination's place.
TEST_F(SaveFaultsTest, SaveThatCannotStartOrFinishLeavesNothingBehind) {
    const std::string script = scratch.Write("script.xml", kScript);
    scratch.Write("folder.ztpj/inside", "kept");
    const std::vector<std::string> before = EntryNames(scratch.path());
    for (const std::string& project :
         {scratch / "no such directory/project.ztpj", scratch / "folder.ztpj", std::string()}) {
        EXPECT_EQ(ConvertQuietly(script, project), -1) << project;
        EXPECT_EQ(EntryNames(scratch.path()), before) << project;
    }
    EXPECT_EQ(ReadBytes(scratch / "folder.ztpj/inside"), "kept");
}

}  // namespace
