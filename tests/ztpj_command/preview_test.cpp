// ztpj export --format mlt and ztpj render, run as built on scripts whose
// media are solid colours and tones of known lengths made by FFmpeg: the
// videos are looked at by sampled pixels and loudness at times inside each
// clip, rendered in process and by melt from the exported document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "run_command.h"
#include "scratch.h"
#include "svg_query.h"
#include "ztdatamanager/project_file.h"

namespace {

struct Colour {
    int red, green, blue;
};

// The script's path of a file in the scratch directory: drive Z: for the root.
std::string ScriptPath(const std::string& native) {
    std::string path = "Z:" + native;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

CommandResult Ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-nostdin", "-loglevel", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunCommand("/usr/bin/ffmpeg", all);
}

// The colour of the pixel x, y of the frame at seconds.
Colour PixelAt(const std::string& video, double seconds, int x, int y) {
    const CommandResult result =
        Ffmpeg({"-ss", std::to_string(seconds), "-i", video, "-frames:v", "1", "-vf",
                "format=rgb24,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y), "-f",
                "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (result.out.size() != 3) return {-1, -1, -1};
    return {static_cast<unsigned char>(result.out[0]), static_cast<unsigned char>(result.out[1]),
            static_cast<unsigned char>(result.out[2])};
}

bool Near(const Colour& a, const Colour& b) {
    return std::abs(a.red - b.red) < 48 && std::abs(a.green - b.green) < 48 &&
           std::abs(a.blue - b.blue) < 48;
}

std::string Text(const Colour& c) {
    return "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

// The mean loudness in dB of the sound from seconds on for length seconds
// (volumedetect tells it at FFmpeg's default log level).
double LoudnessAt(const std::string& video, double seconds, double length) {
    const CommandResult result =
        RunCommand("/usr/bin/ffmpeg", {"-nostdin", "-hide_banner", "-ss", std::to_string(seconds),
                                       "-t", std::to_string(length), "-i", video, "-af",
                                       "volumedetect", "-vn", "-f", "null", "-"});
    const std::string key = "mean_volume: ";
    const std::size_t at = result.err.find(key);
    EXPECT_NE(at, std::string::npos) << result.err;
    return at == std::string::npos ? -1000 : std::atof(result.err.c_str() + at + key.size());
}

double DurationOf(const std::string& video) {
    const CommandResult result =
        RunCommand("/usr/bin/ffprobe",
                   {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", video});
    return std::atof(result.out.c_str());
}

// The count of the video's frames, as ffprobe reads them.
std::string VideoFrames(const std::string& video) {
    const CommandResult frames = RunCommand(
        "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v",
                             "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", video});
    return frames.out.substr(0, frames.out.find('\n'));
}

constexpr Colour kBackground{255, 0, 255};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kGreen{0, 255, 0};
constexpr Colour kYellow{255, 255, 0};

// A script of known timing, converted by the built xmltoztpj:
//   0 - 2   red.avi, 4:3 so that the background shows beside it, with a tone
//   2 - 5   blue.png (a default template clip)
//   5 - 8   white.png (another)
//   8 - 10  green.avi from 1 s on, to its end at 3 s
// the illustration yellow.png at 100,100 200x100 from 3 to 5, and the
// music tone.wav (2 s) from 6 to 8.
class Preview : public testing::Test {
protected:
    void SetUp() override {
        if (!ZTPJ_WITH_MLT) GTEST_SKIP() << "ztpj is built without MLT";
#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
        // A render runs in MLT, FFmpeg and x264, built without the sanitizer:
        // their own memory kept to the end is reported, and following their
        // stacks takes minutes. The unsanitized build runs these.
        GTEST_SKIP() << "rendering is not run under the sanitizers";
#endif
        const auto make = [this](const std::string& name, std::vector<std::string> arguments) {
            arguments.push_back(scratch / name);
            ASSERT_EQ(Ffmpeg(arguments).status, 0) << name;
        };
        make("red.avi",
             {"-f", "lavfi", "-i", "color=c=red:size=160x120:rate=25:duration=2", "-f", "lavfi",
              "-i", "sine=frequency=440:duration=2", "-c:v", "mpeg4", "-c:a", "pcm_s16le"});
        make("green.avi", {"-f", "lavfi", "-i", "color=c=0x00ff00:size=160x90:rate=25:duration=3",
                           "-c:v", "mpeg4"});
        make("blue.png", {"-f", "lavfi", "-i", "color=c=blue:size=160x90", "-frames:v", "1"});
        make("white.png", {"-f", "lavfi", "-i", "color=c=white:size=160x90", "-frames:v", "1"});
        make("yellow.png", {"-f", "lavfi", "-i", "color=c=yellow:size=32x16", "-frames:v", "1"});
        make("tone.wav", {"-f", "lavfi", "-i", "sine=frequency=880:duration=2"});
        const std::string script =
            "<Slideshow>\n"
            "  <BackgroundColor R=\"255\" G=\"0\" B=\"255\"/>\n"
            "  <MainTrack>\n"
            "    <VideoScene FileName=\"" +
            ScriptPath(scratch / "red.avi") +
            "\"/>\n"
            "    <PhotoScene>\n"
            "      <image name=\"" +
            ScriptPath(scratch / "blue.png") +
            "\"/>\n"
            "      <image name=\"" +
            ScriptPath(scratch / "white.png") +
            "\"/>\n"
            "    </PhotoScene>\n"
            "    <VideoScene FileName=\"" +
            ScriptPath(scratch / "green.avi") +
            "\" StartTimeInFile=\"1\"/>\n"
            "  </MainTrack>\n"
            "  <IllustrateTrack><Clip FileName=\"" +
            ScriptPath(scratch / "yellow.png") +
            "\" StartTimeInTrack=\"3\" EndTimeInFile=\"2\" x=\"100\" y=\"100\" Width=\"200\" "
            "Height=\"100\"/></IllustrateTrack>\n"
            "  <MusicTrack><Clip FileName=\"" +
            ScriptPath(scratch / "tone.wav") +
            "\" StartTimeInTrack=\"6\"/></MusicTrack>\n"
            "</Slideshow>\n";
        ASSERT_EQ(
            RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", scratch.Write("show.xml", script), project})
                .status,
            0);
    }

    // Holds the video to the script's timing at 320x180 (rectangles a
    // quarter of the reference canvas's).
    void ExpectTheScriptsTiming(const std::string& video) {
        EXPECT_NEAR(DurationOf(video), 10, 0.1);
        const struct {
            double seconds;
            int x, y;
            Colour expected;
            const char* what;
        } samples[] = {
            {1, 160, 90, kRed, "the first scene"},
            {1, 8, 90, kBackground, "the background beside the 4:3 first scene"},
            {2.5, 160, 90, kBlue, "the first image"},
            {2.5, 50, 37, kBlue, "no illustration before it starts"},
            {4, 50, 37, kYellow, "the illustration inside its rectangle"},
            {4, 120, 37, kBlue, "the first image outside the rectangle"},
            {4.9, 160, 90, kBlue, "the first image to its end"},
            {5.5, 50, 37, kWhite, "no illustration after it ends"},
            {7.5, 160, 90, kWhite, "the second image"},
            {8.5, 160, 90, kGreen, "the last scene"},
            {9.8, 160, 90, kGreen, "the last scene to its end"},
        };
        for (const auto& sample : samples) {
            const Colour found = PixelAt(video, sample.seconds, sample.x, sample.y);
            EXPECT_TRUE(Near(found, sample.expected))
                << sample.what << " at " << sample.seconds << " s: " << Text(found) << ", expected "
                << Text(sample.expected);
        }
        // The first scene's own tone, the music only in its stretch.
        EXPECT_GT(LoudnessAt(video, 0.5, 1), -40) << "the first scene's sound";
        EXPECT_LT(LoudnessAt(video, 3, 2), -60) << "silence between";
        EXPECT_GT(LoudnessAt(video, 6.3, 1.4), -40) << "the music";
        EXPECT_LT(LoudnessAt(video, 8.5, 1.3), -60) << "silence after the music";
    }

    // The project's last clip made a minute long, which takes a while to
    // render at the full size.
    void LengthenTheLastClip() {
        ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x90:rate=25:duration=60", "-c:v",
                          "mpeg4", scratch / "green.avi"})
                      .status,
                  0);
    }

    // Starts rendering the project to video, its progress written to
    // progress (emptied first), its standard error to messages ("" for the
    // test's), with more arguments; returns its process once frames are
    // being written, -1 when it ended before.
    pid_t RenderUnderWay(const std::string& video, const std::string& progress,
                         const std::string& messages, std::vector<std::string> more = {}) {
        WriteBytes(progress, "");
        std::vector<std::string> words{ZTPJ_COMMAND, "render",     project, "-o",
                                       video,        "--progress", progress};
        words.insert(words.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            if (!messages.empty()) std::freopen(messages.c_str(), "w", stderr);
            execv(ZTPJ_COMMAND, argv.data());
            _exit(127);
        }
        while (child > 0 && ReadBytes(progress).find("progress=continue") == std::string::npos) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) return -1;
            usleep(20000);
        }
        return child;
    }

