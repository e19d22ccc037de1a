// The ztpj command, run as a program on projects written by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "run_command.h"
#include "scratch.h"
#include "ztdatamanager/project_file.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::Rect;
using ztdatamanager::TemplateClip;
using ztdatamanager::VideoScene;

// Marks a start or end that the project leaves open. The tests of show expect it as a word in
// place of a number: "start" for the first time of a clip, "end" for the second.
constexpr double kNone = ztdatamanager::kTimeNotGiven;

// Each test gets its own fixture object and with it its own scratch directory. Tests build a
// Project in memory, save it with Write, run the command on the file and compare exit status,
// standard output and standard error. Media gives paths in the form projects hold, while scratch_
// / name gives the native form that messages about the file system show.
class ZtpjToolTest : public ::testing::Test {
protected:
    // Runs ztpj with the arguments.
    static CommandResult Run(const std::vector<std::string>& arguments) {
        return RunCommand(ZTPJ_COMMAND, arguments);
    }

    // Runs ztpj with the arguments in the scratch directory.
    CommandResult RunInScratch(const std::vector<std::string>& arguments) const {
        // env changes the directory for the command alone, so the working directory of the test
        // process stays as it is. It then replaces itself with ztpj, so the status returned is
        // that of ztpj. ZTPJ_COMMAND has to be an absolute path, since a relative one would be
        // looked up from the scratch directory.
        std::vector<std::string> words{"--chdir=" + scratch_.path(), ZTPJ_COMMAND};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return RunCommand("/usr/bin/env", words);
    }

    static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

