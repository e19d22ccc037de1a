// A script parsed in pieces gives the tree and the error of TinyXML's parse
// of the whole text. The tests cut every content they can into one node per
// piece, so that every boundary between two nodes is one between pieces.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tinyxml_tree.h"

namespace {

using tinyxml_tree::ParseBothWays;
using xmltoztpj::PieceParsing;

// Limits so low that a track holding just <a/> and <b/> is already cut between the two. Tests that
// need a cut in a short text depend on this.
constexpr PieceParsing kEveryNodeAPiece{1, 1, 3};

TEST(ScriptParseTest, PiecesGiveTheTreeOfTheWholeText) {
    // The cut flag says whether the text is expected to be parsed in pieces. Only the contents of
    // the root's children are divided: <r><a/><b/></r> has nothing to cut. A track with text
    // directly in it stays whole without stopping its neighbour from being cut. Malformed texts
    // expect no cut, yet must still give the same error as the whole parse.
    const struct {
        const char* name;
        std::string text;
        bool cut;
    } cases[] = {
        {"every kind of node among the scenes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Slideshow>\n <BackgroundColor R=\"1\"/>\n"
         " <MainTrack a=\"1\">\n  <PhotoScene><SwfAction FileName=\"a.swf\"/>"
         "<image name=\"p&amp;q.jpg\"/></PhotoScene>\n  <!-- c --><VideoScene FileName=\"v.avi\"/>"
         "<?xml version=\"1.0\"?><![CDATA[x<y]]><!DOCTYPE d><MainTrack/>\n </MainTrack>\n"
         " <EffectTrack>\n  <Clip FileName=\"e.avi\"/>\n  <Clip FileName=\"f.avi\">t</Clip>\n"
         " </EffectTrack>\n</Slideshow>\n",
         true},
        {"a track with text stays whole, the next is cut",
         "<r><t><a/>text<b/></t><u><a/><b/></u></r>", true},
        {"UTF-8: lead bytes, references, marks skipped as white space",
         "\xEF\xBB\xBF<r><t><a n=\"\xC3\xA9&#xE9;\"/>\xEF\xBB\xBF<b>\xE2\x82\xAC</b></t></r>",
         true},
        {"no declaration: references read as one byte",
         "<r><t><a n=\"&#xE9;\xE9\"/><b>&#x20AC;</b></t></r>", true},
        {"legacy declaration",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><t><a n=\"&#xE9;\xC3\"/><b/></t></r>",
         true},
        {"children of a second top-level element stay in place",
         "<r><t><a/><b/></t></r><s><t><a/><b/></t></s>", true},
        {"text after the root element ends the parse", "<r><t><a/><b/></t></r>tail<s/>", true},
        {"empty and self-closing tracks", "<r><t></t><u/><v> </v><w><a/></w></r>", true},
        {"the root element's own children are not cut", "<r><a/><b/></r>", false},
        {"an error inside a scene", "<r><t><a><b></a><c/></t></r>", false},
        {"an error after the tracks", "<r><t><a/><b/></t><u x></u></r>", false},
        {"a track's end tag misspelled", "<r><t><a/><b/></u></r>", false},
        {"an unclosed track", "<r><t><a/><b/>", false},
        {"an unclosed root", "<r><t><a/><b/></t>", false},
    };
    for (const auto& c : cases) {
        const auto parses = ParseBothWays(c.text.c_str(), kEveryNodeAPiece);
        EXPECT_EQ(parses.inPieces, parses.whole) << c.name;
        EXPECT_EQ(parses.cut, c.cut) << c.name;
        // The flag must agree in both directions: a text that TinyXML rejects has to raise it, and
        // one that TinyXML accepts must not.
        EXPECT_EQ(parses.failsWithoutReparse, parses.wholeFails) << c.name;
    }
}

TEST(ScriptParseTest, PiecesOfTheDemoScriptOnOneThreadAndOnSeveral) {
    std::ifstream file(XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml");
    std::stringstream text;
    text << file.rdbuf();
    // An unopened file would leave the text empty, so the test stops here with a clear cause and
    // does not go on to compare two parses of nothing.
    ASSERT_FALSE(text.str().empty());
    // The settings vary how the text is divided and how many threads take part. The tree must be
    // the same for each of them.
    for (const PieceParsing parsing :
         {PieceParsing{1, 1, 1}, kEveryNodeAPiece, PieceParsing{1, 200, 0}}) {
        const auto parses = ParseBothWays(text.str().c_str(), parsing);
        EXPECT_TRUE(parses.cut);
        EXPECT_EQ(parses.inPieces, parses.whole);
    }
}

TEST(ScriptParseTest, ABigScriptIsParsedInPiecesOnThreads) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Slideshow>\n <MainTrack>\n";
    // The text grows to twice the smallest content of the default settings, so it stays well above
    // the threshold if that constant is changed. The image names are numbered, which makes a piece
    // put back in the wrong place show up as a different tree.
    for (int scene = 0; text.size() < 2 * PieceParsing().smallestContent; ++scene)
        text += "  <PhotoScene><SwfAction FileName=\"t" + std::to_string(scene % 20) +
                ".swf\"/><image name=\"p" + std::to_string(scene) +
                ".jpg\"/></PhotoScene>\n"
                "  <VideoScene FileName=\"v.avi\" StartTimeInFile=\"1.5\"/>\n";
    text += " </MainTrack>\n</Slideshow>\n";
    const auto parses = ParseBothWays(text.c_str(), PieceParsing());
    // With the default settings a machine with one processor parses the whole text at once, so the
    // expectation follows the host the test runs on.
    EXPECT_EQ(parses.cut, platform::ProcessorsAvailable() > 1);
    EXPECT_EQ(parses.inPieces, parses.whole);
}

TEST(ScriptParseTest, SmallContentsStayWhole) {
    const char* text = "<r><t><a/><b/></t></r>";
    // The text has 22 characters, far below the 1000 given here, so it is not cut although its
    // track has two children that could be divided.
    const auto parses = ParseBothWays(text, PieceParsing{1000, 1, 2});
    EXPECT_FALSE(parses.cut);
    EXPECT_EQ(parses.inPieces, parses.whole);
}

TEST(ScriptParseTest, WhiteSpaceKeptAsItIs) {
    TiXmlBase::SetCondenseWhiteSpace(false);
    const auto parses = ParseBothWays("<r><t>  <a> x  y </a>\n <b/> </t></r>", kEveryNodeAPiece);
    // The setting is global to TinyXML, so it is put back right after the parse; otherwise later
    // tests in this program would keep white space too.
    TiXmlBase::SetCondenseWhiteSpace(true);
    EXPECT_TRUE(parses.cut);
    EXPECT_EQ(parses.inPieces, parses.whole);
}

TEST(ScriptParseTest, RowsAndColumnsCountedMeanTheWholeText) {
    TiXmlDocument document;  // TinyXML's default tab size: rows and columns counted
    const char* text = "<r><t><a/><b/></t></r>";
    // False means that the text was not parsed in pieces. A node in a piece would have its column
    // counted from the start of that piece, so a document that counts rows and columns needs the
    // whole text; <b/> follows ten characters and is thus at column 11.
    EXPECT_FALSE(
        xmltoztpj::ParseScript(document, text, xmltoztpj::ScanScript(text), kEveryNodeAPiece));
    EXPECT_EQ(document.RootElement()->FirstChildElement()->LastChild()->Column(),
              11);  // <b/> in the whole text
}

// What XMLTOZTPJ_PARSE_THREADS asks for: nothing but a whole number of 2
// or more, or 0, starts the parse in pieces.
TEST(ScriptParseTest, ParseThreadsAskedForByTheHost) {
    const unsigned most = xmltoztpj::kMaxParseThreads;
    // The value must consist of digits only; a sign or a leading blank, which strtoul would
    // accept, is refused. Leading zeros do not matter, so 01 is 1 and asks for no threads, while
    // 00 is 0. Numbers above the maximum are lowered to it, including those too long for an
    // integer.
    const struct {
        const char* value;
        std::optional<unsigned> threads;  // nullopt: the whole text on the caller's thread
    } cases[] = {
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"1", std::nullopt},
        {"01", std::nullopt},
        {"x", std::nullopt},
        {"4x", std::nullopt},
        {" 4", std::nullopt},
        {"+4", std::nullopt},
        {"-4", std::nullopt},
        {"2.5", std::nullopt},
        {"0", 0u},
        {"00", 0u},
        {"2", 2u},
        {"3", 3u},
        {"03", 3u},
        {"100", most},
        {"99999999999999999999999", most},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmltoztpj::ParseThreadsAskedFor(c.value), c.threads)
            << (c.value ? c.value : "(not set)");
}

}  // namespace
