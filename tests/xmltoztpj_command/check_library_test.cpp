// The script check as a library: a text checked as it is in an editor gives
// what the same text checked as a file gives, below whichever program
// directory the caller names, also with checks running on several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "check/script_check.h"
#include "scratch.h"

namespace {

using script_check::CheckScript;
using script_check::CheckScriptText;
using script_check::ConverterDirectory;
using script_check::Diagnostic;

// Both sides of a comparison are formatted under the same script name "s", so two lists are equal
// only when their findings agree in number, order and formatted text.
std::vector<std::string> Lines(const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::string> lines;
    for (const Diagnostic& d : diagnostics) lines.push_back(script_check::FormatDiagnostic("s", d));
    return lines;
}

// Each text goes through CheckScriptText and, from disk, through CheckScript, with the same path
// and program directory, so only the source of the bytes differs.
TEST(CheckLibraryTest, TextInMemoryIsCheckedAsTheSameBytesInAFile) {
    const ScratchDirectory scratch;
    // An empty result means the directory was refused, so the assertion ends the test before any
    // text is checked against it.
    const std::string program = ConverterDirectory(scratch / "program");
    ASSERT_FALSE(program.empty());
    // The texts mix script mistakes with input that is hard to parse: CRLF line ends with an
    // unquoted value, a bare ampersand with an unclosed PhotoScene, no bytes at all, a repeated
    // attribute and a declared ISO-8859-1 encoding.
    const std::string texts[] = {
        "<Root><MainTrack><VidoeScene/><VideoScene FileName=\"gone.avi\"/></MainTrack></Root>",
        "<Root>\r\n<BackImage FileName=a.png/>\r\n<TextTrack><Clip x=\"1\"/></TextTrack></Root>",
        "<Root><MainTrack><PhotoScene>\n<image name=\"a & b.png\"/>\n</MainTrack></Root>",
        "",
        "<Root a=\"1\" a=\"2\"/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root><Foo/></Root>",
    };
    for (const std::string& text : texts) {
        const std::string file = scratch.Write("script.xml", text);
        EXPECT_EQ(Lines(CheckScriptText(text, file, program).Diagnostics()),
                  Lines(CheckScript(file, program).Diagnostics()))
            << text;
    }
}

// Eight threads check the same script text at once, half of them below a, where sky.png is
// missing, and half below b, where it exists. A directory shared between checks would show up as a
// wrong count.
TEST(CheckLibraryTest, EachCheckResolvesBelowItsOwnDirectoryWhileOthersRun) {
    const ScratchDirectory scratch;
    const std::string script = "<Root><BackImage FileName=\"sky.png\"/></Root>";
    scratch.Write("b/sky.png", "not a picture, but a file");
    const std::string missing = ConverterDirectory(scratch / "a");
    const std::string present = ConverterDirectory(scratch / "b");
    // 99 matches neither expected count, so a slot that no thread has written fails the test. The
    // vector has its full size before the threads start, and each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::size_t> findings(8, 99);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing i while the threads run;
    // the rest is captured by reference and outlives them.
    for (std::size_t i = 0; i < findings.size(); ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round)
                findings[i] = CheckScriptText(script, scratch / "s.xml", i % 2 ? present : missing)
                                  .Diagnostics()
                                  .size();
        });
    // Joining comes before the counts are read, and a thread still joinable when destroyed would
    // end the program.
    for (std::thread& thread : threads) thread.join();
    // Odd indexes checked below b and expect 0 findings; even ones checked below a and expect 1.
    for (std::size_t i = 0; i < findings.size(); ++i) EXPECT_EQ(findings[i], i % 2 ? 0u : 1u) << i;
}

// The converter's spelling of a native path.
std::string Spelled(const std::string& native) {
    // A file path is spelled as if it were a directory and then loses the added backslash. The
    // path must be one ConverterDirectory accepts, since pop_back needs a non-empty string.
    std::string directory = ConverterDirectory(native);
    directory.pop_back();  // the final backslash
    return directory;
}

