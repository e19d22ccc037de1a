// ztpj export --format script, run as built: every project the built
// xmltoztpj writes comes back from its script as the same bytes, for the
// demo, generated scripts and scripts of edge cases; what no script can
// give is told and nothing is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"
#include "script_generator.h"
#include "ztdatamanager/project_file.h"

namespace {

// The directory of the built commands: the converter's, where templates are found.
std::string ProgramDirectory() {
    // The macro's path is cut at its last '/', which is left out, so callers add their own.
    // Without a '/' rfind gives npos and the whole string comes back.
    const std::string command = XMLTOZTPJ_COMMAND;
    return command.substr(0, command.rfind('/'));
}

// googletest builds a new fixture for each test, so no test meets another's scratch files. Within
// one test the calls of ExpectRoundTrip share the directory and its three fixed file names.
class ScriptExport : public testing::Test {
protected:
    // Converts script, exports the project as a script, converts that, and
    // holds the two projects to the same bytes.
    void ExpectRoundTrip(const std::string& script, const std::string& what) {
        const std::string first = scratch / "first.ztpj";
        const std::string exported = scratch / "exported.xml";
        const std::string second = scratch / "second.ztpj";
        // Tests call this in a loop over one directory. Files left by the round before would let a
        // command that exits with 0 but writes nothing pass on old bytes. Removing a file that is
        // not there only fails, and that result is ignored.
        for (const std::string& file : {first, exported, second}) std::remove(file.c_str());
        // ASSERT_EQ returns from this helper alone, which is why it must return void; the caller
        // goes on with its next case. Each step reads the file of the one before, so a failed step
        // ends the round.
        const CommandResult converted = RunCommand(XMLTOZTPJ_COMMAND, {"-q", script, first});
        ASSERT_EQ(converted.status, 0) << what << ": " << converted.err;
        const CommandResult written =
            RunCommand(ZTPJ_COMMAND, {"export", "--format", "script", first, "-o", exported});
        ASSERT_EQ(written.status, 0) << what << ": " << written.err;
        const CommandResult back = RunCommand(XMLTOZTPJ_COMMAND, {"-q", exported, second});
        ASSERT_EQ(back.status, 0) << what << ": " << back.err;
        // The two projects are compared, not the two scripts: the exported script may spell a
        // thing differently as long as it converts to the same project. It is printed with a
        // failure.
        EXPECT_EQ(ReadBytes(second), ReadBytes(first)) << what << "\n" << ReadBytes(exported);
    }

