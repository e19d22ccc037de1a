// ztpj draw, run as built on the demo converted by the built xmltoztpj: the
// picture read back as XML, and rendered to PNG by a real SVG renderer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"
#include "svg_query.h"

namespace {

using authoring_test::AttributeOf;
using authoring_test::WithClass;

// The demo's project and its picture, in a scratch directory.
class DemoDrawing : public testing::Test {
protected:
    // Converts the demo, draws it and parses the picture before each test. A failed ASSERT here
    // returns from SetUp, and GoogleTest then skips the test body, so the tests may use root
    // without a null check.
    void SetUp() override {
        project = scratch / "demo.ztpj";
        svgPath = scratch / "demo timeline.svg";
        ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND,
                             {"--quiet", XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml", project})
                      .status,
                  0);
        ASSERT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", svgPath}).status, 0);
        svg = ReadBytes(svgPath);
        std::string error;
        ASSERT_TRUE(authoring_test::ParseSvg(svg, document, error)) << error;
        root = document.RootElement();
    }

    ScratchDirectory scratch;
    std::string project;
    std::string svgPath;
    std::string svg;
    // Owns the elements that root points into, so the two have to live equally long.
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
};

TEST_F(DemoDrawing, ShowsTheScenesInPlayingOrder) {
    const auto scenes = WithClass(*root, "scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(AttributeOf(*scenes[0], "class"), "scene video");
    EXPECT_EQ(AttributeOf(*scenes[1], "class"), "scene photo");
    EXPECT_EQ(AttributeOf(*scenes[2], "class"), "scene video");
    // duo.swf takes beach and lake, trio.swf forest, city and snow, and
    // sunset gets the default template.
    const auto chips = WithClass(*scenes[1], "template");
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(AttributeOf(*chips[0], "data-images"), "2");
    EXPECT_EQ(AttributeOf(*chips[1], "data-images"), "3");
    EXPECT_EQ(AttributeOf(*chips[2], "class"), "template default");
    EXPECT_EQ(AttributeOf(*chips[2], "data-images"), "1");
    const std::vector<std::string> texts = authoring_test::Texts(*root);
    for (const char* name :
         {"intro.avi", "outro.avi", "duo.swf", "trio.swf", "default.swf", "sky.png"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name;
}

TEST_F(DemoDrawing, ShowsOneLanePerTrack) {
    const auto lanes = WithClass(*root, "lane");
    ASSERT_EQ(lanes.size(), 4u);
    const struct {
        const char* track;
        std::size_t clips;
        std::size_t openEnds;
        const char* first;
    } expected[] = {{"effect", 2, 1, "sparkles.avi"},
                    {"illustration", 2, 1, "balloon.avi"},
                    {"music", 2, 1, "theme.wav"},
                    {"text", 1, 1, "caption.avi"}};
    // With MLT the lengths of the files without an end are found, and
    // nothing is drawn ragged.
    const std::size_t openEnds = ZTPJ_WITH_MLT ? 0 : 1;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        EXPECT_EQ(AttributeOf(*lanes[i], "data-track"), expected[i].track);
        EXPECT_EQ(WithClass(*lanes[i], "clip").size(), expected[i].clips) << expected[i].track;
        // openEnds is a factor, not a count: 1 keeps the table's figures and 0 turns them all into
        // 0, so the effect lane is expected to hold 1 * 1 or 0 * 1 open ends.
        EXPECT_EQ(WithClass(*lanes[i], "clip open-end").size(), openEnds * expected[i].openEnds)
            << expected[i].track;
        const std::vector<std::string> texts = authoring_test::Texts(*lanes[i]);
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected[i].first), texts.end())
            << expected[i].track;
    }
}

TEST_F(DemoDrawing, GoesToStandardOutputWithoutAnOutputFile) {
    // The output is compared byte for byte with the file from SetUp, so drawing must give the same
    // bytes on each run, and "-" must mean the same as no -o at all.
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", project}).out, svg);
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", "-o", "-", project}).out, svg);
}

// Three kinds of failure have statuses of their own: 64 for a command line that cannot be taken
// (no project, -o without a value, a width of 3, two projects), 3 for a project that is not there,
// 1 for a picture that cannot be written.
TEST_F(DemoDrawing, WrongCommandLinesAndUnwritableOutput) {
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw"}).status, 64);
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", project, "-o"}).status, 64);
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", project, "--width", "3"}).status, 64);
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", project, project}).status, 64);
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", scratch / "none.ztpj"}).status, 3);
    EXPECT_EQ(RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", scratch / "no/such/dir.svg"}).status,
              1);
}

// The demo's project with two of its files renamed to names that exist
// nowhere: the picture marks what "ztpj check" lists.
TEST_F(DemoDrawing, MarksTheFilesThatCheckFindsMissing) {
    // The baseline: with no mark before the renaming, the marks found later come from the two new
    // names.
    EXPECT_TRUE(WithClass(*root, "missing").empty());
    std::string bytes = ReadBytes(project);
    for (const auto& [name, gone] : {std::pair{"intro.avi", "gone.avi"}, {"sky.png", "gone.png"}}) {
        // Only the first place that holds the name is changed. The new names differ in length,
        // intro.avi (9 bytes) to gone.avi (8) and sky.png (7) to gone.png (8), and the project
        // must still be readable afterwards.
        const std::size_t at = bytes.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        bytes.replace(at, std::char_traits<char>::length(name), gone);
    }
    const std::string moved = scratch / "moved.ztpj";
    WriteBytes(moved, bytes);
    const CommandResult check = RunCommand(ZTPJ_COMMAND, {"check", moved});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("gone.avi"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("gone.png"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("2 missing"), std::string::npos) << check.out;

    const CommandResult drawn = RunCommand(ZTPJ_COMMAND, {"draw", moved});
    ASSERT_EQ(drawn.status, 0);
    TiXmlDocument picture;
    std::string error;
    ASSERT_TRUE(authoring_test::ParseSvg(drawn.out, picture, error)) << error;
    std::vector<std::string> marked;
    for (const TiXmlElement* group : WithClass(*picture.RootElement(), "missing"))
        marked.push_back(AttributeOf(*group, "class"));
    // In document order, which puts the background ahead of the scenes.
    EXPECT_EQ(marked, (std::vector<std::string>{"background missing", "scene video missing"}));
    const std::vector<std::string> texts = authoring_test::Texts(*picture.RootElement());
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& text) {
                               // Only the two ends of the sentence are matched, so the demo's
                               // total number of files may change without breaking the test.
                               return text.rfind("2 of ", 0) == 0 &&
                                      text.find(" files missing") != std::string::npos;
                           }),
              texts.end());
}