TEST(CheckLibraryTest, FindingsWithOneObviousFixCarryItAndFileFindingsThePathLookedFor) {
    const ScratchDirectory scratch;
    const std::string program = ConverterDirectory(scratch / "program");
    // One picture lies below the program directory, one beside the script and one in neither
    // place, so the expected fixes show where a file was found.
    scratch.Write("program/pic.png", "");
    scratch.Write("script/near.png", "");
    scratch.Write("elsewhere/far.png", "");
    using Part = script_check::Fix::Part;
    const struct {
        std::string script;
        std::string code;
        Part part;
        std::string fix;  // empty: none
        std::string file;
    } cases[] = {
        {"<Root><MainTrack><VidoeScene/></MainTrack></Root>", "element-ignored", Part::kName,
         "VideoScene", ""},
        {"<Root><BackImage FileNme=\"pic.png\"/></Root>", "attribute-not-read", Part::kName,
         "FileName", ""},
        {"<Root><MusicTrack><Clip FileName=\"pic.png\" "
         "StartTimeInTrack=\"0:02.5\"/></MusicTrack></Root>",
         "timecode", Part::kValue, "2.5", ""},
        {"<Root><BackImage FileName=\"a & b.png\"/></Root>", "bare-ampersand", Part::kValue,
         "a &amp; b.png", ""},
        {"<Root><BackImage FileName=pic.png/></Root>", "unquoted-value", Part::kValue,
         "\"pic.png\"", ""},
        {"<Root><BackImage FileName=\"" + scratch / "elsewhere/far.png" + "\"/></Root>",
         "posix-path", Part::kValue, Spelled(scratch / "elsewhere/far.png"), ""},
        {"<Root><BackImage FileName=\"near.png\"/></Root>", "missing-file", Part::kValue,
         Spelled(scratch / "script/near.png"), scratch / "program/near.png"},
        {"<Root><BackImage FileName=\"PIC.png\"/></Root>", "missing-file", Part::kValue,
         Spelled(scratch / "program/pic.png"), scratch / "program/PIC.png"},
        {"<Root><BackImage FileName=\"gone.png\"/></Root>", "missing-file", Part::kValue, "",
         scratch / "program/gone.png"},
        {"<Root><MainTrack><PhotoScene><SwfAction FileName=\"pic.png\"/></PhotoScene></MainTrack>"
         "</Root>",
         "settings-missing", Part::kValue, "", scratch / "program/pic.ini"},
    };
    for (const auto& c : cases) {
        const std::vector<Diagnostic> found =
            CheckScriptText(c.script, scratch / "script/s.xml", program).Diagnostics();
        // Only the first finding with the expected code is examined; a script may give others as
        // well.
        const auto finding = std::find_if(found.begin(), found.end(),
                                          [&](const Diagnostic& d) { return d.code == c.code; });
        ASSERT_NE(finding, found.end()) << c.script;
        // This is compared in every case, so findings whose expected file is empty must carry no
        // path.
        EXPECT_EQ(finding->file, c.file) << c.script;
        if (c.fix.empty()) {
            EXPECT_FALSE(finding->fix) << c.script;
            continue;
        }
        ASSERT_TRUE(finding->fix) << c.script;
        EXPECT_EQ(finding->fix->part, c.part) << c.script;
        EXPECT_EQ(finding->fix->text, c.fix) << c.script;
    }
}

// Refusal is reported as an empty string, here for a relative path and for an absolute one of 301
// characters.
TEST(CheckLibraryTest, ADirectoryTheConverterCannotNameIsRefused) {
    EXPECT_EQ(ConverterDirectory("relative/dir"), "");
    EXPECT_EQ(ConverterDirectory("/" + std::string(300, 'd')), "");
}

}  // namespace
