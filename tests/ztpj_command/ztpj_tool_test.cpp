// The ztpj command, run as a program on projects written by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "run_command.h"
#include "scratch.h"
#include "ztdatamanager/project_file.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::Rect;
using ztdatamanager::TemplateClip;
using ztdatamanager::VideoScene;

constexpr double kNone = ztdatamanager::kTimeNotGiven;

class ZtpjToolTest : public ::testing::Test {
protected:
    // Runs ztpj with the arguments.
    static CommandResult Run(const std::vector<std::string>& arguments) {
        return RunCommand(ZTPJ_COMMAND, arguments);
    }

    std::string Write(const Project& project, const std::string& name = "project.ztpj") const {
        const std::string path = scratch_ / name;
        const ztdatamanager::SaveResult saved = ztdatamanager::SaveProjectFile(project, path);
        EXPECT_TRUE(saved.ok()) << saved.error;
        return path;
    }

    // A file of the scratch directory named as the converter names it (drive Z: is the root).
    std::string Media(const std::string& name, bool exists = true) const {
        const std::string native = scratch_ / name;
        if (exists) WriteBytes(native, "media");
        std::string path = "Z:" + native;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    ScratchDirectory scratch_;
};

TEST_F(ZtpjToolTest, ShowPrintsTheProjectAsATree) {
    Project project;
    project.background = {0, 0, 0, "Z:\\img\\back.jpg"};
    project.scenes = {
        PhotoScene{{TemplateClip{"Z:\\t\\a.swf", "Z:\\t\\a.ini",
                                 {{0, {"Z:\\p\\1.jpg"}}, {2, {"Z:\\p\\2.jpg", "Z:\\p\\tab\x09.jpg"}}}},
                    TemplateClip{"Z:\\t\\b.swf", "Z:\\t\\b.ini", {}}}},
        VideoScene{{"Z:\\v\\intro.avi", 0.5, kNone, Rect{0, 0, 640, 480}}}};
    project.effectTrack = {{{"Z:\\fx\\a.avi", kNone, 4.25, std::nullopt}, 3.5}};
    project.illustrationTrack = {{{"Z:\\ill\\logo.png", kNone, kNone, Rect{10, 20, 110, 70}}, 0.0}};
    project.textTrack = {{{"Z:\\text\\title.txt", 1.0, 2.0, std::nullopt}, 1e-7}};
    const std::string path = Write(project);
    const CommandResult shown = Run({"show", path});
    EXPECT_EQ(0, shown.status);
    EXPECT_EQ("", shown.err);
    EXPECT_EQ("Project \"" + path + "\"\n" + R"(Background: image "Z:\img\back.jpg"
Main track: 2 scenes
  Scene 1: photo, 2 template clips
    Template 1: "Z:\t\a.swf"
      Settings: "Z:\t\a.ini"
      Slot 0: "Z:\p\1.jpg"
      Slot 2: "Z:\p\2.jpg", "Z:\p\tab\x09.jpg"
    Template 2: "Z:\t\b.swf"
      Settings: "Z:\t\b.ini"
      No images
  Scene 2: video "Z:\v\intro.avi", file 0.5 to end, rect 0,0 to 640,480
Effect track: 1 clip
  Clip 1: "Z:\fx\a.avi", file start to 4.25, track at 3.5
Illustration track: 1 clip
  Clip 1: "Z:\ill\logo.png", file start to end, rect 10,20 to 110,70, track at 0
Music track: no clips
Text track: 1 clip
  Clip 1: "Z:\text\title.txt", file 1 to 2, track at 1e-07
)",
              shown.out);
}

TEST_F(ZtpjToolTest, ShowPrintsAColourBackgroundAndAnEmptyProject) {
    Project project;
    project.background = {255, 128, 0, ""};
    const CommandResult shown = Run({"show", Write(project)});
    EXPECT_EQ(0, shown.status);
    EXPECT_THAT(shown.out, HasSubstr("\nBackground: colour 255, 128, 0\nMain track: no scenes\n"));
}

TEST_F(ZtpjToolTest, CheckPassesWhenEveryFileExists) {
    Project project;
    project.background.imagePath = Media("back.jpg");
    project.scenes = {PhotoScene{{TemplateClip{Media("a.swf"), Media("a.ini"),
                                               {{0, {Media("1.jpg"), Media("1.jpg")}}}}}},
                      VideoScene{{Media("intro.avi"), kNone, kNone, std::nullopt}}};
    project.musicTrack = {{{Media("song.mp3"), kNone, kNone, std::nullopt}, 0.0}};
    const CommandResult checked = Run({"check", Write(project)});
    EXPECT_EQ(0, checked.status);
    EXPECT_EQ("6 files checked, 0 missing\n", checked.out);
    EXPECT_EQ("", checked.err);
}

