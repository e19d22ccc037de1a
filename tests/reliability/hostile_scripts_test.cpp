// Scripts made to break the converter: nesting far deeper than any script,
// huge values, names and files, every byte value, cut-off files, other
// encodings, and paths that name no regular file. Each has a clear outcome:
// the script converts, or it is a script that cannot be loaded (the failure
// line, the project closed unsaved, result -1).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "converter_fixture.h"
#include "driver/script_scan.h"
#include "recording_datamanager.h"
#include "script_makers.h"

namespace {

using xmltoztpj::kMaxElementAttributes;
using xmltoztpj::kMaxScriptDepth;

constexpr char kHost[] = "D:\\Apps\\Host\\";

class HostileScriptTest : public ConverterTest {
protected:
    // Converts the script at path and expects the outcome of a script that
    // cannot be loaded.
    void ExpectNotLoaded(const std::string& path, const std::string& what) {
        recording::Reset();
        EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), -1) << what;
        EXPECT_EQ(trace, "Failed to load file\"" + path + "\"\n") << what;
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"SS_CreateNewProject() = 1", "SS_CloseProject(1) = 0"}))
            << what;
    }

    std::string WriteScript(const std::string& content) { return WriteFile("script.xml", content); }
};

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A script whose elements reach depth levels: a colour in the root, then a
// chain of unknown elements below it.
std::string NestedScript(int depth) {
    return "<Slideshow><BackgroundColor R=\"1\"/>" + NestedElements(depth - 1, "x") +
           "</Slideshow>";
}

std::string Colour(int red, int green, int blue, const std::string& image = "") {
    return "SS_Project_SetBackColorInfo(1, {" + std::to_string(red) + ", " + std::to_string(green) +
           ", " + std::to_string(blue) + ", \"" + image + "\"}) = 0";
}

TEST_F(HostileScriptTest, NestingUpToTheLimitConverts) {
    EXPECT_EQ(Convert(NestedScript(kMaxScriptDepth)), 0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{Colour(1, 0, 0)});
}

// TinyXML parses nesting by recursion, in time that grows with the square
// of the depth: 37,000 levels overflow an 8 MiB stack. Such scripts are
// refused before TinyXML sees them.
TEST_F(HostileScriptTest, NestingBeyondTheLimitIsNotLoaded) {
    for (const int depth : {kMaxScriptDepth + 1, 40000, 1000000})
        ExpectNotLoaded(WriteScript(NestedScript(depth)), std::to_string(depth) + " levels");
    ExpectNotLoaded(WriteScript(Repeated("<x>", 1000000)), "a million unclosed elements");
}

// A colour whose element carries count attributes: R, then unknown ones.
std::string ManyAttributesScript(int count) {
    return "<Slideshow><BackgroundColor R=\"4\"" + EmptyAttributes(count - 1, "x", 1) +
           "/></Slideshow>";
}

TEST_F(HostileScriptTest, AttributesUpToTheLimitConvert) {
    EXPECT_EQ(Convert(ManyAttributesScript(kMaxElementAttributes)), 0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{Colour(4, 0, 0)});
}

// TinyXML checks every attribute of an element against all the ones before
// it: 40,000 attributes (390 KB) take seconds, 200,000 minutes.
TEST_F(HostileScriptTest, AttributesBeyondTheLimitAreNotLoaded) {
    for (const int count : {kMaxElementAttributes + 1, 200000})
        ExpectNotLoaded(WriteScript(ManyAttributesScript(count)),
                        std::to_string(count) + " attributes");
}

TEST_F(HostileScriptTest, MegabyteValuesDoNotFitAndCountAsNotSet) {
    const std::string huge(1 << 20, '1');
    const std::string value = "=\"" + huge + "\"";
    EXPECT_EQ(Convert(Script("<BackgroundColor R" + value +
                             " G=\"2\"/>"
                             "<BackImage FileName" +
                             value +
                             "/>"
                             "<MainTrack><VideoScene FileName" +
                             value +
                             "/>"
                             "<PhotoScene><SwfAction FileName" +
                             value +
                             "/>"
                             "<image name" +
                             value +
                             "/></PhotoScene></MainTrack>"
                             "<EffectTrack><c FileName" +
                             value + "/></EffectTrack>")),
              0);
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{
                                  Colour(0, 2, 0),
                                  "SS_MainVideoTrack_NewScene(1) = 2",
                                  "SS_MainVideoTrack_InsertScene(1, 1, 2) = 0",
                                  "SS_EffectTrack_GetTrackIndex(1) = 10",
                              }));
}