TEST_F(DemoDrawing, RangesChooseThePartDrawn) {
    // The project stands between the two options, so options must be accepted on either side of
    // it.
    const CommandResult drawn =
        RunCommand(ZTPJ_COMMAND, {"draw", "--scenes", "2-3", project, "--time", "1-2"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    TiXmlDocument picture;
    std::string error;
    ASSERT_TRUE(authoring_test::ParseSvg(drawn.out, picture, error)) << error;
    std::vector<std::string> numbers;
    for (const TiXmlElement* scene : WithClass(*picture.RootElement(), "scene"))
        numbers.push_back(AttributeOf(*scene, "data-index"));
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "3"}));
    const auto leftOut = WithClass(*picture.RootElement(), "left-out");
    ASSERT_FALSE(leftOut.empty());
    // Of the demo's three scenes 2 and 3 are drawn, which leaves 1: data-scenes counts what is
    // left out here.
    EXPECT_EQ(AttributeOf(*leftOut[0], "data-scenes"), "1");
}

TEST_F(DemoDrawing, RefusesRangesThatAreNotRanges) {
    const struct {
        // The first case ends with --scenes, so there is no value to quote and its message lacks
        // the "not ..." part.
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--scenes"},
         "ztpj draw: --scenes needs scene numbers A-B (from 1, A not above B) or N\n"},
        {{"--scenes", "5-2"},
         "ztpj draw: --scenes needs scene numbers A-B (from 1, A not above B) or N, not \"5-2\"\n"},
        {{"--scenes", "0"},
         "ztpj draw: --scenes needs scene numbers A-B (from 1, A not above B) or N, not \"0\"\n"},
        {{"--time", "3-1"},
         "ztpj draw: --time needs times T1-T2 in the track (T1 below T2), not \"3-1\"\n"},
        {{"--time", "1:00-2:00"},
         "ztpj draw: --time needs times T1-T2 in the track (T1 below T2), not \"1:00-2:00\"\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"draw", project};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = RunCommand(ZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, 64) << c.message;
        // Only the first line of the error output is compared, its newline included. With no
        // newline find gives npos, npos + 1 wraps to 0, and the empty string fails against the
        // message.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.message);
        EXPECT_TRUE(result.out.empty());
    }
}

