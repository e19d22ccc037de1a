// xmltoztpj --check, run as built, on small faulty scripts: the exact
// findings and the exit status. The check's host directory is the command's
// own (the build's bin directory, with Themes/ and demo/ beside it).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "check_cases.h"
#include "run_command.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Runs a command and kills it if it has not ended in the seconds given.
constexpr char kTimeout[] = "/usr/bin/timeout";

class ScriptCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(ScriptCheckTest, FindingsAndExitStatus) {
    const CheckCase& c = GetParam();
    const ScratchDirectory scratch;
    const Places places = PlacesFor(scratch);
    const std::string script = WriteCase(c, scratch, places);

    const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {"--check", script});

    std::vector<std::string> expected;
    for (const std::string& finding : c.findings)
        expected.push_back(Expanded(finding, places, script));
    EXPECT_EQ(Lines(result.out), expected);
    EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCheckTest, testing::ValuesIn(CheckCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return info.param.name;
                         });

// Every path after --check is a script to check: a project path there is
// checked as a script, and nothing is written.
TEST(ScriptCheckCommandTest, TakesNoProjectAndWritesNone) {
    const ScratchDirectory scratch;
    const std::string script = scratch.Write("s.xml", "<Slideshow/>");
    const std::string project = scratch / "s.ztpj";
    EXPECT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {"--check", script}).status, 0);
    const CommandResult both = RunCommand(XMLTOZTPJ_COMMAND, {"--check", script, project});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(Lines(both.out),
              std::vector<std::string>{project + ":1:1: error: the script cannot "
                                                 "be read: No such file or directory"});
    EXPECT_FALSE(fs::exists(project));
    EXPECT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {script}).status, 64);  // a conversion needs PROJECT
}

// Settings files that are a FIFO, a link to /dev/zero or a directory are
// not read (reading them would wait or never end): each template counts as
// showing no images. The command is given far more time than it needs.
TEST(ScriptCheckCommandTest, SettingsFilesThatAreNoRegularFiles) {
    const ScratchDirectory scratch;
    const Places places = PlacesFor(scratch);
    ASSERT_EQ(mkfifo((scratch / "fifo.ini").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", scratch / "zero.ini");
    fs::create_directory(scratch / "folder.ini");
    std::string scenes;
    std::vector<std::string> expected;
    int line = 3;
    for (const char* name : {"fifo", "zero", "folder"}) {
        scratch.Write(std::string(name) + ".swf", "swf");
        scenes += "  <PhotoScene><SwfAction FileName=\"{T}" + std::string(name) +
                  ".swf\"/></PhotoScene>\n";
        expected.push_back("{F}:" + std::to_string(line++) +
                           ":26: warning: the template settings file \"{TN}" + name +
                           ".ini\" is not a regular file: it is not read, and the template counts "
                           "as showing no images (capacity 0)");
    }
    const std::string script = scratch / "s.xml";
    const std::string text = "<Slideshow>\n<MainTrack>\n" + scenes + "</MainTrack>\n</Slideshow>\n";
    scratch.Write("s.xml", Expanded(text, places, script));
    const CommandResult result = RunCommand(kTimeout, {"10", XMLTOZTPJ_COMMAND, "--check", script});
    for (std::string& finding : expected) finding = Expanded(finding, places, script);
    EXPECT_EQ(Lines(result.out), expected);
    EXPECT_EQ(result.status, 1);
}

// A script with many findings of one kind: the first 20 of them and a
// count of the rest; --all lists them all; --format jsonl gives them all,
// one object a line, and --format json one document of them.
TEST(ScriptCheckCommandTest, ManyFindingsOfAKind) {
    const ScratchDirectory scratch;
    const std::string bin = fs::canonical(XMLTOZTPJ_COMMAND).parent_path().string();
    std::string scenes;
    for (int i = 0; i < 25; ++i)
        scenes += "<VideoScene FileName=\"v" + std::to_string(i) + ".avi\"/>\n";
    const std::string script =
        scratch.Write("many.xml", "<Slideshow><MainTrack>\n" + scenes + "</MainTrack></Slideshow>");
    const auto missing = [&](int i) {
        return script + ":" + std::to_string(i + 2) + ":13: error: video not found: \"" + bin +
               "/v" + std::to_string(i) + ".avi\"";
    };

    const CommandResult capped = RunCommand(XMLTOZTPJ_COMMAND, {"--check", script});
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(missing(i));
    expected.push_back(script +
                       ": error: ... and 5 more like it [missing-file] (--all shows them all)");
    EXPECT_EQ(Lines(capped.out), expected);
    EXPECT_EQ(capped.status, 2);

    const CommandResult all = RunCommand(XMLTOZTPJ_COMMAND, {"--check", "--all", script});
    expected.pop_back();
    for (int i = 20; i < 25; ++i) expected.push_back(missing(i));
    EXPECT_EQ(Lines(all.out), expected);

    // Every finding as JSON lines, and the same in one document with the counts.
    const CommandResult jsonLines =
        RunCommand(XMLTOZTPJ_COMMAND, {"--check", "--format", "jsonl", script});
    const CommandResult document =
        RunCommand(XMLTOZTPJ_COMMAND, {"--check", "--format", "json", script});
    nlohmann::json findings = nlohmann::json::array();
    for (const std::string& line : Lines(jsonLines.out))
        findings.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(findings.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        const nlohmann::json& finding = findings[i];
        EXPECT_EQ(finding["file"], script);
        EXPECT_EQ(finding["line"], i + 2);
        EXPECT_EQ(finding["column"], 13);
        EXPECT_EQ(finding["severity"], "error");
        EXPECT_EQ(finding["code"], "missing-file");
        EXPECT_EQ(script + ":" + std::to_string(i + 2) +
                      ":13: error: " + finding["message"].get<std::string>(),
                  missing(i));
    }
    const nlohmann::json summary = {{"scripts", 1}, {"errors", 25}, {"warnings", 0}};
    EXPECT_EQ(nlohmann::json::parse(document.out),
              (nlohmann::json{{"findings", findings}, {"summary", summary}}));
    EXPECT_EQ(jsonLines.status, 2);
    EXPECT_EQ(document.status, 2);
    EXPECT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {"--check", "--format", "xml", script}).status, 64);
}