TEST_F(HostileScriptTest, MegabyteNamesAreTracedAndMatchNothing) {
    const std::string huge(1 << 20, 'n');
    EXPECT_EQ(Convert(Script("<" + huge + " " + huge +
                             "=\"v\"/>"
                             "<BackgroundColor " +
                             huge + "=\"5\" G=\"2\"/>")),
              0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{Colour(0, 2, 0)});
    EXPECT_NE(trace.find("+" + huge + ": value=[5]+G: value=[2]"), std::string::npos);
}

// A long but simple script: 200 MB of text in an element nothing reads.
TEST_F(HostileScriptTest, TwoHundredMegabyteScriptConverts) {
    const std::string path = scratch + "big.xml";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("<Slideshow><BackgroundColor R=\"7\" G=\"8\" B=\"9\"/><Output>\n", file);
    const std::string block = Repeated("two hundred megabytes of text, line after line\n", 1 << 12);
    for (std::size_t written = 0; written < 200u << 20; written += block.size())
        ASSERT_EQ(std::fwrite(block.data(), block.size(), 1, file), 1u);
    std::fputs("</Output><MainTrack><VideoScene FileName=\"v.avi\"/></MainTrack></Slideshow>\n",
               file);
    ASSERT_EQ(std::fclose(file), 0);
    ASSERT_GT(std::filesystem::file_size(path), 200u << 20);

    EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), 0);
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{
                                  Colour(7, 8, 9),
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\v.avi\", -1, -1, 0, 0) = 2",
                                  "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0",
                              }));
}

TEST_F(HostileScriptTest, HundredThousandEmptyPhotoScenes) {
    constexpr int kScenes = 100000;
    EXPECT_EQ(Convert(Script("<MainTrack>" + Repeated("<PhotoScene/>", kScenes) + "</MainTrack>")),
              0);
    std::vector<std::string> expected;
    for (int scene = 0; scene < kScenes; ++scene) {
        const std::string handle = std::to_string(scene + 2);
        expected.push_back("SS_MainVideoTrack_NewScene(1) = " + handle);
        expected.push_back("SS_MainVideoTrack_InsertScene(1, " + std::to_string(scene) + ", " +
                           handle + ") = 0");
    }
    EXPECT_EQ(HandlerCalls(), expected);
}

// What TinyXML accepts in a name besides ASCII letters and digits: every
// byte from 127 up, and _ - . :
bool IsNameByte(int byte) {
    return byte >= 127 || std::isalnum(byte) || byte == '_' || byte == '-' || byte == '.' ||
           byte == ':';
}

// TinyXML passes an attribute value's bytes through, except that it drops a
// '&' that begins no entity, and the line ends of the file become line feeds.
TEST_F(HostileScriptTest, EveryByteValueInAValue) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string what = "byte " + std::to_string(byte);
        const std::string value = std::string("a") + static_cast<char>(byte) + "b";
        const std::string path = WriteScript(Script("<BackImage FileName=\"" + value + "\"/>"));
        if (byte == '"') {
            ExpectNotLoaded(path, what);
            continue;
        }
        recording::Reset();
        EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), 0) << what;
        const std::string read = byte == '&' ? "ab" : byte == '\r' ? "a\nb" : value;
        const std::string resolved = byte == ':' ? read : kHost + read;
        EXPECT_EQ(HandlerCalls(), std::vector<std::string>{Colour(0, 0, 0, resolved)}) << what;
    }
}

TEST_F(HostileScriptTest, EveryByteValueInAnElementName) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string what = "byte " + std::to_string(byte);
        const std::string path =
            WriteScript(Script(std::string("<Back") + static_cast<char>(byte) + "Image/>"));
        if (!IsNameByte(byte)) {
            ExpectNotLoaded(path, what);
            continue;
        }
        recording::Reset();
        EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), 0) << what;
        EXPECT_EQ(HandlerCalls(), std::vector<std::string>{}) << what;  // an unknown element
    }
}

