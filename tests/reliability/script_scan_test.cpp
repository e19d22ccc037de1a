// The scan that runs before TinyXML parses a script. Every case is also
// parsed by TinyXML itself, whose tree the scan must agree with (see
// tinyxml_shape.h).
#include <gtest/gtest.h>

#include <string>

#include "driver/script_scan.h"
#include "script_makers.h"
#include "tinyxml_shape.h"

namespace {

using xmltoztpj::ScanScript;

std::string Nested(int levels) { return NestedElements(levels); }

std::string WithAttributes(int count) { return "<r" + EmptyAttributes(count) + "/>"; }

TEST(ScriptScanTest, FindsTheDepthAndAttributesTinyXmlReaches) {
    const struct {
        const char* name;
        std::string text;
        int depth;
        int attributes = 0;
    } cases[] = {
        {"one element", "<r/>", 1},
        {"a script's four levels",
         "<Slideshow><MainTrack><PhotoScene><image name=\"a.png\"/></PhotoScene></MainTrack>"
         "</Slideshow>",
         4, 1},
        {"siblings do not add up", "<r><a/><a></a><a><b/></a></r>", 3},
        {"prologue and epilogue", "<?xml version=\"1.0\"?><!DOCTYPE r><!-- c --><r/><!-- d -->", 1},
        {"markup in comments, CDATA and quoted values",
         "<r a=\"<b><b>\" c='/>'><!-- <b><b> --><![CDATA[<b><b>]]></r>", 1, 2},
        {"unquoted value", "<r a=x><b/></r>", 2, 1},
        {"end tag with white space", "<r><a></a ><a/></r>", 2},
        {"text with an ampersand", "<r>a & b<a/></r>", 2},
        // TinyXML reads "&#" up to the next ';' as one character reference,
        // checking digits only back to the last 'x' or '#': what it hides is
        // text, and a comment opened inside it is no comment.
        {"reference hides a comment opening", "<r>&#x<!--x;<a><b/></a>--></r>", 3},
        {"decimal reference hides a comment opening", "<r>&#<!--#;<a><b/></a>--></r>", 3},
        {"reference hides markup", "<r>&#x<a><a><a>x1;</r>", 1},
        {"bad reference ends the parse", "<r><a>&#12a;<b/></a></r>", 2},
        {"an empty reference is a reference", "<r a=\"&#;\">&#;<a/>&#x;<a/></r>", 2, 1},
        {"digits read back to the last 'x'", "<r a=\"&#x12x34;\">&#x1x2;<a/></r>", 2, 1},
        {"byte 0x7F starts a name",
         "<r><\x7F"
         "a/></r>",
         2},
        {"blanks are what isspace takes", "<r\va=\"1\"\f><a\v/></r\f>", 2, 1},
        // With a byte-order mark or a UTF-8 declaration TinyXML takes each
        // multi-byte lead byte with the bytes it announces, whatever they are.
        {"UTF-8 lead byte takes a '<'", "\xEF\xBB\xBF<r>\xC3<!-- <a><a/></a> --></r>", 3},
        {"no lead bytes without UTF-8", "<r>\xC3<!-- <a><a/></a> --></r>", 1},
        {"UTF-8 declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xE2<a>x</r>", 1},
        {"legacy declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE2<a/></r>", 2},
        {"lead byte takes the closing quote", "\xEF\xBB\xBF<r a=\"\xC3\"><!--\"><b/></r>", 2, 1},
        {"declaration value holding '>'", "<?xml version=\">\"?><r><a/></r>", 2},
        {"declaration's other attribute ends at '>'", "<?xml x=\"><r><a/></r>\"?>", 2},
        {"declaration ending at '>' outside its values", "<?xml version=\"1\" ><r><a/></r>", 2},
        {"marks TinyXML skips as white space",
         "\xEF\xBB\xBF<r>\xEF\xBB\xBF<\xEF\xBB\xBF"
         "a/></r>",
         2},
        {"text before the root ends the parse", "x<r/>", 0},
        {"unclosed elements", "<r><a><a><a>", 4},
        {"error in a tag ends the parse", "<r><a b><c/></a></r>", 2, 1},
        {"attributes counted per element", "<r a=\"1\" b='2' c=3><d e=\"4\"/></r>", 2, 3},
        {"declarations have no attributes of an element",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><r a=\"1\"/>", 1, 1},
        {"nested far", Nested(50), 50},
    };
    for (const auto& c : cases) {
        const xmltoztpj::ScriptScan scan = ScanScript(c.text.c_str());
        EXPECT_FALSE(scan.overrun) << c.name;
        EXPECT_EQ(scan.depth, c.depth) << c.name;
        EXPECT_EQ(scan.attributes, c.attributes) << c.name;
        EXPECT_TRUE(tinyxml_shape::Agrees(scan, tinyxml_shape::Parse(c.text.c_str()))) << c.name;
    }
}

TEST(ScriptScanTest, StopsOnceALimitIsPassed) {
    const xmltoztpj::ScriptLimits limits{10, 5};
    EXPECT_EQ(ScanScript(Nested(10).c_str(), limits).depth, 10);
    EXPECT_EQ(ScanScript(Nested(11).c_str(), limits).depth, 11);
    EXPECT_EQ(ScanScript(Nested(100000).c_str(), limits).depth, 11);
    EXPECT_EQ(ScanScript(WithAttributes(5).c_str(), limits).attributes, 5);
    EXPECT_EQ(ScanScript(WithAttributes(6).c_str(), limits).attributes, 6);
    EXPECT_EQ(ScanScript(WithAttributes(100000).c_str(), limits).attributes, 6);
}

// In UTF-8 mode TinyXML steps over the bytes a lead byte announces even
// when the text ends among them, and reads on past the end of its buffer.
TEST(ScriptScanTest, TellsWhenTinyXmlWouldReadPastTheEnd) {
    const struct {
        const char* name;
        std::string text;
        bool overrun;
    } cases[] = {
        {"text cut in a character", "\xEF\xBB\xBF<r>x\xF0\x9F", true},
        {"value cut in a character", "\xEF\xBB\xBF<r a=\"\xE2\x82", true},
        {"declared UTF-8, cut in a character", "<?xml version=\"1.0\"?><r>\xC3", true},
        {"whole characters", "\xEF\xBB\xBF<r>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</r>", false},
        {"no UTF-8 mode", "<r>x\xF0", false},
        {"lead byte where TinyXML reads no text", "\xEF\xBB\xBF<r><!-- \xF0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanScript(c.text.c_str()).overrun, c.overrun) << c.name;
}

// The encoding TinyXML reads the root element in, told by the byte-order
// mark or the first declaration before the root, wherever it stands there;
// the root element's own scan and the look that stops at its start agree.
TEST(ScriptScanTest, TellsWhetherTinyXmlReadsTheRootAsUtf8) {
    const struct {
        const char* name;
        std::string text;
        bool utf8;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<r/>", true},
        {"declaration naming no encoding", "<?xml version=\"1.0\"?><r/>", true},
        {"declared UTF-8 in small letters", "<?xml version=\"1.0\" encoding='utf-8'?><r/>", true},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", false},
        {"no declaration", "<r/>", false},
        {"declared after a comment", "<!-- c --><?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>",
         true},
        {"the first declaration counts",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><?xml version=\"1.0\"?><r/>", false},
        {"declared after the root", "<r/><?xml version=\"1.0\"?>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmltoztpj::ReadsRootAsUtf8(c.text.c_str()), c.utf8) << c.name;
        EXPECT_EQ(ScanScript(c.text.c_str()).utf8, c.utf8) << c.name;
    }
}

// A comment's or CDATA section's end is looked for after its opening.
TEST(ScriptScanTest, EndsCommentsAndCdataAfterTheirOpening) {
    EXPECT_EQ(ScanScript("<r><!--> <a><b/></a> --></r>").depth, 1);
    EXPECT_EQ(ScanScript("<r><!---> <a/> --></r>").depth, 1);
    EXPECT_EQ(ScanScript("<r><![CDATA[]]><a/></r>").depth, 2);
}

}  // namespace
