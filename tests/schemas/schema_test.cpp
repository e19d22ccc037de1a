// The schemas for editors against real validators: the script's XML Schema
// accepts the scripts the converter converts as intended and flags the
// names and values it skips or reads otherwise; the project's JSON Schema
// accepts every project the data manager writes and refuses what its reader
// refuses; the schemas of the commands' JSON outputs accept what the
// commands write.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/track_kinds.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs xmllint and the jsonschema command through RunCommand on files in a scratch directory and
// judges them by exit status and report text. A test writes a text, or has one of the built
// commands write it, and hands the path to ValidateScript, ValidateProject or ValidateJson. The
// tests that expect a refusal from a JSON schema start from a valid document and edit one member
// in a fresh copy, so that a refusal comes from that edit. EveryForm is the project most of these
// edits start from, and the positions of its scenes and clips are written into the JSON pointers
// of the cases.
const std::string kSourceDir = XMLTOZTPJ_SOURCE_DIR;
const std::string kScriptSchema = kSourceDir + "/schemas/script.xsd";
const std::string kProjectSchema = kSourceDir + "/schemas/ztpj.schema.json";

CommandResult ValidateScript(const std::string& path) {
    // Without --noout xmllint would also print the parsed document. The report goes to standard
    // error, which is why the tests look in err.
    return RunCommand(XMLLINT, {"--noout", "--schema", kScriptSchema, path});
}

CommandResult ValidateProject(const std::string& path) {
    // The file to check is named by --instance, and the schema is the positional argument. The
    // status is 0 for a valid instance and 1 for an invalid one.
    return RunCommand(JSONSCHEMA, {"--instance", path, kProjectSchema});
}

// Validates the JSON file at path against the schema of that name in
// schemas/, whose references to the other schemas there resolve.
CommandResult ValidateJson(const std::string& schema, const std::string& path) {
    // The slash that ends the base URI matters: a relative reference replaces what follows the
    // last slash, so without it "x.json" would be looked for beside schemas/ instead of inside it.
    return RunCommand(JSONSCHEMA, {"--base-uri", "file://" + kSourceDir + "/schemas/", "--instance",
                                   path, kSourceDir + "/schemas/" + schema});
}

// The lines of xmllint's report that name a validity error, by line number.
std::set<int> ErrorLines(const std::string& report, const std::string& file) {
    // A set, so that several errors on one line count once and the tests can compare the result
    // with a plain list of line numbers.
    std::set<int> lines;
    // The path goes into a pattern, so its special characters are escaped first: "$&" stands for
    // the matched character and the backslash before it is literal, turning "/a/b.xml" into
    // "/a/b\.xml". A report line "/a/b.xml:7: element x: Schemas validity error : ..." then yields
    // 7.
    const std::regex error(
        std::regex_replace(file, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(:(\d+): .*Schemas validity error)");
    for (const std::string& line : Lines(report)) {
        std::smatch match;
        // Lines that do not match, such as the closing one that says the file fails to validate,
        // add nothing.
        if (std::regex_search(line, match, error)) lines.insert(std::stoi(match[1]));
    }
    return lines;
}

class ScriptSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // XMLLINT is a string set at build time. A skip in SetUp also keeps the test's body from
        // running, so a machine without the tool reports skipped tests and not failed ones.
        if (std::string(XMLLINT).empty())
            GTEST_SKIP() << "xmllint not found (Debian package libxml2-utils)";
    }

    // Validates a script whose root element holds body.
    CommandResult ValidateBody(const std::string& body) {
        return ValidateScript(scratch.Write("s.xml", "<Slideshow>" + body + "</Slideshow>\n"));
    }

    ScratchDirectory scratch;
};

TEST_F(ScriptSchemaTest, TheDemoIsValid) {
    const CommandResult result = ValidateScript(kSourceDir + "/examples/demo/demo.xml");
    EXPECT_EQ(result.status, 0) << result.err;
}

