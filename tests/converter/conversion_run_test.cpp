// The conversion run: the order of its data manager calls, its result, and
// the host directory it records.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "converter_fixture.h"
#include "driver/module_directory.h"
#include "fake_host_path.h"
#include "recording_datamanager.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

using xmltoztpj::ModuleDirectory;

using ConversionRunTest = ConverterTest;

// The handle from SS_CreateNewProject runs through every later call. Save comes before close,
// which ends the project's use. The missing G and B are passed as 0.
TEST_F(ConversionRunTest, CreatesConvertsSavesAndClosesInThatOrder) {
    EXPECT_EQ(Convert(Script("<BackgroundColor R=\"1\"/>")), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "SS_CreateNewProject() = 1",
                           "SS_Project_SetBackColorInfo(1, {1, 0, 0, \"\"}) = 0",
                           "SS_SaveProject(1, \"" + scratch + "project.ztpj\") = 0",
                           "SS_CloseProject(1) = 0",
                       }));
}

// With handle 0 there is nothing to close, so not even SS_CloseProject may follow.
TEST_F(ConversionRunTest, NoProjectCreatedEndsTheRunAtOnce) {
    recording::FailOperation("SS_CreateNewProject");
    // The script does not exist: opening it would write the failure line.
    EXPECT_EQ(ConvertFile(scratch + "missing.xml", scratch + "project.ztpj"), -1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SS_CreateNewProject() = 0"});
    EXPECT_EQ(trace, "");
}

// The save's failure must reach the caller, but only after the project has been closed; returning
// early would leave it open.
TEST_F(ConversionRunTest, FailedSaveFailsTheRunAndStillCloses) {
    recording::FailOperation("SS_SaveProject");
    EXPECT_EQ(Convert(Script("")), -1);
    EXPECT_EQ(Calls().back(), "SS_CloseProject(1) = 0");
}

// The project is created before the script is read, so this failure path has a project to close.
// No save may happen, or an empty project would be written to the output path.
TEST_F(ConversionRunTest, ScriptThatCannotBeLoadedClosesTheProjectUnsaved) {
    const std::string missing = scratch + "no such script.xml";
    EXPECT_EQ(ConvertFile(missing, "out.ztpj"), -1);
    EXPECT_EQ(trace, "Failed to load file\"" + missing + "\"\n");
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"SS_CreateNewProject() = 1", "SS_CloseProject(1) = 0"}));
}

TEST_F(ConversionRunTest, NullArgumentsFailWithoutDataManagerCall) {
    char path[] = "script.xml";
    EXPECT_EQ(ConvertXmlToZtpj(nullptr, path), -1);
    EXPECT_EQ(ConvertXmlToZtpj(path, nullptr), -1);
    EXPECT_TRUE(Calls().empty());
}

// The script has no elements, so the save directly follows the creation and is entry 1.
TEST_F(ConversionRunTest, RelativeProjectPathReachesTheDataManagerUnchanged) {
    EXPECT_EQ(ConvertFile(WriteFile("s.xml", Script("")), "..\\out\\p.ztpj"), 0);
    EXPECT_EQ(Calls()[1], "SS_SaveProject(1, \"..\\out\\p.ztpj\") = 0");
}

// ModuleDirectory keeps its final backslash, which lets relative paths be appended directly.
TEST_F(ConversionRunTest, ModuleDirectoryIsTheHostExecutablesDirectory) {
    const struct {
        const char* executable;
        const char* directory;
    } cases[] = {
        {"D:\\Apps\\Host\\host.exe", "D:\\Apps\\Host\\"},
        {"D:\\host.exe", "D:\\"},
    };
    for (const auto& c : cases) {
        fake_host::SetExecutablePath(c.executable);
        // The second run starts with the directory already recorded and must arrive at the same
        // value.
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(Convert(Script("")), 0);
            EXPECT_STREQ(ModuleDirectory, c.directory) << c.executable << " run " << run;
        }
    }
}

// A host path may have up to 259 characters, which with its terminator fill the 260 of MAX_PATH.
TEST_F(ConversionRunTest, UnusableHostPathFailsWithoutDataManagerCall) {
    const std::string longest = "D:\\" + std::string(256, 'h');  // 259 characters
    fake_host::SetExecutablePath(longest.c_str());
    EXPECT_EQ(Convert(Script("")), 0);
    EXPECT_STREQ(ModuleDirectory, "D:\\");

    const std::string tooLong = longest + "h";  // 260 characters
    // The last two have no backslash, so no directory can be cut from them; forward slashes do not
    // count as separators.
    const char* unusable[] = {nullptr, tooLong.c_str(), "host.exe", "D:/Apps/host.exe"};
    for (const char* executable : unusable) {
        recording::Reset();
        fake_host::SetExecutablePath(executable);
        // The script is valid, so the result of -1 comes from the host path alone, before any
        // project is created.
        EXPECT_EQ(Convert(Script("<BackgroundColor/>")), -1);
        EXPECT_TRUE(Calls().empty()) << (executable ? executable : "(none)");
    }
}

// Nothing is reset between the runs, so the recorder hands out project handle 2. The rest of the
// second run must match the first, with no state carried over.
TEST_F(ConversionRunTest, SuccessiveRunsAreIndependent) {
    const std::string script = WriteFile("s.xml", Script("<BackgroundColor G=\"2\"/>"));
    EXPECT_EQ(ConvertFile(script, "a.ztpj"), 0);
    EXPECT_EQ(ConvertFile(script, "b.ztpj"), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "SS_CreateNewProject() = 1",
                           "SS_Project_SetBackColorInfo(1, {0, 2, 0, \"\"}) = 0",
                           "SS_SaveProject(1, \"a.ztpj\") = 0",
                           "SS_CloseProject(1) = 0",
                           "SS_CreateNewProject() = 2",
                           "SS_Project_SetBackColorInfo(2, {0, 2, 0, \"\"}) = 0",
                           "SS_SaveProject(2, \"b.ztpj\") = 0",
                           "SS_CloseProject(2) = 0",
                       }));
}

// The recorder keeps one list for all threads, so calls from overlapping runs would be interleaved
// in it.
TEST_F(ConversionRunTest, OverlappingCallsAreSerialised) {
    const std::string script = WriteFile(
        "s.xml",
        Script("<EffectTrack><c FileName=\"a.avi\"/><c FileName=\"b.avi\"/></EffectTrack>"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&script] {
            for (int run = 0; run < 20; ++run) {
                // Each call gets path buffers of its own; the threads share only the script
                // string, which they just read.
                std::string scriptPath = script;
                std::string projectPath = "p.ztpj";
                ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
            }
        });
    // All threads must have ended before the list is read.
    for (std::thread& thread : threads) thread.join();
    // Every run's calls stand together, from its SS_CreateNewProject to its SS_CloseProject.
    const std::vector<std::string> calls = Calls();
    // Eight threads do 20 runs of eight calls: create, track index, two creations and two
    // insertions of clips, save and close. That makes 1280. The loop below reads calls[i + 7], so
    // a wrong count has to stop the test here.
    ASSERT_EQ(calls.size(), 8u * 20u * 8u);
    for (std::size_t i = 0; i < calls.size(); i += 8) {
        // Handles differ from run to run, so only the start of each text is compared.
        EXPECT_EQ(calls[i].rfind("SS_CreateNewProject()", 0), 0u) << i;
        EXPECT_EQ(calls[i + 7].rfind("SS_CloseProject(", 0), 0u) << i;
    }
}

}  // namespace
