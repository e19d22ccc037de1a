// The depth scan that runs before TinyXML parses a script. Every case is
// also parsed by TinyXML itself, whose tree keeps every element it began to
// parse: the scan must find exactly the depth TinyXML's recursion reaches.
#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "driver/script_depth.h"

namespace {

using xmltoztpj::kMaxScriptDepth;
using xmltoztpj::ScanScript;

int TinyXmlDepth(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text;
}

TEST(ScriptDepthTest, FindsTheDepthTinyXmlReaches) {
    const struct {
        const char* name;
        std::string text;
        int depth;
    } cases[] = {
        {"one element", "<r/>", 1},
        {"a script's four levels",
         "<Slideshow><MainTrack><PhotoScene><image name=\"a.png\"/></PhotoScene></MainTrack>"
         "</Slideshow>",
         4},
        {"siblings do not add up", "<r><a/><a></a><a><b/></a></r>", 3},
        {"prologue and epilogue", "<?xml version=\"1.0\"?><!DOCTYPE r><!-- c --><r/><!-- d -->", 1},
        {"markup in comments, CDATA and quoted values",
         "<r a=\"<b><b>\" c='/>'><!-- <b><b> --><![CDATA[<b><b>]]></r>", 1},
        {"unquoted value", "<r a=x><b/></r>", 2},
        {"end tag with white space", "<r><a></a ><a/></r>", 2},
        {"text with an ampersand", "<r>a & b<a/></r>", 2},
        // TinyXML reads "&#" up to the next ';' as one character reference,
        // checking digits only back to the last 'x' or '#': what it hides is
        // text, and a comment opened inside it is no comment.
        {"reference hides a comment opening", "<r>&#x<!--x;<a><b/></a>--></r>", 3},
        {"decimal reference hides a comment opening", "<r>&#<!--#;<a><b/></a>--></r>", 3},
        {"reference hides markup", "<r>&#x<a><a><a>x1;</r>", 1},
        {"bad reference ends the parse", "<r><a>&#12a;<b/></a></r>", 2},
        // With a byte-order mark or a UTF-8 declaration TinyXML takes each
        // multi-byte lead byte with the bytes it announces, whatever they are.
        {"UTF-8 lead byte takes a '<'", "\xEF\xBB\xBF<r>\xC3<!-- <a><a/></a> --></r>", 3},
        {"no lead bytes without UTF-8", "<r>\xC3<!-- <a><a/></a> --></r>", 1},
        {"UTF-8 declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xE2<a>x</r>", 1},
        {"legacy declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE2<a/></r>", 2},
        {"lead byte takes the closing quote", "\xEF\xBB\xBF<r a=\"\xC3\"><!--\"><b/></r>", 2},
        {"declaration value holding '>'", "<?xml version=\">\"?><r><a/></r>", 2},
        {"declaration's other attribute ends at '>'", "<?xml x=\"><r><a/></r>\"?>", 2},
        {"marks TinyXML skips as white space", "\xEF\xBB\xBF<r>\xEF\xBB\xBF<\xEF\xBB\xBF" "a/></r>", 2},
        {"text before the root ends the parse", "x<r/>", 0},
        {"unclosed elements", "<r><a><a><a>", 4},
        {"error in a tag ends the parse", "<r><a b><c/></a></r>", 2},
        {"nested far", Nested(50), 50},
    };
    for (const auto& c : cases) {
        const xmltoztpj::ScriptScan scan = ScanScript(c.text.c_str(), kMaxScriptDepth);
        EXPECT_FALSE(scan.overrun) << c.name;
        EXPECT_EQ(scan.depth, c.depth) << c.name;
        EXPECT_EQ(TinyXmlDepth(c.text), c.depth) << c.name;
    }
}

TEST(ScriptDepthTest, StopsOnceTheLimitIsPassed) {
    EXPECT_EQ(ScanScript(Nested(10).c_str(), 10).depth, 10);
    EXPECT_EQ(ScanScript(Nested(11).c_str(), 10).depth, 11);
    EXPECT_EQ(ScanScript(Nested(100000).c_str(), 10).depth, 11);
}

// In UTF-8 mode TinyXML steps over the bytes a lead byte announces even
// when the text ends among them, and reads on past the end of its buffer.
TEST(ScriptDepthTest, TellsWhenTinyXmlWouldReadPastTheEnd) {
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
    for (const auto& c : cases) EXPECT_EQ(ScanScript(c.text.c_str(), kMaxScriptDepth).overrun, c.overrun) << c.name;
}

}  // namespace