// Every kind of clip track is an element of the root, with clips as its
// children (the placement too, where the track places its clips).
TEST_F(ScriptSchemaTest, EveryTrackKindIsAClipTrack) {
    // The names come from the converter's own table, so a track kind added there without a
    // matching element in the schema fails here.
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds) {
        const std::string name = track.scriptName;
        // Tracks that do not place their clips get an empty string, which leaves FileName as the
        // clip's sole attribute.
        const std::string placement = track.placed ? R"( x="1" y="2" Width="3" Height="4")" : "";
        const CommandResult result = ValidateBody("<" + name + R"(><Clip FileName="a.avi")" +
                                                  placement + "/></" + name + ">");
        EXPECT_EQ(result.status, 0) << name << "\n" << result.err;
    }
}

// The faulty example's misspelt element, its scene without a file and its
// time with a unit are flagged; its template without settings and its image
// beyond the templates' slots are not a matter of names and values.
TEST_F(ScriptSchemaTest, TheFaultyExampleIsInvalidAtItsMisspellings) {
    const std::string faulty = kSourceDir + "/examples/faulty/faulty.xml";
    const CommandResult result = ValidateScript(faulty);
    EXPECT_NE(result.status, 0);
    // The set is compared as a whole, so a complaint about the template or the surplus image would
    // fail the test too. The numbers are lines of faulty.xml and shift when lines are added to or
    // removed from that file.
    EXPECT_EQ(ErrorLines(result.err, faulty), (std::set<int>{7, 18})) << result.err;
    EXPECT_NE(result.err.find("Element 'VidoeScene': This element is not expected"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("'StartTimeInTrack': '2s' is not a valid value"), std::string::npos)
        << result.err;

    // xmllint passes over the rest of MainTrack after the misspelt element:
    // mended, the scene without its file is flagged in its place.
    const std::string mended = scratch.Write(
        "mended.xml",
        std::regex_replace(ReadBytes(faulty), std::regex("VidoeScene"), "VideoScene"));
    const CommandResult mendedResult = ValidateScript(mended);
    // Renaming the element moves no line, so the numbers compare with those above: 7 is gone, 8
    // appears because the validator now gets that far, and 18 stays.
    EXPECT_EQ(ErrorLines(mendedResult.err, mended), (std::set<int>{8, 18})) << mendedResult.err;
    EXPECT_NE(mendedResult.err.find("The attribute 'FileName' is required but missing"),
              std::string::npos)
        << mendedResult.err;
}

TEST_F(ScriptSchemaTest, AcceptsWhatTheConverterReadsAsIntended) {
    // The longest name a VideoScene may have: 254 characters pass here and 255 are refused in the
    // next test. For BackImage the same pair is 511 and 512.
    const std::string longest(254, 'a');
    // The numbers come in loose forms on purpose: a leading blank in " 7", a sign in " +1.5", a
    // missing digit on either side of the point in ".5" and "5.", an exponent in "1e3". The width
    // 2147483647 is the largest 32-bit integer, and one more is refused in the next test.
    const std::vector<std::string> bodies = {
        "",
        "<!-- a comment --><?editor hint?>",
        // empty attributes are not set: their defaults apply
        R"(<BackgroundColor R="" G=" 7" B="255"/><BackImage FileName="Z:\bg.png"/>)",
        R"(<MainTrack><VideoScene FileName="v.avi" StartTimeInFile="" EndTimeInFile="-1"/></MainTrack>)",
        R"(<MainTrack><VideoScene FileName="v.avi" StartTimeInFile=" +1.5" EndTimeInFile="1e3"/>)"
        R"(<VideoScene FileName="w.avi" StartTimeInFile=".5" EndTimeInFile="5."/></MainTrack>)",
        R"(<MainTrack><PhotoScene><SwfAction FileName="t.swf"/><image name="a.png"/>)"
        R"(<Transition Kind="fade"><any/></Transition><image name="b.png"/></PhotoScene></MainTrack>)",
        // recognised elements have no effect, whatever they hold
        R"(<Output Width="1280"/><FrameRate Value="25"/><Slideshow Nested="yes"><x/>text</Slideshow>)",
        R"(<MainTrack><Output/><FrameRate/></MainTrack>)",
        // every child of a track is a clip, whatever its name
        R"(<EffectTrack><Clip FileName="e.avi" StartTimeInTrack="2"/><Sparkle File="x"/></EffectTrack>)",
        R"(<IllustrateTrack><Clip FileName="i.png" x="-20" y="0" Width="2147483647" Height=""/>)"
        R"(</IllustrateTrack>)",
        R"(<TextTrack><Clip FileName="t.avi"/></TextTrack><MusicTrack><Clip FileName="m.wav")"
        R"( StartTimeInFile="0" EndTimeInFile="2"/></MusicTrack>)",
        "<MainTrack><VideoScene FileName=\"" + longest + "\"/></MainTrack>",
        "<BackImage FileName=\"" + std::string(511, 'b') + "\"/>",
    };
    for (const std::string& body : bodies) {
        const CommandResult result = ValidateBody(body);
        EXPECT_EQ(result.status, 0) << body << "\n" << result.err;
    }
}

TEST_F(ScriptSchemaTest, FlagsWhatTheConverterSkipsOrReadsOtherwise) {
    struct Case {
        std::string body;
        std::string error;  // a part of xmllint's message
    };
    // Several cases differ from an accepted script in one detail: "Videoscene" and "Filename" by
    // the case of a letter, "image" by standing in the root and not in a PhotoScene, and the
    // lengths 255 and 512 by one character.
    const std::vector<Case> cases = {
        {R"(<MainTrack><Videoscene FileName="v.avi"/></MainTrack>)",
         "Element 'Videoscene': This element is not expected"},
        {R"(<image name="a.png"/>)", "Element 'image': This element is not expected"},
        {R"(<MainTrack><VideoScene Filename="v.avi"/></MainTrack>)",
         "The attribute 'Filename' is not allowed"},
        {R"(<MainTrack><VideoScene StartTimeInFile="1"/></MainTrack>)",
         "The attribute 'FileName' is required but missing"},
        {R"(<MainTrack><PhotoScene><SwfAction FileName=""/></PhotoScene></MainTrack>)",
         "attribute 'FileName': [facet 'minLength']"},
        {"<MainTrack><VideoScene FileName=\"" + std::string(255, 'a') + "\"/></MainTrack>",
         "[facet 'maxLength']"},
        {"<BackImage FileName=\"" + std::string(512, 'b') + "\"/>", "[facet 'maxLength']"},
        {R"(<MusicTrack><Clip FileName="m.wav" StartTimeInTrack="2s"/></MusicTrack>)",
         "'2s' is not a valid value"},
        {R"(<MusicTrack><Clip FileName="m.wav" EndTimeInFile="00:00:02"/></MusicTrack>)",
         "'00:00:02' is not a valid value"},
        {R"(<EffectTrack><Clip FileName="e.avi" StartTimeInFile="INF"/></EffectTrack>)",
         "'INF' is not a valid value"},
        {R"(<EffectTrack><Clip StartTimeInTrack="1"/></EffectTrack>)",
         "The attribute 'FileName' is required but missing"},
        {R"(<BackgroundColor R="300"/>)", "'300' is not a valid value"},
        {R"(<BackgroundColor G="-1"/>)", "'-1' is not a valid value"},
        {R"(<BackgroundColor Red="1"/>)", "The attribute 'Red' is not allowed"},
        {R"(<IllustrateTrack><Clip FileName="i.png" Width="2147483648"/></IllustrateTrack>)",
         "'2147483648' is not a valid value"},
        {R"(<IllustrateTrack><Clip FileName="i.png" x="12px"/></IllustrateTrack>)",
         "'12px' is not a valid value"},
        {R"(<MainTrack><VideoScene FileName="v.avi"><image name="a.png"/></VideoScene></MainTrack>)",
         "Element content is not allowed, because the content type is empty"},
        {"stray text<MainTrack/>", "Character content other than whitespace is not allowed"},
    };
    for (const Case& test : cases) {
        const CommandResult result = ValidateBody(test.body);
        EXPECT_NE(result.status, 0) << test.body;
        // The status alone would not do, since xmllint also fails on malformed XML or an
        // unreadable schema. The message ties the refusal to the fault the case is about.
        EXPECT_NE(result.err.find(test.error), std::string::npos)
            << test.body << "\nwanted: " << test.error << "\nfound: " << result.err;
    }
}

// A project with every form the writer gives: paths as strings and as
// bytes, times that are not finite, rectangles at the limits of their
// integers, slots that skip indices, an empty template and an empty track.
ztdatamanager::Project EveryForm() {
    using namespace ztdatamanager;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    Project project;
    // The bytes C4 E9 are not valid UTF-8 and so cannot stand in a JSON string. This path is
    // written in the bytes form, which the edits of "/background/image/bytes" below rely on.
    project.background = {255, 128, 0, "Z:\\bg\\\xC4\xE9.png"};
    // The order of the scenes matters to RefusesWhatTheReaderRefuses: "/scenes/0" must be this
    // video and "/scenes/1" the photo scene, whose first template is fade.
    project.scenes.push_back(VideoScene{{"Z:\\media\\intro.avi", 0.0, 12.5, std::nullopt}});
    PhotoScene photo;
    TemplateClip fade{"Z:\\app\\Themes\\fade.swf", "Z:\\app\\Themes\\fade.ini", {}};
    // Slot 0 holds two images and slot 7 one, with nothing between. The first name is valid UTF-8
    // and the one in slot 7 is not, so both forms of a path occur among the images as well.
    fade.slots[0] = {"Z:\\photos\\\xC3\xA9t\xC3\xA9.jpg", "Z:\\photos\\b.jpg"};
    fade.slots[7] = {"Z:\\photos\\\xD6\xD0\xCE\xC4.jpg"};
    // push_back copies fade, so its slots have to be filled before this line. The same holds for
    // photo and the scenes below.
    photo.templates.push_back(fade);
    photo.templates.push_back(TemplateClip{"Z:\\t.swf", "Z:\\t.ini", {}});
    project.scenes.push_back(photo);
    // Both infinities and a negative zero, none of which a plain JSON integer can express. The
    // text track gets no clip in this function and is the empty track.
    project.effectTrack.push_back({{"Z:\\fx.avi", kInfinity, -kInfinity, std::nullopt}, -0.0});
    project.illustrationTrack.push_back(
        {{"Z:\\logo.png", kTimeNotGiven, kTimeNotGiven, Rect{kLow, -1, kHigh, 0}}, 1e-07});
    project.musicTrack.push_back(
        {{"Z:\\song.mp3", std::numeric_limits<double>::quiet_NaN(), 2.0, std::nullopt}, 1e+21});
    return project;
}

// The project example of the file format's documentation.
std::string DocumentedExample() {
    const std::string page = ReadBytes(kSourceDir + "/docs/ztpj-format.md");
    const std::size_t heading = page.find("## A full example");
    // The search starts at the heading, so JSON blocks earlier on the page are passed over.
    const std::size_t start = page.find("```json\n", heading);
    // The opening fence "```json" and its line break are 8 characters. Searching from start + 8
    // finds the closing fence and not the opening one again.
    const std::size_t end = page.find("```", start + 8);
    // The heading is tested by itself: when it is missing, start is npos too, start + 8 wraps
    // round to 7, and the search for the end could still succeed somewhere on the page.
    return heading == std::string::npos || end == std::string::npos
               ? std::string()
               : page.substr(start + 8, end - start - 8);
}

// Also the base of OutputSchemaTest, which takes over the scratch directory and the skip when
// jsonschema is not installed.
class ProjectSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(JSONSCHEMA).empty())
            GTEST_SKIP() << "jsonschema not found (Debian package python3-jsonschema)";
    }

    ScratchDirectory scratch;
};