// The picture replaces only a picture of its own (unless --force), the way
// projects are saved: atomically, keeping the file's mode, never over what
// is not a regular file.
TEST_F(DemoDrawing, ReplacesOnlyItsOwnPictures) {
    const std::string projectBytes = ReadBytes(project);
    const CommandResult overProject = RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", project});
    EXPECT_EQ(1, overProject.status);
    EXPECT_EQ("ztpj draw: \"" + project +
                  "\" is not a picture that ztpj draw writes: it is left as it is; give --force to "
                  "replace it\n",
              overProject.err);
    // Reading the project back shows that the refusal left the input of the drawing untouched.
    EXPECT_EQ(projectBytes, ReadBytes(project));

    ASSERT_EQ(0, chmod(svgPath.c_str(), 0600));
    EXPECT_EQ(0, RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", svgPath}).status);
    EXPECT_EQ(svg, ReadBytes(svgPath));
    struct stat status {};
    ASSERT_EQ(0, stat(svgPath.c_str(), &status));
    // st_mode also holds the file type; the mask keeps the permission bits, so a picture replaced
    // by a new file with default permissions would show here.
    EXPECT_EQ(0600u, status.st_mode & 07777);

    const std::string notes = scratch.Write("notes.txt", "notes\n");
    EXPECT_EQ(1, RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", notes}).status);
    EXPECT_EQ("notes\n", ReadBytes(notes));
    EXPECT_EQ(0, RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", notes, "--force"}).status);
    EXPECT_EQ(svg, ReadBytes(notes));

    const std::string fifo = scratch / "fifo.svg";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    // --force lifts the check of the contents but not the one for a regular file. Opening a FIFO
    // for writing with no reader would block, so the refusal also keeps this test from hanging.
    const CommandResult overFifo =
        RunCommand(ZTPJ_COMMAND, {"draw", project, "-o", fifo, "--force"});
    EXPECT_EQ(1, overFifo.status);
    EXPECT_EQ("ztpj draw: cannot save \"" + fifo + "\": \"" + fifo +
                  "\" is a FIFO, not a regular file; a save replaces regular files only\n",
              overFifo.err);
    // The whole directory is listed, so a temporary file left by a save or by a refused one would
    // fail the test.
    EXPECT_EQ((std::vector<std::string>{"demo timeline.svg", "demo.ztpj", "fifo.svg", "notes.txt"}),
              EntryNames(scratch.path()));
}

// The path of a program on PATH, or "".
std::string FindProgram(const std::string& name) {
    // An unset PATH is a null pointer, from which a string must not be built; it is read as an
    // empty list and the result is "".
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::string candidate = directory + "/" + name;
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Reads four bytes, most significant first, as PNG stores its numbers: 00 00 03 20 gives 3 * 256 +
// 32 = 800. The caller makes sure that all four lie within bytes.
uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    // Where char is signed, a byte from 80 hexadecimal up would be widened with ones and overwrite
    // the higher bytes; the cast prevents that.
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST_F(DemoDrawing, RendersToPng) {
    const std::string renderer = FindProgram("rsvg-convert");
    if (renderer.empty())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin): the picture "
                        "is not rendered";
    const std::string png = scratch / "demo.png";
    ASSERT_EQ(RunCommand(renderer, {svgPath, "-o", png}).status, 0);
    const std::string bytes = ReadBytes(png);
    // 8 bytes of signature, 4 of chunk length, 4 of chunk type, then the width at 16 and the
    // height at 20, 4 each: 24 bytes hold all that is read below.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    // Compared as text, so the root's width and height must be whole numbers without a unit,
    // rendered at one pixel to one unit.
    EXPECT_EQ(std::to_string(BigEndian32(bytes, 16)), AttributeOf(*root, "width"));
    EXPECT_EQ(std::to_string(BigEndian32(bytes, 20)), AttributeOf(*root, "height"));
}

}  // namespace