TEST_F(ZtpjToolTest, CheckListsEachMissingFileAndFails) {
    std::filesystem::create_directory(scratch_ / "folder.png");
    const std::string missingImage = Media("missing.jpg", false);
    Project project;
    project.scenes = {PhotoScene{{TemplateClip{Media("a.swf"), "D:\\themes\\a.ini",
                                               {{0, {missingImage, Media("1.jpg")}}, {3, {missingImage}}}}}}};
    project.illustrationTrack = {{{Media("folder.png", false), kNone, kNone, std::nullopt}, 0.0}};
    const CommandResult checked = Run({"check", Write(project)});
    EXPECT_EQ(1, checked.status);
    EXPECT_EQ("missing: \"D:\\themes\\a.ini\" (scene 1 template 1 settings): its drive is not mapped "
              "on this system, only Z: is\n"
              "missing: \"" + missingImage + "\" (scene 1 template 1 slot 0 image 1): " +
                  (scratch_ / "missing.jpg") + " does not exist\n" +
                  "missing: \"" + Media("folder.png", false) + "\" (illustration track clip 1): " +
                  (scratch_ / "folder.png") + " is a directory\n" +
                  "5 files checked, 3 missing\n",
              checked.out);
}

TEST_F(ZtpjToolTest, AProjectThatCannotBeReadIsReportedOnStandardError) {
    const std::string invalid = scratch_ / "invalid.ztpj";
    WriteBytes(invalid, R"({"format": "ztpj", "version": 1, "background": 5})");
    const std::string missing = scratch_ / "missing.ztpj";
    for (const char* command : {"show", "check"}) {
        const CommandResult bad = Run({command, invalid});
        EXPECT_EQ(3, bad.status) << command;
        EXPECT_EQ("", bad.out) << command;
        EXPECT_EQ(std::string("ztpj ") + command + ": " + invalid +
                      ": background: expected an object, found 5\n",
                  bad.err);
        const CommandResult absent = Run({command, missing});
        EXPECT_EQ(3, absent.status) << command;
        EXPECT_THAT(absent.err, HasSubstr(missing + ": cannot open the file: No such file or directory"));
    }
}

// A FIFO, a device or a directory as the project: refused at once. Each
// run is stopped by timeout(1) should it block (exit status 124).
TEST_F(ZtpjToolTest, AProjectThatIsNotAFileIsRefusedAtOnce) {
    const std::string fifo = scratch_ / "fifo.ztpj";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {{fifo, "a FIFO (a named pipe)"},
                 {"/dev/zero", "a device"},
                 {scratch_.path(), "a directory"}};
    for (const auto& file : cases) {
        const CommandResult shown =
            RunCommand("/usr/bin/timeout", {"10", ZTPJ_COMMAND, "show", file.path});
        EXPECT_EQ(3, shown.status) << file.path;
        EXPECT_EQ("ztpj show: " + file.path + ": cannot read it: it is " + file.kind +
                      ", not a project file\n",
                  shown.err);
    }
}

TEST_F(ZtpjToolTest, CommandLines) {
    const std::string project = Write(Project{});
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* out;  // what standard output starts with
        const char* err;  // what standard error starts with
    } cases[] = {
        {{}, 2, "", "ztpj: no command given\nusage: ztpj COMMAND ARGUMENTS\n"},
        {{"draw-all", project}, 2, "", "ztpj: unknown command \"draw-all\"\n"},
        {{"show"}, 2, "", "ztpj show: expected one PROJECT argument\nusage: ztpj show PROJECT\n"},
        {{"check", project, project}, 2, "", "ztpj check: expected one PROJECT argument\n"},
        {{"check", "--verbose"}, 2, "", "ztpj check: unknown option --verbose\n"},
        {{"--help"}, 0, "usage: ztpj COMMAND ARGUMENTS\n", ""},
        {{"-h"}, 0, "usage: ztpj COMMAND ARGUMENTS\n", ""},
        {{"show", "--help"}, 0, "usage: ztpj show PROJECT\n", ""},
        {{"check", project, "-h"}, 0, "usage: ztpj check PROJECT\n", ""},
        {{"--version"}, 0, "ztpj ", ""},
        {{"show", project}, 0, "Project ", ""},
    };
    for (const auto& run : cases) {
        const std::string shown = ::testing::PrintToString(run.arguments);
        const CommandResult outcome = Run(run.arguments);
        EXPECT_EQ(run.status, outcome.status) << shown;
        EXPECT_THAT(outcome.out, StartsWith(run.out)) << shown;
        EXPECT_THAT(outcome.err, StartsWith(run.err)) << shown;
        if (*run.out == '\0') {
            EXPECT_EQ("", outcome.out) << shown;
        }
        if (*run.err == '\0') {
            EXPECT_EQ("", outcome.err) << shown;
        }
    }
    EXPECT_THAT(Run({"--help"}).out, HasSubstr("  check PROJECT\n"));
    EXPECT_THAT(Run({"--version"}).out, HasSubstr("format versions up to 1"));
}

}  // namespace