TEST_F(ProjectSchemaTest, WrittenProjectsAreValid) {
    std::vector<std::string> projects = {
        scratch.Write("every-form.ztpj", ztdatamanager::FormatProjectText(EveryForm())),
        scratch.Write("empty.ztpj", ztdatamanager::FormatProjectText({})),
        scratch.Write("documented.ztpj", DocumentedExample()),
    };
    // The projects the command writes from the examples and the fuzz seeds.
    std::vector<std::string> scripts = {kSourceDir + "/examples/demo/demo.xml",
                                        kSourceDir + "/examples/faulty/faulty.xml"};
    for (const auto& seed : fs::directory_iterator(kSourceDir + "/fuzz/corpus/conversion"))
        scripts.push_back(seed.path().string());
    for (const std::string& script : scripts) {
        const std::string project = scratch / (fs::path(script).stem().string() + ".ztpj");
        // A script the command does not convert, as a fuzz seed may well be, is left out and is no
        // failure.
        if (RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, project}).status == 0)
            projects.push_back(project);
    }
    // Three of the files are made by hand above, so 5 needs at least two conversions to have
    // worked. A command that fails on everything would otherwise go unnoticed.
    ASSERT_GE(projects.size(), 5u);  // the demo and the faulty example among them
    for (const std::string& project : projects) {
        // The reader is asked first, so that the schema is judged on projects the reader is known
        // to accept.
        ASSERT_TRUE(ztdatamanager::LoadProjectFile(project).ok()) << project;
        const CommandResult result = ValidateProject(project);
        EXPECT_EQ(result.status, 0) << project << "\n" << result.out << result.err;
    }
}