    ScratchDirectory scratch;
    std::string project = scratch / "show.ztpj";
};

TEST_F(Preview, TheRenderPlaysEachClipInItsPlaceForItsLength) {
    const std::string video = scratch / "preview.mp4";
    const std::string progress = scratch / "progress.txt";
    const CommandResult result = RunCommand(ZTPJ_COMMAND, {"render", project, "-o", video, "--size",
                                                           "320x180", "--progress", progress});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no progress bar off a terminal, and nothing to tell
    ExpectTheScriptsTiming(video);
    // The report for programs: frames done rising to all 250, the last block the end.
    const std::vector<std::string> lines = Lines(ReadBytes(progress));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "done=250");
    EXPECT_EQ(lines[lines.size() - 3], "total=250");
    EXPECT_EQ(lines.back(), "progress=end");
    long before = -1;
    for (const std::string& line : lines)
        if (line.rfind("done=", 0) == 0) {
            EXPECT_GT(std::atol(line.c_str() + 5), before) << line;
            before = std::atol(line.c_str() + 5);
        }
}

TEST_F(Preview, MeltPlaysTheExportedDocumentTheSame) {
    const std::string document = scratch / "show.mlt";
    ASSERT_EQ(RunCommand(ZTPJ_COMMAND, {"export", "--format", "mlt", project, "-o", document,
                                        "--size", "320x180"})
                  .status,
              0);
    const std::string video = scratch / "melt.mp4";
    const CommandResult melt = RunCommand(
        "/usr/bin/melt",
        {"-quiet", document, "-consumer", "avformat:" + video, "vcodec=libx264", "acodec=aac"});
    ASSERT_EQ(melt.status, 0) << melt.err;
    ExpectTheScriptsTiming(video);
}