    ScratchDirectory scratch;
};

TEST_F(ScriptExport, TheDemoComesBackByteForByte) {
    ExpectRoundTrip(XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml", "the demo");
}

TEST_F(ScriptExport, GeneratedScriptsComeBackByteForByte) {
    bench::WriteTemplateSettings(ProgramDirectory());
    // Four sizes by three seeds make 12 scripts. The seeds are fixed and the failure message names
    // size and seed, so a failing script can be generated again.
    for (const int scenes : {1, 2, 7, 40})
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            const std::string script = scratch / "generated.xml";
            bench::WriteScript(script, scenes, seed);
            ExpectRoundTrip(script,
                            std::to_string(scenes) + " scenes, seed " + std::to_string(seed));
        }
}

TEST_F(ScriptExport, EdgeCasesComeBackByteForByte) {
    bench::WriteTemplateSettings(ProgramDirectory());  // t00 shows 1 image, t01 2, t03 4
    // Backslashes are doubled for C++ only, while &#9; is a real tab. \xE9 alone is an e acute in
    // Windows-1252, \xC3\xA9 the same letter in UTF-8. In the placements, y 2147483647 plus Height
    // 10 leaves the range of a 32-bit int, and x -5 with Width -20 ends left of its start.
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"paths with markup, control characters, Windows-1252 and UTF-8 bytes",
         "<BackImage FileName=\"a &amp; b &quot;c&quot; &lt;d&gt;.png\"/><MainTrack><VideoScene "
         "FileName=\"Z:\\tab&#9;line&#10;\xE9t\xC3\xA9.avi\"/></MainTrack>"},
        {"times of every form",
         "<MainTrack><VideoScene FileName=\"a.avi\" StartTimeInFile=\"-0\" "
         "EndTimeInFile=\"1e-7\"/><VideoScene FileName=\"b.avi\" StartTimeInFile=\"1e999\" "
         "EndTimeInFile=\"-1e999\"/><VideoScene FileName=\"c.avi\" StartTimeInFile=\"0.1\" "
         "EndTimeInFile=\"123456789.123456789\"/></MainTrack><MusicTrack><Clip FileName=\"m.wav\" "
         "StartTimeInTrack=\"-2.5\" StartTimeInFile=\"-1\"/></MusicTrack>"},
        {"a video scene named below the directory with a leading backslash",
         "<MainTrack><VideoScene FileName=\"\\media\\v.avi\"/></MainTrack>"},
        {"media with a leading backslash, below the directory",
         "<IllustrateTrack><Clip FileName=\"\\\\x.png\"/></IllustrateTrack>"},
        {"placements, wrapping and reversed",
         "<IllustrateTrack><Clip FileName=\"i.png\" x=\"-5\" y=\"2147483647\" Width=\"-20\" "
         "Height=\"10\"/><Clip FileName=\"j.png\" x=\"3\" y=\"4\" Width=\"0\" "
         "Height=\"9\"/></IllustrateTrack>"},
        {"templates full, empty, without settings and beyond",
         "<MainTrack><PhotoScene/><PhotoScene><SwfAction FileName=\"Themes\\t00.swf\"/><image "
         "name=\"a.png\"/><image name=\"b.png\"/><SwfAction FileName=\"Themes\\none.swf\"/><image "
         "name=\"c.png\"/><SwfAction FileName=\"Themes\\none.swf\"/><SwfAction "
         "FileName=\"Themes\\t03.swf\"/></PhotoScene><PhotoScene><SwfAction "
         "FileName=\"Themes\\none.swf\"/><SwfAction FileName=\"Themes\\t01.swf\"/><image "
         "name=\"d.png\"/></PhotoScene><PhotoScene><SwfAction "
         "FileName=\"Themes\\default.swf\"/><image name=\"e.png\"/><image name=\"f.png\"/>"
         "</PhotoScene><PhotoScene><SwfAction FileName=\"\\\\t.swf\"/></PhotoScene></MainTrack>"},
        {"every track, and a colour",
         "<BackgroundColor R=\"300\" G=\"-1\" B=\"7\"/><EffectTrack><Clip "
         "FileName=\"e.avi\"/></EffectTrack><TextTrack><Clip FileName=\"t.avi\" "
         "StartTimeInTrack=\"3\"/><Clip FileName=\"u.avi\"/></TextTrack>"},
    };
    // What the converter makes of input such as 1e999, which no double can hold, is not asserted,
    // only that it survives the export. edge.xml is rewritten for each case.
    for (const auto& c : cases)
        ExpectRoundTrip(
            scratch.Write("edge.xml", std::string("<Slideshow>") + c.body + "</Slideshow>"),
            c.what);
}