// A project with a clip in every kind of track is valid, and is not without
// any one of the tracks.
TEST_F(ProjectSchemaTest, EveryTrackKindIsAMemberOfTracks) {
    ztdatamanager::Project project;
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds) {
        std::optional<ztdatamanager::Rect> rect;
        // The table holds pointers to Project's track members. The parentheses are needed because
        // the call to push_back would otherwise bind before ".*" does.
        if (track.placed) rect = ztdatamanager::Rect{1, 2, 3, 4};
        (project.*track.clips).push_back({{"Z:\\clip.avi", 0.5, 2.0, rect}, 1.0});
    }
    const std::string text = ztdatamanager::FormatProjectText(project);
    const CommandResult whole = ValidateProject(scratch.Write("whole.ztpj", text));
    // The refusals below mean something just when the whole project is valid, since otherwise they
    // could have another cause.
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds) {
        // Parsed anew for each kind, so that one track at a time is missing. If projectName were
        // not the key the writer uses, erase would remove nothing, the project would stay valid
        // and the test would fail.
        json lacking = json::parse(text);
        lacking["tracks"].erase(track.projectName);
        const std::string path =
            scratch.Write(std::string("without-") + track.projectName + ".ztpj", lacking.dump(2));
        EXPECT_NE(ValidateProject(path).status, 0) << track.projectName;
    }
}