TEST_F(Preview, StandardOutputTakesOnlyAContainerThatNeedsNoSeeking) {
    const CommandResult streamed =
        RunCommand(ZTPJ_COMMAND,
                   {"render", project, "-o", "-", "--container", "matroska", "--size", "320x180"});
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    const std::string video = scratch / "streamed.mkv";
    WriteBytes(video, streamed.out);
    EXPECT_TRUE(Near(PixelAt(video, 8.5, 160, 90), kGreen));
    EXPECT_EQ(VideoFrames(video), "250");
    const struct {
        std::vector<std::string> extra;
        const char* told;
    } refused[] = {
        {{}, "-o - needs --container"},
        {{"--container", "mp4"}, "seeks back into its file"},
        {{"--container", "matroska", "--progress", "-"}, "cannot share standard output"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> arguments{"render", project, "-o", "-"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const CommandResult result = RunCommand(ZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, 64) << c.told;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// The boundaries, in frames at 25 a second, of every entry of the
// document's playlists.
std::set<std::pair<long, long>> EntryFrames(const TiXmlElement& mlt) {
    std::set<std::pair<long, long>> entries;
    for (const TiXmlElement* playlist = mlt.FirstChildElement("playlist"); playlist;
         playlist = playlist->NextSiblingElement("playlist")) {
        long at = 0;
        for (const TiXmlElement* item = playlist->FirstChildElement(); item;
             item = item->NextSiblingElement()) {
            long length = 0;
            if (std::string(item->Value()) == "blank") {
                length = std::atol(item->Attribute("length"));
            } else if (std::string(item->Value()) == "entry") {
                length = std::atol(item->Attribute("out")) - std::atol(item->Attribute("in")) + 1;
                entries.insert({at, at + length});
            }
            at += length;
        }
    }
    return entries;
}

TEST_F(Preview, TheDrawingAndTheDocumentAgreeOnEveryStartAndEnd) {
    const CommandResult exported = RunCommand(ZTPJ_COMMAND, {"export", "--format", "mlt", project});
    ASSERT_EQ(exported.status, 0) << exported.err;
    TiXmlDocument mlt;
    mlt.Parse(exported.out.c_str());
    ASSERT_FALSE(mlt.Error()) << mlt.ErrorDesc();
    const std::set<std::pair<long, long>> entries = EntryFrames(*mlt.RootElement());

    const CommandResult drawn = RunCommand(ZTPJ_COMMAND, {"draw", project});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    TiXmlDocument svg;
    std::string error;
    ASSERT_TRUE(authoring_test::ParseSvg(drawn.out, svg, error)) << error;
    const auto frame = [](const TiXmlElement& element, const char* name) {
        return std::lround(std::atof(authoring_test::AttributeOf(element, name).c_str()) * 25);
    };
    // The picture's scenes start and end where the document's main track
    // has an entry start and one end; each of its clips is an entry.
    std::set<long> starts, ends;
    for (const auto& [start, end] : entries) {
        starts.insert(start);
        ends.insert(end);
    }
    const auto scenes = authoring_test::WithClass(*svg.RootElement(), "scene");
    ASSERT_EQ(scenes.size(), 3u);
    const long expected[][2] = {{0, 50}, {50, 200}, {200, 250}};
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        EXPECT_EQ(frame(*scenes[i], "data-start"), expected[i][0]) << "scene " << i + 1;
        EXPECT_EQ(frame(*scenes[i], "data-end"), expected[i][1]) << "scene " << i + 1;
        EXPECT_EQ(starts.count(frame(*scenes[i], "data-start")), 1u) << "scene " << i + 1;
        EXPECT_EQ(ends.count(frame(*scenes[i], "data-end")), 1u) << "scene " << i + 1;
    }
    const auto clips = authoring_test::WithClass(*svg.RootElement(), "clip");
    ASSERT_EQ(clips.size(), 2u);
    for (const TiXmlElement* clip : clips)
        EXPECT_EQ(entries.count({frame(*clip, "data-start"), frame(*clip, "data-end")}), 1u)
            << authoring_test::TitleOf(*clip);
}

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

TEST_F(Preview, AMissingFileIsAStandInThatNamesItAndStrictRefusesIt) {
    ASSERT_EQ(std::remove((scratch / "white.png").c_str()), 0);
    const CommandResult exported = RunCommand(ZTPJ_COMMAND, {"export", "--format", "mlt", project});
    EXPECT_EQ(exported.status, 0);
    // Counted as ztpj check counts it.
    const CommandResult check = RunCommand(ZTPJ_COMMAND, {"check", project});
    const std::string count = Lines(check.out).back();  // "8 files checked, 1 missing"
    const std::string files = count.substr(0, count.find(" checked"));
    EXPECT_NE(exported.err.find("1 of " + files + " missing; each shown as a stand-in"),
              std::string::npos)
        << exported.err;
    EXPECT_NE(exported.out.find("missing: " + ScriptPath(scratch / "white.png")),
              std::string::npos);

    const std::string video = scratch / "preview.mp4";
    const CommandResult shown =
        RunCommand(ZTPJ_COMMAND, {"render", project, "-o", video, "--size", "320x180"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NEAR(DurationOf(video), 10, 0.1);  // the stand-in is as long as the image was
    // The stand-in is a band that says what is missing, over the background.
    EXPECT_TRUE(Near(PixelAt(video, 6.5, 160, 10), kBackground));
    ASSERT_EQ(std::remove(video.c_str()), 0);

    const CommandResult strict =
        RunCommand(ZTPJ_COMMAND, {"render", project, "-o", video, "--size", "320x180", "--strict"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find("1 of " + files + " missing: refused with --strict"),
              std::string::npos)
        << strict.err;
    EXPECT_FALSE(Exists(video));
}

TEST_F(Preview, BadInputIsToldAndNothingIsWritten) {
    const std::string video = scratch / "preview.mp4";
    WriteBytes(video, "the old file");
    WriteBytes(scratch / "green.avi", "not a video at all");
    // A file whose name, in Windows-1252, an MLT document cannot hold.
    const std::string latin1 = scratch / "caf\xE9.png";
    WriteBytes(latin1, ReadBytes(scratch / "blue.png"));
    ztdatamanager::Project named;
    named.background.imagePath = ScriptPath(latin1);
    const std::string namedProject = scratch / "named.ztpj";
    ASSERT_TRUE(ztdatamanager::SaveProjectFile(named, namedProject).ok());
    const struct {
        std::vector<std::string> arguments;
        const char* told;
    } cases[] = {
        {{"render", project, "-o", video, "--force"}, "green.avi"},
        {{"export", "--format", "mlt", namedProject}, "its name is not UTF-8"},
        {{"render", scratch / "nothing.ztpj", "-o", video, "--force"}, "nothing.ztpj"},
        {{"render", project, "-o", scratch / "no/such/dir/a.mp4"}, "cannot save"},
        {{"render", project, "-o", scratch / "show.xml", "--container", "mp4"},
         "is not a video or a sound"},
        {{"export", "--format", "mlt", project, "-o", scratch / "show.xml"},
         "is not an MLT document"},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(ZTPJ_COMMAND, c.arguments);
        EXPECT_NE(result.status, 0) << c.told;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadBytes(video), "the old file");
    EXPECT_NE(ReadBytes(scratch / "show.xml").find("<Slideshow>"), std::string::npos);
    for (const std::string& name : EntryNames(scratch.path()))
        EXPECT_EQ(name.find(".render-"), std::string::npos) << name;
}

#ifdef LATE_THREAD_START
// The FFmpeg consumer's thread started ahead of the render that started it
// (as on a busy machine) ends at once, having delivered no frame; the render
// starts it again, and a consumer that never gets going fails the render
// instead of hanging it, a document of one frame as one of many, to a file
// or to standard output.
TEST_F(Preview, ARenderWhoseEncoderThreadStartsFirstIsStartedAgain) {
    const std::string oneFrame = scratch / "one-frame.ztpj";  // the background alone
    ASSERT_TRUE(ztdatamanager::SaveProjectFile(ztdatamanager::Project{}, oneFrame).ok());
    const struct {
        const std::string& project;
        const char* frames;
        const char* headStarts;
        bool streamed;
        int status;
    } cases[] = {
        {project, "250", "1", false, 0}, {project, "250", "9", false, 1},
        {oneFrame, "1", "0", true, 0},   {oneFrame, "1", "1", false, 0},
        {oneFrame, "1", "9", false, 1},  {oneFrame, "1", "9", true, 1},
    };
    for (const auto& c : cases) {
        const std::string name = std::filesystem::path(c.project).stem().string() + "-" +
                                 c.headStarts + (c.streamed ? "-streamed" : "");
        const std::string video = scratch / (name + (c.streamed ? ".mkv" : ".mp4"));
        std::vector<std::string> arguments{"render", c.project, "-o", c.streamed ? "-" : video,
                                           "--size", "64x36"};
        if (c.streamed) arguments.insert(arguments.end(), {"--container", "matroska"});
        const CommandResult result =
            RunCommandWith({"LD_PRELOAD=" LATE_THREAD_START, "LATE_THREAD_START_IN=libmltavformat",
                            std::string("LATE_THREAD_START_TIMES=") + c.headStarts},
                           ZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, c.status) << name << ": " << result.err;
        if (c.status == 0) {
            if (c.streamed) WriteBytes(video, result.out);
            EXPECT_EQ(VideoFrames(video), c.frames) << name;
            continue;
        }
        EXPECT_NE(result.err.find(std::string("the render stopped at frame 0 of ") + c.frames),
                  std::string::npos)
            << name << ": " << result.err;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_FALSE(std::filesystem::exists(video)) << name;
    }
}
#endif

// What is at the output is replaced only when FFmpeg reads it as pictures
// or sound (FFmpeg reads any text as a video of its characters), or when
// it is empty, unless --force; an extension that names no container is
// refused before anything is rendered.
TEST_F(Preview, OnlyAVideoOrASoundIsReplacedWithoutForce) {
    ASSERT_EQ(
        RunCommand(ZTPJ_COMMAND, {"render", project, "-o", scratch / "real.mp4", "--size", "64x36"})
            .status,
        0);
    const std::string video = ReadBytes(scratch / "real.mp4");
    const std::string subtitles = "1\n00:00:01,000 --> 00:00:02,000\nhello\n";
    const struct {
        const char* name;
        std::string held;
        bool replaced;  // without --force
    } cases[] = {
        {"notes", "my notes\n", false},
        {"notes.txt", "my notes\n", false},
        {"notes.nfo", "my notes\n", false},
        {"notes.mp4", "my notes\n", false},
        {"show.srt", subtitles, false},
        {"old.mp4", video, true},
        {"sound.wav", ReadBytes(scratch / "tone.wav"), true},
        {"empty.mp4", "", true},
    };
    for (const auto& c : cases)
        for (const bool force : {false, true}) {
            const std::string output = scratch / c.name;
            WriteBytes(output, c.held);
            std::vector<std::string> arguments{"render", project, "-o",          output,
                                               "--size", "64x36", "--container", "mp4"};
            if (force) arguments.push_back("--force");
            const CommandResult result = RunCommand(ZTPJ_COMMAND, arguments);
            const bool replaced = force || c.replaced;
            EXPECT_EQ(result.status, replaced ? 0 : 1) << c.name << force << result.err;
            if (replaced)
                EXPECT_NEAR(DurationOf(output), 10, 0.1) << c.name << force;
            else {
                EXPECT_EQ(ReadBytes(output), c.held) << c.name;
                EXPECT_NE(result.err.find("is not a video or a sound"), std::string::npos)
                    << result.err;
            }
        }
    for (const bool force : {false, true}) {
        std::vector<std::string> arguments{"render", project, "-o", scratch / "new.xyz"};
        if (force) arguments.push_back("--force");
        const CommandResult result = RunCommand(ZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, 64);
        EXPECT_NE(result.err.find(".mp4, .m4v, .mov"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("--container FORMAT"), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(scratch / "new.xyz"));
    }
}

TEST_F(Preview, AnInterruptedRenderLeavesTheOldFileAndNoTemporary) {
    LengthenTheLastClip();
    const std::string video = scratch / "preview.mp4";
    const std::string progress = scratch / "progress.txt";
    const std::set<std::string> before = [&] {
        WriteBytes(video, "");
        WriteBytes(progress, "");
        const std::vector<std::string> names = EntryNames(scratch.path());
        return std::set<std::string>(names.begin(), names.end());
    }();
    // Told to stop once frames are being written, and killed where nothing
    // can clean up after it.
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        const pid_t child = RenderUnderWay(video, progress, "");
        ASSERT_GT(child, 0) << "the render ended by itself";
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        // What the render ran in goes with it.
        usleep(200000);
        EXPECT_EQ(ReadBytes(video), "") << strsignal(signal);
        const std::vector<std::string> names = EntryNames(scratch.path());
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), before) << strsignal(signal);
    }
}

// The processes whose parent is parent.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::istringstream listed(ReadBytes("/proc/" + std::to_string(parent) + "/task/" +
                                        std::to_string(parent) + "/children"));
    for (pid_t child; listed >> child;) children.push_back(child);
    return children;
}

// A media engine that makes no progress (its process stopped, as one
// waiting forever inside FFmpeg is) is ended once the stall limit is past:
// the render fails with the engine's message, and leaves the old file and
// nothing else.
TEST_F(Preview, AStuckEngineIsEndedAndTheRenderFailsLeavingTheOldFile) {
    LengthenTheLastClip();
    const std::string video = scratch / "preview.mp4";
    const std::string progress = scratch / "progress.txt";
    const std::string messages = scratch / "messages.txt";
    WriteBytes(video, "");
    WriteBytes(progress, "");
    WriteBytes(messages, "");
    const std::vector<std::string> before = EntryNames(scratch.path());
    // A limit a busy machine's engine keeps to before it is stopped, so that
    // the render is under way when the test stops it.
    const pid_t command = RenderUnderWay(video, progress, messages, {"--stall-limit", "5"});
    ASSERT_GT(command, 0) << "the render ended by itself";
    const std::vector<pid_t> engine = ChildrenOf(command);
    ASSERT_EQ(engine.size(), 1u);
    kill(engine[0], SIGSTOP);
    // Well past the limit, it is still running: the test ends it.
    int status = 0;
    for (int waited = 0; waited < 300 && waitpid(command, &status, WNOHANG) != command; ++waited)
        usleep(100000);
    if (kill(command, 0) == 0) {
        kill(engine[0], SIGKILL);
        kill(command, SIGKILL);
        waitpid(command, &status, 0);
        FAIL() << "the render still waits for its stopped engine after 30 s";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadBytes(messages),
              "ztpj render: \"" + video +
                  "\" not written: the media engine failed (it made no progress for 5 s, and was "
                  "ended); nothing was written\n");
    EXPECT_EQ(kill(engine[0], 0), -1) << "the engine's process is left";
    EXPECT_EQ(ReadBytes(video), "");
    EXPECT_EQ(EntryNames(scratch.path()), before);
}

}  // namespace