TEST_F(HostileScriptTest, EveryByteValueInAnAttributeName) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string what = "byte " + std::to_string(byte);
        const std::string path = WriteScript(
            Script(std::string("<BackgroundColor R") + static_cast<char>(byte) + "=\"5\"/>"));
        const bool space = std::isspace(byte);  // R ="5" is R="5"
        if (!IsNameByte(byte) && !space) {
            ExpectNotLoaded(path, what);
            continue;
        }
        recording::Reset();
        EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), 0) << what;
        EXPECT_EQ(HandlerCalls(), std::vector<std::string>{Colour(space ? 5 : 0, 0, 0)}) << what;
    }
}

// A script with a byte-order mark, Windows line ends and multi-byte UTF-8
// characters, cut off after every byte: only cuts after the root's end tag
// convert. Cuts inside a character make TinyXML step past the end of its
// buffer; they are refused before it parses.
TEST_F(HostileScriptTest, TruncatedScripts) {
    const std::string script =
        "\xEF\xBB\xBF<Slideshow>\r\n"
        "<BackImage FileName=\"caf\xC3\xA9\\\xE2\x82\xAC.png\"/>\r\n"
        "<EffectTrack><c FileName=\"\xF0\x9F\x98\x80.avi\">\xC3\xA9</c></EffectTrack>\r\n"
        "</Slideshow>\r\n";
    const std::size_t complete = script.rfind("</Slideshow>") + std::string("</Slideshow>").size();
    for (std::size_t cut = 0; cut <= script.size(); ++cut) {
        const std::string what = "cut after " + std::to_string(cut) + " bytes";
        const std::string path = WriteScript(script.substr(0, cut));
        if (cut < complete) {
            ExpectNotLoaded(path, what);
            continue;
        }
        recording::Reset();
        EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), 0) << what;
        EXPECT_EQ(
            HandlerCalls(),
            (std::vector<std::string>{
                Colour(0, 0, 0, std::string(kHost) + "caf\xC3\xA9\\\xE2\x82\xAC.png"),
                "SS_EffectTrack_GetTrackIndex(1) = 10",
                "SS_VideoClip_New(\"D:\\Apps\\Host\\\xF0\x9F\x98\x80.avi\", -1, -1, 0, 0) = 2",
                "SS_Track_InsertClipItem(1, 10, 0, 2, 0) = 0",
            }))
            << what;
    }
}

TEST_F(HostileScriptTest, ByteOrderMarkConvertsLikeNone) {
    const std::string body = Script("<BackImage FileName=\"\xC3\xA9t\xC3\xA9.png\"/><MusicTrack/>");
    EXPECT_EQ(Convert(body), 0);
    const std::vector<std::string> withoutMark = Calls();
    recording::Reset();
    EXPECT_EQ(Convert("\xEF\xBB\xBF" + body), 0);
    EXPECT_EQ(Calls(), withoutMark);
    EXPECT_EQ(withoutMark[1], Colour(0, 0, 0, std::string(kHost) + "\xC3\xA9t\xC3\xA9.png"));
}

// TinyXML reads no UTF-16: such a script cannot be loaded.
TEST_F(HostileScriptTest, Utf16ScriptsAreNotLoaded) {
    const std::string text = Script("<BackgroundColor R=\"1\"/>");
    std::string littleEndian = "\xFF\xFE";
    std::string bigEndian = "\xFE\xFF";
    for (char c : text) {
        littleEndian += {c, '\0'};
        bigEndian += {'\0', c};
    }
    ExpectNotLoaded(WriteFile("le.xml", littleEndian), "UTF-16 LE");
    ExpectNotLoaded(WriteFile("be.xml", bigEndian), "UTF-16 BE");
}

// Reading a directory, a device or a pipe could fail late, never end
// (/dev/zero) or wait for a writer for ever (a pipe): a script path that
// names no regular file is a script that cannot be loaded.
TEST_F(HostileScriptTest, PathsThatNameNoRegularFileAreNotLoaded) {
    const std::string fifo = scratch + "pipe.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(scratch + "folder.xml");
    for (const std::string& path : {scratch + "folder.xml", std::string("/dev/null"),
                                    std::string("/dev/zero"), fifo, scratch})
        ExpectNotLoaded(path, path);
}

TEST_F(HostileScriptTest, LinkToAScriptConverts) {
    const std::string target = WriteScript(Script("<BackgroundColor B=\"3\"/>"));
    std::filesystem::create_symlink(target, scratch + "link.xml");
    EXPECT_EQ(ConvertFile(scratch + "link.xml", scratch + "project.ztpj"), 0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{Colour(0, 0, 3)});
}

}  // namespace