// Edits of a written project: the schema refuses exactly those the reader
// refuses.
TEST_F(ProjectSchemaTest, RefusesWhatTheReaderRefuses) {
    struct Case {
        std::string pointer;        // the member edited
        // A JSON null is a value and not the same as none: nullptr sets "/background/image" to
        // null, which the reader takes, while std::nullopt removes "/tracks/text", which it
        // refuses even though that track is empty.
        std::optional<json> value;  // its new value; none: the member is removed
        bool read;                  // whether the reader takes the edited project
    };
    // The length is given because a string made from the pointer alone would end at the first NUL
    // and hold just "Z:\a", an acceptable path.
    const std::string nul("Z:\\a\0b.png", 11);
    // Many cases stand on the two sides of a rule. Slot 2147483647 is read and 2147483648 is not;
    // "inf" is a time and "Infinity" is not; of the byte strings "5A3A" is read, while "5a3" has
    // an odd number of digits, "zz" has no hexadecimal ones and "5a00" holds a NUL.
    const std::vector<Case> cases = {
        {"/version", 2, false},
        {"/version", 0, false},
        {"/format", "ztp", false},
        {"/comment", "mine", false},
        {"/tracks/text", std::nullopt, false},
        {"/tracks/effect", json::object(), false},
        {"/background/red", 256, false},
        {"/background/green", -1, false},
        {"/background/image", nullptr, true},
        {"/background/image/bytes", "5a3", false},
        {"/background/image/bytes", "5a00", false},
        {"/background/image/bytes", "zz", false},
        {"/background/image/bytes", "5A3A", true},
        {"/background/image/size", 2, false},
        {"/scenes/0/kind", "audio", false},
        {"/scenes/0/clip/startInTrack", 0.0, false},
        {"/scenes/0/clip/path", nul, false},
        {"/scenes/1/kind", "video", false},
        {"/scenes/1/templates/0/slots/0/slot", -1, false},
        {"/scenes/1/templates/0/slots/0/slot", 2147483648LL, false},
        {"/scenes/1/templates/0/slots/0/slot", 2147483647, true},
        {"/scenes/1/templates/0/slots/0/images", "Z:\\a.png", false},
        {"/tracks/effect/0/startInFile", "Infinity", false},
        {"/tracks/effect/0/startInFile", "inf", true},
        {"/tracks/effect/0/startInFile", 12, true},
        {"/tracks/illustration/0/rect/left", 2147483648LL, false},
        {"/tracks/illustration/0/rect/width", 1, false},
        {"/tracks/music/0/startInTrack", std::nullopt, false},
        {"/tracks/music/0/rect", json{{"left", 0}, {"top", 0}, {"right", 1}, {"bottom", 1}}, true},
    };
    const json written = json::parse(ztdatamanager::FormatProjectText(EveryForm()));
    for (const Case& test : cases) {
        json edited = written;
        // Setting through a pointer creates a member that is not there, which is how "/comment"
        // gets added. Removal goes through the parent: "/tracks/text" becomes "/tracks" and the
        // key "text", and at() throws if the parent does not exist.
        const json::json_pointer pointer(test.pointer);
        if (test.value)
            edited[pointer] = *test.value;
        else
            edited.at(pointer.parent_pointer()).erase(pointer.back());
        const std::string text = edited.dump(2);
        const std::string label =
            test.pointer + " = " + (test.value ? test.value->dump() : "(none)");
        // Checks the table against the reader itself, so a case that states the reader's answer
        // wrongly stops here before the schema is asked.
        ASSERT_EQ(ztdatamanager::ParseProjectText(text, "p.ztpj").ok(), test.read) << label;
        const CommandResult result = ValidateProject(scratch.Write("edited.ztpj", text));
        EXPECT_EQ(result.status, test.read ? 0 : 1) << label << "\n" << result.out << result.err;
    }
}