// A script is looked through a MiB at a time for values that may read
// otherwise than written: an unquoted value whose "=" and blanks stand at
// the end of one piece and whose text starts the next is still found, and
// a quoted one there still is not.
TEST(ScriptCheckCommandTest, ValuesAtTheEndOfAPieceOfTheReading) {
    const ScratchDirectory scratch;
    constexpr std::size_t kPiece = 1 << 20;
    const struct {
        long equalsFromPieceEnd;  // where the "=" stands: 0 is the piece's last byte
        const char* value;
        bool found;
    } cases[] = {{0, "  2", true}, {-1, " 2", true},    {-2, "2", true},
                 {1, "2", true},   {0, "\"2\"", false}, {-1, " \"2\"", false}};
    for (const auto& c : cases) {
        const std::string head = "<Slideshow>\n<!--";
        const std::string tag = "--><BackgroundColor R";
        const std::size_t equals = kPiece - 1 + c.equalsFromPieceEnd;
        const std::string text = head + std::string(equals - head.size() - tag.size(), 'x') + tag +
                                 "=" + c.value + " G=\"1\"/></Slideshow>\n";
        const std::string script = scratch.Write("edge.xml", text);
        const std::string column = std::to_string(equals - head.find('\n') - 1);
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {"--check", script});
        const std::vector<std::string> expected =
            c.found ? std::vector<std::string>{script + ":2:" + column +
                                               ": warning: the value of \"R\" is not in quotes: "
                                               "it is read as \"2\"; write R=\"2\""}
                    : std::vector<std::string>{};
        EXPECT_EQ(Lines(result.out), expected) << c.equalsFromPieceEnd << " " << c.value;
        EXPECT_EQ(result.status, c.found ? 1 : 0);
    }
}

// A file that a relative path reaches from the command's working directory,
// though not from the program's: the finding says how to write it.
TEST(ScriptCheckCommandTest, FileInTheCurrentDirectory) {
    const ScratchDirectory scratch;
    const Places places = PlacesFor(scratch);
    fs::create_directory(scratch / "work");
    scratch.Write("work/song.wav", "wav");
    const std::string script =
        scratch.Write("s.xml",
                      "<Slideshow><MusicTrack><Clip FileName=\"song.wav\"/></MusicTrack>"
                      "</Slideshow>");
    const CommandResult result =
        RunCommand("/usr/bin/env", {"-C", scratch / "work", XMLTOZTPJ_COMMAND, "--check", script});
    EXPECT_EQ(Lines(result.out),
              std::vector<std::string>{Expanded(
                  "{F}:1:30: error: clip file not found: \"{BIN}/song.wav\"; it is in the current "
                  "directory, \"{S}work/song.wav\": write \"{SZ}work\\song.wav\" or "
                  "\"{T}work\\song.wav\"",
                  places, script)});
    EXPECT_EQ(result.status, 2);
}

// The examples the README shows.
TEST(ScriptCheckCommandTest, Examples) {
    const std::string bin = fs::canonical(XMLTOZTPJ_COMMAND).parent_path().string();
    const std::string faulty = XMLTOZTPJ_SOURCE_DIR "/examples/faulty/faulty.xml";
    const CommandResult checked = RunCommand(XMLTOZTPJ_COMMAND, {"--check", faulty});
    EXPECT_EQ(Lines(checked.out),
              (std::vector<std::string>{
                  faulty + ":7:5: warning: \"VidoeScene\" is not an element of the script: it is "
                           "ignored (did you mean \"VideoScene\"?)",
                  faulty + ":8:5: error: \"VideoScene\" has no \"FileName\": the scene is skipped",
                  faulty + ":9:5: warning: 1 of 3 images goes to a default template clip of its "
                           "own (Themes\\default.swf), beyond the templates' slots: the image at "
                           "line 14",
                  faulty + ":10:18: warning: template settings file not found: \"" + bin +
                      "/faulty/templates/solo.ini\": the template counts as showing no images "
                      "(capacity 0)",
                  faulty + ":18:43: warning: \"StartTimeInTrack\" = \"2s\" is read as 2: the text "
                           "after the number is ignored"}));
    EXPECT_EQ(checked.status, 2);

    const std::string demo = XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml";
    const CommandResult demoChecked = RunCommand(XMLTOZTPJ_COMMAND, {"--check", demo});
    EXPECT_EQ(Lines(demoChecked.out),
              (std::vector<std::string>{
                  demo + ":6:3: warning: \"Output\" is recognised but not converted: it has no "
                         "effect on the project",
                  demo + ":7:3: warning: \"FrameRate\" is recognised but not converted: it has no "
                         "effect on the project",
                  demo + ":8:3: warning: this background is replaced by the one at line 9: a "
                         "project keeps only the last background",
                  demo + ":12:5: warning: 1 of 6 images goes to a default template clip of its own "
                         "(Themes\\default.swf), beyond the templates' slots: the image at line 22",
                  demo + ":16:7: warning: \"Transition\" is recognised but not converted: it has "
                         "no effect on the project"}));
    EXPECT_EQ(demoChecked.status, 1);
}

}  // namespace