// A script without a declaration is read in bytes: the paths of these
// projects hold bytes that are not UTF-8, each where it would take the
// bytes after it into a character of its own were the exported script read
// as UTF-8. The files exist, so that the exported script checks clean; an
// export over the one before it needs no --force.
TEST_F(ScriptExport, PathsThatAreNotUtf8ComeBackByteForByte) {
    // \xE9 opens a three-byte sequence in UTF-8, so a reader of UTF-8 would take the two bytes
    // after it along, be they markup or the start of an entity. \xF0 opens one of four bytes, and
    // \x80 can only continue one.
    const struct {
        const char* what;
        const char* name;  // the file's name, its bytes as the project holds them
    } cases[] = {
        {"a Latin-1 byte at the end", "caf\xE9"},
        {"a Latin-1 byte before quotes", "\xE9\"\"x"},
        {"a byte before ampersands", "\xE9&&"},
        {"a byte before markup", "\xE9<x>"},
        {"UTF-8 of 2, 3 and 4 bytes and a byte that is not",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF0"},
        {"a lone continuation byte", "\x80"},
    };
    std::string directory = "Z:" + scratch.path() + "/";
    for (char& c : directory)
        if (c == '/') c = '\\';
    // Escapes the three characters that would break a double-quoted attribute value; '>' may stand
    // there as it is. The input is gone over once, so the '&' of an added entity is not escaped
    // again, and other bytes pass through unchanged.
    const auto quoted = [](std::string value) {
        std::string text;
        for (const char c : value) {
            if (c == '&')
                text += "&amp;";
            else if (c == '<')
                text += "&lt;";
            else if (c == '"')
                text += "&quot;";
            else
                text += c;
        }
        return text;
    };
    for (const auto& c : cases) {
        // The empty file takes the raw bytes as its name, which Linux allows for all but '/' and
        // NUL. The --check below needs it to exist.
        scratch.Write(c.name, "");
        const std::string script = scratch.Write(
            "bytes.xml", "<Slideshow><MainTrack><VideoScene FileName=\"" +
                             quoted(directory + c.name) + "\"/></MainTrack></Slideshow>");
        ExpectRoundTrip(script, c.what);
        // Relies on the first.ztpj and exported.xml that ExpectRoundTrip leaves behind.
        const CommandResult again =
            RunCommand(ZTPJ_COMMAND, {"export", "--format", "script", scratch / "first.ztpj", "-o",
                                      scratch / "exported.xml"});
        EXPECT_EQ(again.status, 0) << c.what << ": " << again.err;
        const CommandResult checked =
            RunCommand(XMLTOZTPJ_COMMAND, {"--check", scratch / "exported.xml"});
        EXPECT_EQ(checked.status, 0) << c.what << ": " << checked.out << checked.err;
    }
}

TEST_F(ScriptExport, WhatNoScriptGivesIsToldAndNothingIsWritten) {
    const std::string directory = "Z:" + ProgramDirectory() + "/";
    std::string converterDirectory = directory;
    for (char& c : converterDirectory)
        if (c == '/') c = '\\';
    const auto clip = [](const char* path) {
        ztdatamanager::TrackClip clip;
        clip.clip.path = path;
        return clip;
    };
    // The lambdas capture nothing, so they convert to plain function pointers; the converter's
    // directory therefore comes in as a parameter. The text in told is a piece of the message,
    // searched for in standard error.
    const struct {
        const char* told;
        void (*change)(ztdatamanager::Project& project, const std::string& directory);
    } cases[] = {
        {"is not below the directory of the converter",
         [](ztdatamanager::Project& project, const std::string&) {
             ztdatamanager::PhotoScene scene;
             scene.templates.push_back({"Z:\\elsewhere\\t.swf", "Z:\\elsewhere\\t.ini", {}});
             project.scenes.push_back(scene);
         }},
        {"is not the template's own",
         [](ztdatamanager::Project& project, const std::string& directory) {
             ztdatamanager::PhotoScene scene;
             scene.templates.push_back({directory + "t.swf", directory + "other.ini", {}});
             project.scenes.push_back(scene);
         }},
        {"slot 2 holds 1 images",
         [](ztdatamanager::Project& project, const std::string& directory) {
             ztdatamanager::PhotoScene scene;
             // Slots 0 and 2 are filled and slot 1 has no entry, which leaves a gap in the order
             // of the images.
             scene.templates.push_back({directory + "t.swf",
                                        directory + "t.ini",
                                        {{0, {"Z:\\a.png"}}, {2, {"Z:\\b.png"}}}});
             project.scenes.push_back(scene);
         }},
        {"a placement, which a script gives only illustrations",
         [](ztdatamanager::Project& project, const std::string&) {
             ztdatamanager::TrackClip effect;
             effect.clip.path = "Z:\\e.avi";
             effect.clip.rect = ztdatamanager::Rect{1, 2, 3, 4};
             project.effectTrack.push_back(effect);
         }},
        {"StartTimeInTrack is not a number",
         [](ztdatamanager::Project& project, const std::string&) {
             ztdatamanager::TrackClip music;
             music.clip.path = "Z:\\m.wav";
             // The project file has to take the NaN, as the save below is asserted to succeed, so
             // the refusal must come from the export.
             music.startInTrack = std::numeric_limits<double>::quiet_NaN();
             project.musicTrack.push_back(music);
         }},
        {"has no drive and is not below",
         [](ztdatamanager::Project& project, const std::string&) {
             project.background.imagePath = "relative.png";
         }},
    };
    // One path serves each case and must stay absent: were one case to write it, the check with
    // stat would fail for that case and for those after it.
    const std::string output = scratch / "back.xml";
    for (const auto& c : cases) {
        // A fresh project for each case. Its text clip is one a script can give, so the refusal
        // has to come from the change alone.
        ztdatamanager::Project project;
        project.textTrack.push_back(clip("Z:\\fine.avi"));
        c.change(project, converterDirectory);
        const std::string path = scratch / "other.ztpj";
        ASSERT_TRUE(ztdatamanager::SaveProjectFile(project, path).ok());
        const CommandResult result =
            RunCommand(ZTPJ_COMMAND, {"export", "--format", "script", path, "-o", output});
        EXPECT_EQ(result.status, 1) << c.told;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
        struct stat status;
        EXPECT_NE(stat(output.c_str(), &status), 0) << c.told;
    }
}

}  // namespace