// The commands' JSON outputs: what they write is valid, and each schema
// refuses what the commands never write.
class OutputSchemaTest : public ProjectSchemaTest {
protected:
    // Validates each text as a file of its own; returns the first failure's
    // report, or "" when all are valid.
    std::string Invalid(const std::string& schema, const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            const CommandResult result = ValidateJson(schema, scratch.Write("out.json", text));
            // The report begins with the text and a line break, so it is never empty. Tests can
            // therefore compare with "" both to demand validity and to demand a refusal.
            if (result.status != 0) return text + "\n" + result.out + result.err;
        }
        return "";
    }
};

TEST_F(OutputSchemaTest, CheckReportsAndTheirFindingsAreValid) {
    // The copies of the examples that stand beside the built command are used here, not those in
    // the source tree.
    const std::string bin = fs::path(XMLTOZTPJ_COMMAND).parent_path().string();
    // The third script has a control character and a byte that is not UTF-8 in its name, and a
    // bare "&" in its text, so the report has to put awkward bytes into valid JSON. The fourth
    // does not exist.
    const std::vector<std::string> scripts = {
        bin + "/faulty/faulty.xml", bin + "/demo/demo.xml",
        scratch.Write("odd\x01name\xE9.xml", "<Slideshow><VideoScene/>&</Slideshow>"),
        scratch / "absent.xml"};
    std::vector<std::string> check = {"--check", "--format", "json"};
    check.insert(check.end(), scripts.begin(), scripts.end());
    const CommandResult document = RunCommand(XMLTOZTPJ_COMMAND, check);
    ASSERT_EQ(document.status, 2) << document.err;
    EXPECT_EQ(Invalid("check-report.schema.json", {document.out}), "");
    // Guards against a report that is valid because it is nearly empty, and makes sure that
    // "/findings/0" exists for the edits below.
    EXPECT_GE(json::parse(document.out)["findings"].size(), 8u);

    // Position 2 is the value of --format. With "jsonl" each output line is a document of its own
    // and is checked against the schema of a single finding.
    check[2] = "jsonl";
    const CommandResult lines = RunCommand(XMLTOZTPJ_COMMAND, check);
    EXPECT_EQ(Invalid("check-finding.schema.json", Lines(lines.out)), "");

    const json written = json::parse(document.out);
    const struct {
        std::string pointer;
        json value;
    } refused[] = {
        {"/findings/0/severity", "fatal"},
        {"/findings/0/line", 0},
        {"/findings/0/code", "Missing File"},
        {"/summary/errors", -1},
        {"/summary/extra", 1},
        {"/findings/0/extra", 1},
    };
    for (const auto& edit : refused) {
        json edited = written;
        // The pointers ending in "extra" name members the report does not have, so these edits add
        // one and show that the schema takes no unknown members.
        edited[json::json_pointer(edit.pointer)] = edit.value;
        EXPECT_NE(Invalid("check-report.schema.json", {edited.dump()}), "") << edit.pointer;
    }
    json lacking = written;
    lacking.erase("summary");
    EXPECT_NE(Invalid("check-report.schema.json", {lacking.dump()}), "");
}