    // A native path with '\' between its parts.
    static std::string ShownAsWindowsPath(std::string path) {
        // Turns only the separators; the drive is left to the caller. Backslashes already in the
        // text stay, which lets escapes such as \x1B pass through unchanged.
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    std::string Write(const Project& project, const std::string& name = "project.ztpj") const {
        // With the default name a second call in one test replaces the first project, so tests
        // that need several at once name each of them.
        const std::string path = scratch_ / name;
        const ztdatamanager::SaveResult saved = ztdatamanager::SaveProjectFile(project, path);
        // EXPECT_TRUE and not ASSERT_TRUE, because the fatal form returns without a value and
        // cannot stand in a function that returns a string. After a failed save the test therefore
        // runs on with the path.
        EXPECT_TRUE(saved.ok()) << saved.error;
        return path;
    }

    // A file of the scratch directory named as the converter names it (drive Z: is the root).
    std::string Media(const std::string& name, bool exists = true) const {
        const std::string native = scratch_ / name;
        // With exists false nothing is created, but nothing is removed either: a directory made
        // before under that name stays, which the test of missing files uses. For a scratch
        // directory /tmp/x and the name a.avi the result is Z:\tmp\x\a.avi.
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
    // Slots are keyed from 0 and shown from 1: keys 0 and 2 come out as Slot 1 and Slot 3, and the
    // slot between them, which has no entry, gets no line. The second template has no slots at all
    // and shows "No images".
    project.scenes = {PhotoScene{{TemplateClip{"Z:\\t\\a.swf",
                                               "Z:\\t\\a.ini",
                                               {{0, {"Z:\\p\\1.jpg"}},
                                                {2, {"Z:\\p\\2.jpg", "Z:\\p\\tab\x09.jpg"}}}},
                                  TemplateClip{"Z:\\t\\b.swf", "Z:\\t\\b.ini", {}}}},
                      VideoScene{{"Z:\\v\\intro.avi", 0.5, kNone, Rect{0, 0, 640, 480}}}};
    // The inner braces hold path, start, end and rectangle, the number after them the start in the
    // track. The rectangle is two corners, not a corner and a size: 10, 20, 110, 70 shows as 10,20
    // to 110,70. Without one the line has no rect part.
    project.effectTrack = {{{"Z:\\fx\\a.avi", kNone, 4.25, std::nullopt}, 3.5}};
    project.illustrationTrack = {{{"Z:\\ill\\logo.png", kNone, kNone, Rect{10, 20, 110, 70}}, 0.0}};
    project.textTrack = {{{"Z:\\text\\title.txt", 1.0, 2.0, std::nullopt}, 1e-7}};
    const std::string path = Write(project);
    const CommandResult shown = Run({"show", path});
    EXPECT_EQ(0, shown.status);
    EXPECT_EQ("", shown.err);
    // In a raw string backslashes stand for themselves, so \x09 here is four characters of output,
    // while the same escape in the project above is one tab byte.
    EXPECT_EQ("Project \"" + path + "\"\n" + R"(Background: image "Z:\img\back.jpg"
Main track: 2 scenes
  Scene 1: photo, 2 template clips
    Template 1: "Z:\t\a.swf"
      Settings: "Z:\t\a.ini"
      Slot 1: "Z:\p\1.jpg"
      Slot 3: "Z:\p\2.jpg", "Z:\p\tab\x09.jpg"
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

// Every byte at every place among 8 and in the few after the last 8, in a
// tree of many pieces of output: control characters show as \xHH, every
// other byte as it is.
TEST_F(ZtpjToolTest, ShowPrintsEveryByteOfEveryPathWhereverItStands) {
    Project project;
    std::string scenes;
    // The byte under test has 0 to 17 others before it and nine after it, so paths run from 10 to
    // 27 bytes. 18 places by 255 bytes make the 4590 scenes named in the expected heading;
    // changing either loop means changing that number.
    for (std::size_t before = 0; before < 18; ++before) {
        for (int byte = 1; byte <= 0xFF; ++byte) {
            const std::string place(before, 'a');
            const std::string path = place + static_cast<char>(byte) + "bcdefghij";
            project.scenes.push_back(VideoScene{{path, kNone, kNone, std::nullopt}});
            // Starts as the byte itself and a terminator. For a control character it is
            // overwritten by an escape such as \x1B, four characters and a terminator, which fit
            // in the 8. Quotes and backslashes are not among the escaped ones and are expected as
            // they are.
            char shown[8] = {static_cast<char>(byte), 0};
            if (byte < 0x20 || byte == 0x7F) std::snprintf(shown, sizeof shown, "\\x%02X", byte);
            // The size is read after push_back, which makes it the scene's number counted from 1.
            scenes += "  Scene " + std::to_string(project.scenes.size()) + ": video \"" + place +
                      shown + "bcdefghij\", file start to end\n";
        }
    }
    const std::string path = Write(project);
    const CommandResult shown = Run({"show", path});
    EXPECT_EQ(0, shown.status);
    const std::string expected = "Project \"" + path + "\"\nBackground: colour 0, 0, 0\n" +
                                 "Main track: 4590 scenes\n" + scenes +
                                 "Effect track: no clips\nIllustration track: no clips\n" +
                                 "Music track: no clips\nText track: no clips\n";
    // A plain comparison keeps a failure short: EXPECT_EQ would print both texts, thousands of
    // lines each, and work out their difference.
    EXPECT_TRUE(expected == shown.out);
}

// Times show in the shortest form that reads back as the same double, as
// std::to_chars spells it: sixteenths and whole numbers, which most
// projects hold, about the places where fixed and scientific notation meet
// and where the spelling stops being built from the integer, and others.
TEST_F(ZtpjToolTest, ShowSpellsEveryTimeAsItsShortestForm) {
    // The shorter spelling wins, and fixed notation wins a tie: 100000 becomes 1e+05, five
    // characters against six, while 120000 stays as it is, since 1.2e+05 has seven. 1073741824 is
    // 2 to the power of 30, and the value before it lies one sixteenth below.
    std::vector<double> times = {0.0,          -0.0,         0.5,      -7.75,     0.0625,
                                 12.25,        99999.0,      100000.0, 100001.0,  120000.0,
                                 1000000.0,    1200000.0,    1e15,     1e16,      0.1,
                                 1.0 / 3,      1e-7,         -2.5e-5,  123456.78, 1073741823.9375,
                                 1073741824.0, 1073741824.5, 1e21};
    // The standard fixes the numbers this engine gives for a seed, and the plain remainders below
    // keep them so; the standard's distributions may differ between libraries. Each run thus tests
    // the same times.
    std::mt19937_64 random(26);
    for (int i = 0; i < 2000; ++i) {
        // Below 2^36 and then divided by 16, the time stays below 2^32 and is held exactly by a
        // double. Every second one is negative. The other series is of multiples of ten up to
        // 19999990, whose trailing zeros can make the scientific form the shorter one.
        const double sixteenths = static_cast<double>(random() % (uint64_t{1} << 36));
        times.push_back((i % 2 ? -sixteenths : sixteenths) / 16);
        times.push_back(static_cast<double>(random() % 2000000) * 10);
    }
    Project project;
    std::string expected;
    // Times are taken in pairs, as start and end of one clip. The 23 listed and 4000 generated
    // ones make 4023, so the bound drops the last, which has no partner, and 2011 clips remain.
    // The start serves as the time in the track too, so it is spelt twice on a line.
    for (std::size_t i = 0; i + 1 < times.size(); i += 2) {
        project.effectTrack.push_back({{"fx.avi", times[i], times[i + 1], std::nullopt}, times[i]});
        char start[32], end[32];
        // to_chars writes no terminating zero but returns where it stopped, so the string is made
        // from the two pointers. The buffer is taken as a reference to an array, because through a
        // pointer sizeof would give the size of the pointer and not 32.
        const auto spelt = [](double time, char(&text)[32]) {
            return std::string(text, std::to_chars(text, text + sizeof text, time).ptr);
        };
        expected += "  Clip " + std::to_string(project.effectTrack.size()) + ": \"fx.avi\", file " +
                    spelt(times[i], start) + " to " + spelt(times[i + 1], end) + ", track at " +
                    spelt(times[i], start) + "\n";
    }
    const CommandResult shown = Run({"show", Write(project)});
    EXPECT_EQ(0, shown.status);
    // Cuts out the clip lines alone: from after the heading's line break to the start of the next
    // track's heading. The count in the effect track's heading is not compared.
    const std::size_t clips = shown.out.find("Effect track: ");
    ASSERT_NE(std::string::npos, clips);
    const std::size_t first = shown.out.find('\n', clips) + 1;
    EXPECT_EQ(expected, shown.out.substr(first, shown.out.find("Illustration track:") - first));
}

TEST_F(ZtpjToolTest, ShowPrintsAColourBackgroundAndAnEmptyProject) {
    Project project;
    // An empty image path is what makes show print the colour; with a path, as in the tree above,
    // it prints the image instead.
    project.background = {255, 128, 0, ""};
    const CommandResult shown = Run({"show", Write(project)});
    EXPECT_EQ(0, shown.status);
    // The line breaks at both ends hold the two lines to their full length, so nothing can precede
    // or follow them on their lines.
    EXPECT_THAT(shown.out, HasSubstr("\nBackground: colour 255, 128, 0\nMain track: no scenes\n"));
}

TEST_F(ZtpjToolTest, CheckPassesWhenEveryFileExists) {
    Project project;
    project.background.imagePath = Media("back.jpg");
    // 1.jpg is used twice but counted once: back.jpg, a.swf, a.ini, 1.jpg, intro.avi and song.mp3
    // make the 6 files.
    project.scenes = {
        PhotoScene{{TemplateClip{
            Media("a.swf"), Media("a.ini"), {{0, {Media("1.jpg"), Media("1.jpg")}}}}}},
        VideoScene{{Media("intro.avi"), kNone, kNone, std::nullopt}}};
    project.musicTrack = {{{Media("song.mp3"), kNone, kNone, std::nullopt}, 0.0}};
    const CommandResult checked = Run({"check", Write(project)});
    EXPECT_EQ(0, checked.status);
    EXPECT_EQ("6 files checked, 0 missing\n", checked.out);
    EXPECT_EQ("", checked.err);
}

// What show, check and draw write to standard output must reach their
// reader: a full disk or a closed standard output fails them, with the
// cause; check with a status of its own, since its 1 says files are missing.
TEST_F(ZtpjToolTest, OutputThatCannotBeWrittenFails) {
    // Even an empty project gives each command something to write, so the failing output is met.
    const std::string project = Write(Project{});
    const struct {
        // Writes to /dev/full fail as on a full disk, and >&- starts the command with standard
        // output closed. The two give different causes, which the message has to carry.
        const char* redirection;
        const char* cause;
    } outputs[] = {{"> /dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    const struct {
        std::vector<std::string> arguments;
        int status;
    } commands[] = {{{"show", project}, 1},
                    {{"check", project}, 4},
                    {{"check", "--format", "json", project}, 4},
                    {{"draw", project, "-o", "-"}, 1}};
    for (const auto& output : outputs) {
        for (const auto& [command, status] : commands) {
            // After -c and its text, sh takes the next word as $0 and the rest as $@, so the
            // arguments need no quoting of their own. The redirection is part of the shell's text.
            // exec puts ztpj in the place of the shell, so the status is that of ztpj.
            std::vector<std::string> words = {
                "-c", std::string("exec \"$0\" \"$@\" ") + output.redirection, ZTPJ_COMMAND};
            words.insert(words.end(), command.begin(), command.end());
            const CommandResult run = RunCommand("/bin/sh", words);
            EXPECT_EQ(status, run.status) << command[0] << " " << output.redirection;
            EXPECT_EQ(
                "ztpj " + command[0] + ": cannot write to standard output: " + output.cause + "\n",
                run.err)
                << output.redirection;
        }
    }
}

// Control characters of the paths in what check lists and in the messages
// are shown as \xHH: each stays one line.
TEST_F(ZtpjToolTest, ControlCharactersOfPathsAreShownEscaped) {
    Project project;
    // The name holds an escape character and a line break. The file is not created, so check has
    // to list it, and its line shows the path twice: as the project holds it and as the native
    // path.
    project.scenes = {VideoScene{{Media("a\x1b[2J\nb.avi", false), kNone, kNone, std::nullopt}}};
    const std::string shownNative = scratch_ / "a\\x1B[2J\\x0Ab.avi";
    const CommandResult checked = Run({"check", Write(project)});
    EXPECT_EQ("missing: \"Z:" + ShownAsWindowsPath(shownNative) + "\" (scene 1 video): " +
                  shownNative + " does not exist\n1 file checked, 1 missing\n",
              checked.out);
    // Here the control characters are in the name of the project file itself, which goes into the
    // message on standard error.
    const std::string missing = scratch_ / "gone\r\n.ztpj";
    const CommandResult absent = Run({"show", missing});
    EXPECT_EQ("ztpj show: " + (scratch_ / "gone\\x0D\\x0A.ztpj") +
                  ": cannot open the file: No such file or directory\n",
              absent.err);
}

TEST_F(ZtpjToolTest, CheckListsEachMissingFileAndFails) {
    // A directory under the name of a media file: something exists there, yet it counts as
    // missing, with a reason of its own.
    std::filesystem::create_directory(scratch_ / "folder.png");
    const std::string missingImage = Media("missing.jpg", false);
    Project project;
    // missing.jpg stands in slot keys 0 and 3 but is listed once, under its first use. The
    // distinct files are a.swf, a.ini, missing.jpg, 1.jpg and folder.png: 5 checked, of which the
    // settings on drive D:, the image and the directory are missing. They are listed in the order
    // of the project, scenes before tracks.
    project.scenes = {
        PhotoScene{{TemplateClip{Media("a.swf"),
                                 "D:\\themes\\a.ini",
                                 {{0, {missingImage, Media("1.jpg")}}, {3, {missingImage}}}}}}};
    project.illustrationTrack = {{{Media("folder.png", false), kNone, kNone, std::nullopt}, 0.0}};
    const CommandResult checked = Run({"check", Write(project)});
    EXPECT_EQ(1, checked.status);
    EXPECT_EQ(
        "missing: \"D:\\themes\\a.ini\" (scene 1 template 1 settings): its drive is not mapped "
        "on this system, only Z: is\n"
        "missing: \"" +
            missingImage + "\" (scene 1 template 1 slot 1 image 1): " + (scratch_ / "missing.jpg") +
            " does not exist\n" + "missing: \"" + Media("folder.png", false) +
            "\" (illustration track clip 1): " + (scratch_ / "folder.png") + " is a directory\n" +
            "5 files checked, 3 missing\n",
        checked.out);
}

TEST_F(ZtpjToolTest, AProjectThatCannotBeReadIsReportedOnStandardError) {
    const std::string invalid = scratch_ / "invalid.ztpj";
    // Format and version are right and the JSON is well formed, so the reading gets as far as the
    // background, where a number stands in place of an object. The message is expected to name
    // that member and what was found.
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
        EXPECT_THAT(absent.err,
                    HasSubstr(missing + ": cannot open the file: No such file or directory"));
    }
}

// A FIFO, a device or a directory as the project: refused at once. Each
// run is stopped by timeout(1) should it block (exit status 124).
TEST_F(ZtpjToolTest, AProjectThatIsNotAFileIsRefusedAtOnce) {
    const std::string fifo = scratch_ / "fifo.ztpj";
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end,
    // so a command that simply read its argument would hang on either. timeout passes on the
    // command's own status when it ends in time, here 3.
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

// The command lines ztpj takes and refuses, run in the scratch directory so
// that a project can be named "-d.ztpj": the exit status, and what standard
// output and standard error start with.
TEST_F(ZtpjToolTest, CommandLines) {
    const std::string project = "p.ztpj";
    Write(Project{}, project);
    Write(Project{}, "-d.ztpj");
    const std::string drawUsage =
        "Usage: ztpj draw PROJECT [-o FILE] [--force] [--scenes A-B] [--time T1-T2]\n";
    // The cases run in order in one scratch directory and the draw cases leave files there, which
    // are compared after the loop. An empty out or err means that the stream has to be empty, not
    // that it may hold anything.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // what standard output starts with
        std::string err;  // what standard error starts with
    } cases[] = {
        {{}, 64, "", "ztpj: no command given\nUsage: ztpj COMMAND ARGUMENTS\n"},
        {{"draw-all", project}, 64, "", "ztpj: unknown command \"draw-all\"\n"},
        {{"--verbose", "show", project}, 64, "", "ztpj: unknown option '--verbose'\n"},
        {{"show"},
         64,
         "",
         "ztpj show: expected one or more PROJECT arguments\n"
         "Usage: ztpj show PROJECT... [--format FORMAT]\n"
         "Try 'ztpj show --help' for more information.\n"},
        {{"check", "--verbose"}, 64, "", "ztpj check: unknown option '--verbose'\n"},
        {{"show", "-d.ztpj"}, 64, "", "ztpj show: unknown option '-d.ztpj'\n"},
        {{"show", "--version"}, 64, "", "ztpj show: unknown option '--version'\n"},
        // After --, every argument is a project, a command's name too.
        {{"show", "--", "-d.ztpj"}, 0, "Project \"-d.ztpj\"\n", ""},
        {{"check", project, "--", "-d.ztpj"},
         0,
         "Project \"p.ztpj\"\nno files checked, 0 missing\n\nProject \"-d.ztpj\"\n",
         ""},
        {{"check", project, "--", "--help"},
         3,
         "Project \"p.ztpj\"\n",
         "ztpj check: --help: cannot open the file"},
        {{"show", "show"}, 3, "", "ztpj show: show: cannot open the file"},
        {{"draw"}, 64, "", "ztpj draw: expected one PROJECT argument\n" + drawUsage},
        {{"draw", project, project}, 64, "", "ztpj draw: expected one PROJECT argument\n"},
        {{"draw", project, "--", "-d.ztpj"}, 64, "", "ztpj draw: expected one PROJECT argument\n"},
        {{"draw", project, "-o"}, 64, "", "ztpj draw: --output needs a FILE\n" + drawUsage},
        {{"draw", project, "--scenes=2-1"}, 64, "", "ztpj draw: --scenes needs scene numbers"},
        {{"draw", "--output=a.svg", project}, 0, "", ""},
        {{"draw", "-ob.svg", project}, 0, "", ""},
        {{"draw", project, "--output", "c.svg", "--force"}, 0, "", ""},
        {{"draw", "--", "-d.ztpj"}, 0, "<?xml ", ""},
        {{"--help"}, 0, "Usage: ztpj COMMAND ARGUMENTS\n", ""},
        {{"-h"}, 0, "Usage: ztpj COMMAND ARGUMENTS\n", ""},
        {{"show", "--help"}, 0, "Usage: ztpj show PROJECT... [--format FORMAT]\n", ""},
        {{"check", project, "-h"}, 0, "Usage: ztpj check PROJECT... [--format FORMAT]\n", ""},
        {{"draw", "--help"}, 0, "U" + drawUsage.substr(1), ""},
        // A required option is shown without the brackets of an optional one.
        {{"export", "--help"}, 0, "Usage: ztpj export PROJECT --format mlt|script [-o FILE]", ""},
        {{"export", project},
         64,
         "",
         "ztpj export: --format is required\n"
         "Usage: ztpj export PROJECT --format mlt|script [-o FILE]"},
        {{"--version"}, 0, "ztpj ", ""},
        {{"show", project}, 0, "Project ", ""},
    };
    for (const auto& run : cases) {
        const std::string shown = ::testing::PrintToString(run.arguments);
        const CommandResult outcome = RunInScratch(run.arguments);
        EXPECT_EQ(run.status, outcome.status) << shown;
        EXPECT_THAT(outcome.out, StartsWith(run.out)) << shown;
        EXPECT_THAT(outcome.err, StartsWith(run.err)) << shown;
        // Every text starts with an empty string, so the matcher above proves nothing for an empty
        // expectation; this comparison does.
        if (run.out.empty()) {
            EXPECT_EQ("", outcome.out) << shown;
        }
        if (run.err.empty()) {
            EXPECT_EQ("", outcome.err) << shown;
        }
    }
    // Without -o draw writes the picture to standard output. The three files came from
    // --output=FILE, -oFILE and --output FILE with --force, so equal bytes show that each spelling
    // named the file and that the way out does not change the picture.
    const std::string picture = RunInScratch({"draw", project}).out;
    for (const char* written : {"a.svg", "b.svg", "c.svg"})
        EXPECT_EQ(picture, ReadBytes(scratch_ / written)) << written;
    EXPECT_THAT(Run({"--version"}).out, HasSubstr("format versions up to 1"));
}

// The help of ztpj and of each command: the commands or the options, the
// exit statuses, and nothing of CLI11's own notes.
TEST_F(ZtpjToolTest, EveryHelpListsTheExitStatuses) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> lines;  // lines the help has, among others
    } helps[] = {
        {{"--help"},
         {"  show PROJECT...", "  check PROJECT...",
          "  draw PROJECT [-o FILE] [--force] [--scenes A-B] [--time T1-T2]", "  -h, --help",
          "  --version",
          "  1   files are missing (check); the output failed or memory ran out (the",
          "  3   a project cannot be read",
          "  4   check could not be finished: the output failed or memory ran out"}},
        {{"show", "--help"}, {"  PROJECT...", "  0   shown", "  3   a project cannot be read"}},
        {{"check", "--help"},
         {"  PROJECT...", "  0   every file is there", "  1   files are missing",
          "  3   a project cannot be read",
          "  4   the check could not be finished (memory ran out, or its list could"}},
        {{"draw", "--help"},
         {"  PROJECT", "  0   drawn", "  -o, --output FILE", "  --force", "  --scenes A-B",
          "  --time T1-T2", "  3   the project cannot be read"}},
    };
    for (const auto& help : helps) {
        const std::string shown = ::testing::PrintToString(help.arguments);
        const CommandResult outcome = Run(help.arguments);
        EXPECT_EQ(0, outcome.status) << shown;
        const std::vector<std::string> lines = Lines(outcome.out);
        // Each help has to hold the line for status 64 as well, so it is added here and not
        // repeated in the table.
        std::vector<std::string> expected = help.lines;
        expected.push_back("  64  wrong command line");
        for (const std::string& line : expected)
            EXPECT_TRUE(
                std::any_of(lines.begin(), lines.end(),
                            [&line](const std::string& l) { return l.rfind(line, 0) == 0; }))
                << shown << " lacks " << line << "\n"
                << outcome.out;
        for (const char* noise : {"REQUIRED", "Excludes", "TEXT", "Positionals", "SUBCOMMAND"})
            EXPECT_THAT(outcome.out, Not(HasSubstr(noise))) << shown;
    }
}

// Several projects for show and check: each one's result in turn, a blank
// line between them, one that cannot be read said on standard error, and
// the worst exit status of theirs.
TEST_F(ZtpjToolTest, ShowTakesSeveralProjects) {
    Project colour;
    colour.background = {255, 128, 0, ""};
    Project video;
    video.scenes = {VideoScene{{"Z:\\v\\intro.avi", kNone, kNone, std::nullopt}}};
    const std::string first = Write(colour, "first.ztpj");
    const std::string second = Write(video, "second.ztpj");
    const std::string invalid = scratch_ / "invalid.ztpj";
    WriteBytes(invalid, R"({"format": "ztpj", "version": 1, "background": 5})");

    const CommandResult both = Run({"show", first, second});
    EXPECT_EQ(0, both.status);
    // The output for several projects is put together from single runs, so this test holds
    // whatever the tree itself looks like; only the blank line between is fixed here.
    EXPECT_EQ(Run({"show", first}).out + "\n" + Run({"show", second}).out, both.out);
    EXPECT_EQ("", both.err);

    const CommandResult withInvalid = Run({"show", first, invalid, second});
    EXPECT_EQ(3, withInvalid.status);
    // A project that cannot be read leaves no trace on standard output, not even a second blank
    // line where its tree would have stood.
    EXPECT_EQ(both.out, withInvalid.out);
    EXPECT_EQ("ztpj show: " + invalid + ": background: expected an object, found 5\n",
              withInvalid.err);
}

TEST_F(ZtpjToolTest, CheckTakesSeveralProjects) {
    Project completeProject;
    completeProject.scenes = {VideoScene{{Media("intro.avi"), kNone, kNone, std::nullopt}}};
    Project incompleteProject;
    const std::string gone = Media("gone.avi", false);
    incompleteProject.scenes = {VideoScene{{gone, kNone, kNone, std::nullopt}}};
    const std::string complete = Write(completeProject, "complete.ztpj");
    const std::string incomplete = Write(incompleteProject, "incomplete.ztpj");
    const std::string invalid = scratch_ / "invalid.ztpj";
    WriteBytes(invalid, R"({"format": "ztpj", "version": 1, "background": 5})");
    const std::string absent = scratch_ / "absent.ztpj";

    const CommandResult both = Run({"check", complete, incomplete});
    EXPECT_EQ(1, both.status);
    // With more than one project check puts a heading with the path before each result; with a
    // single one, as in the tests above, the list comes without it.
    EXPECT_EQ("Project \"" + complete + "\"\n1 file checked, 0 missing\n\n" + "Project \"" +
                  incomplete + "\"\nmissing: \"" + gone + "\" (scene 1 video): " +
                  (scratch_ / "gone.avi") + " does not exist\n" + "1 file checked, 1 missing\n",
              both.out);
    EXPECT_EQ("", both.err);

    // The statuses rank 3 over 1 over 0, wherever the project that causes them stands: an
    // unreadable first project does not stop the check of the next, and a complete one at the end
    // does not hide an earlier failure. Each unreadable project gives exactly one line on standard
    // error.
    const struct {
        std::vector<std::string> projects;
        int status;
        std::size_t unread;  // the lines on standard error
    } runs[] = {
        {{complete, complete}, 0, 0},   {{complete, incomplete}, 1, 0},
        {{incomplete, complete}, 1, 0}, {{incomplete, invalid}, 3, 1},
        {{invalid, complete}, 3, 1},    {{complete, absent, incomplete, invalid}, 3, 2},
    };
    for (const auto& run : runs) {
        std::vector<std::string> arguments{"check"};
        arguments.insert(arguments.end(), run.projects.begin(), run.projects.end());
        const CommandResult checked = Run(arguments);
        const std::string shown = ::testing::PrintToString(run.projects);
        EXPECT_EQ(run.status, checked.status) << shown;
        EXPECT_EQ(run.unread, Lines(checked.err).size()) << shown << checked.err;
        for (const std::string& path : run.projects) {
            const bool readable = path != invalid && path != absent;
            // Each project has to appear on exactly one side: a readable one with its heading on
            // standard output, any other with its path on standard error.
            EXPECT_EQ(readable, checked.out.find("Project " + Quoted(path)) != std::string::npos)
                << shown << " " << path;
            EXPECT_EQ(!readable, checked.err.find(path + ": ") != std::string::npos)
                << shown << " " << path;
        }
    }
}

}  // namespace

// --format json: one document for all the projects, an entry each in the
// order given (one that cannot be read with its error, told on standard
// error as well), their counts in the summary, and the text form's exit
// statuses.
TEST_F(ZtpjToolTest, ShowAndCheckWriteOneJsonDocument) {
    Project project;
    project.background = {1, 2, 3, ""};
    const std::string gone = Media("gone.png", false);
    const std::string here = Media("here.avi");
    project.scenes = {
        PhotoScene{{TemplateClip{here, gone, {{0, {gone, gone}}, {3, {here}}}}}},
        VideoScene{{here, kNone, kNone, std::nullopt}},
    };
    project.musicTrack = {{{here, kNone, kNone, std::nullopt}, 1.0}};
    const std::string path = Write(project);
    const std::string absent = scratch_ / "absent.ztpj";

    const CommandResult shown = Run({"show", "--format", "json", path, absent});
    EXPECT_EQ(shown.status, 3);
    EXPECT_THAT(shown.err, HasSubstr(absent + ": "));
    const nlohmann::json show = nlohmann::json::parse(shown.out);
    // Lists of pairs that begin with a string become JSON objects, and these compare without
    // regard to the order of their members. The whole entry is compared, so a member added to the
    // output fails the test until it is added here.
    const nlohmann::json figures = {
        {"file", path},
        {"background", {{"red", 1}, {"green", 2}, {"blue", 3}}},
        {"scenes", 2},
        {"videoScenes", 1},
        {"photoScenes", 1},
        {"templateClips", 1},
        {"images", 3},
        {"tracks", {{"effect", 0}, {"illustration", 0}, {"music", 1}, {"text", 0}}},
        {"trackClips", 1},
        {"files", 2}};
    EXPECT_EQ(show["projects"][0], figures);
    EXPECT_EQ(show["projects"][1]["file"], absent);
    EXPECT_THAT(show["projects"][1]["error"].get<std::string>(), StartsWith(absent + ": "));
    // The counts come from the one readable project, while "projects" counts both. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(show["summary"], (nlohmann::json{{"projects", 2},
                                               {"unreadable", 1},
                                               {"scenes", 2},
                                               {"templateClips", 1},
                                               {"images", 3},
                                               {"trackClips", 1}}));

    // The same project twice: its 2 files are counted for each entry, so the summary has 4 checked
    // and 2 missing. A file is counted once within a project, not across projects.
    const CommandResult checked = Run({"check", "--format", "json", path, path});
    EXPECT_EQ(checked.status, 1);
    const nlohmann::json check = nlohmann::json::parse(checked.out);
    // Each file is expected once, with its first use: gone.png as the settings, not as an image of
    // slot 1. A present file has no "reason".
    const nlohmann::json files = {
        {{"path", here}, {"usedBy", "scene 1 template 1"}, {"state", "present"}},
        {{"path", gone},
         {"usedBy", "scene 1 template 1 settings"},
         {"state", "missing"},
         {"reason", (scratch_ / "gone.png") + " does not exist"}}};
    for (int i : {0, 1})
        EXPECT_EQ(
            check["projects"][i],
            (nlohmann::json{{"file", path}, {"files", files}, {"checked", 2}, {"missing", 1}}));
    EXPECT_EQ(check["summary"],
              (nlohmann::json{{"projects", 2}, {"unreadable", 0}, {"checked", 4}, {"missing", 2}}));

    Project complete;
    complete.scenes = {VideoScene{{here, kNone, kNone, std::nullopt}}};
    EXPECT_EQ(Run({"check", "--format", "json", Write(complete, "complete.ztpj")}).status, 0);
    // A format that is not known counts as a wrong command line, though the project itself can be
    // read.
    EXPECT_EQ(Run({"show", "--format", "yaml", path}).status, 64);
}