TEST_F(OutputSchemaTest, ShowAndCheckDocumentsAreValid) {
    const std::string bin = fs::path(XMLTOZTPJ_COMMAND).parent_path().string();
    const std::string demo = scratch / "demo.ztpj";
    // Has to run before the loop, since the project it writes is the first in the list and the one
    // the "/projects/0" edits change.
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {"-q", bin + "/demo/demo.xml", demo}).status, 0);
    const std::vector<std::string> projects = {
        demo, scratch.Write("every-form.ztpj", ztdatamanager::FormatProjectText(EveryForm())),
        scratch.Write("empty.ztpj", ztdatamanager::FormatProjectText({})),
        scratch.Write("broken.ztpj", "{"), scratch / "absent.ztpj"};
    for (const char* command : {"show", "check"}) {
        std::vector<std::string> arguments = {command, "--format", "json"};
        arguments.insert(arguments.end(), projects.begin(), projects.end());
        const CommandResult result = RunCommand(ZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, 3) << command;
        const std::string schema = std::string("ztpj-") + command + ".schema.json";
        EXPECT_EQ(Invalid(schema, {result.out}), "") << command;

        const json written = json::parse(result.out);
        // The broken and the absent project have entries too, so positions in the output match
        // those in the list, and "/projects/4" is the absent one.
        ASSERT_EQ(written["projects"].size(), projects.size()) << command;
        // One side is made a std::string so that the texts are compared and not two pointers. The
        // count that gets the value -1 is called "scenes" in the output of show and "checked" in
        // that of check.
        const std::string figure = command == std::string("show") ? "scenes" : "checked";
        const struct {
            std::string pointer;
            json value;
        } refused[] = {
            {"/projects/0/" + figure, -1},
            {"/projects/0/extra", 1},
            {"/projects/4/error", nullptr},
            {"/summary/unreadable", "1"},
        };
        for (const auto& edit : refused) {
            json edited = written;
            edited[json::json_pointer(edit.pointer)] = edit.value;
            EXPECT_NE(Invalid(schema, {edited.dump()}), "") << command << " " << edit.pointer;
        }
    }
}

TEST_F(OutputSchemaTest, CheckStatesAFileMissingWithItsReasonOnly) {
    const std::string project =
        scratch.Write("p.ztpj", ztdatamanager::FormatProjectText(EveryForm()));
    const json written =
        json::parse(RunCommand(ZTPJ_COMMAND, {"check", "--format", "json", project}).out);
    const json& file = written["projects"][0]["files"][0];
    // The edits below need a file reported missing to start from. The paths in EveryForm are made
    // up, so the first of them is expected to be one.
    ASSERT_EQ(file["state"], "missing") << file;
    // The two halves of the rule: this copy calls the file present but keeps its reason, and the
    // other leaves it missing and drops the reason. The schema must refuse both.
    json present = written;
    present["projects"][0]["files"][0]["state"] = "present";
    json unexplained = written;
    unexplained["projects"][0]["files"][0].erase("reason");
    EXPECT_NE(Invalid("ztpj-check.schema.json", {present.dump()}), "");
    EXPECT_NE(Invalid("ztpj-check.schema.json", {unexplained.dump()}), "");
}

}  // namespace
