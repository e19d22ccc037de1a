// The check's markup scan: the elements and attributes of a script as
// written, read as TinyXML reads them (a text TinyXML parses gives the
// elements and attributes of TinyXML's tree, in order), with the places,
// values and references the findings need, read on past what TinyXML
// refuses.
#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>
#include <vector>

#include "check/markup_scan.h"

namespace {

using script_check::Markup;
using script_check::ReadAsUtf8;
using script_check::ScanMarkup;

Markup Scan(const std::string& text) { return ScanMarkup(text, ReadAsUtf8(text)); }

// The elements as "name(attribute=value,...)", in the order written.
std::string Written(const Markup& markup) {
    std::string written;
    for (const script_check::WrittenElement& element : markup.elements) {
        written += (written.empty() ? "" : " ") + std::string(element.name) + "(";
        for (std::size_t a = 0; a < element.attributes.size(); ++a) {
            const script_check::WrittenAttribute& attribute = element.attributes[a];
            written += (a ? "," : "") + std::string(attribute.name);
            if (attribute.text.data()) written += "=" + std::string(attribute.text);
        }
        written += ")";
    }
    return written;
}

// TinyXML's tree written the same way, values as parsed; empty when TinyXML
// refuses the text.
std::string Parsed(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) return {};
    std::string parsed;
    for (const TiXmlElement* element : script_check::ElementsOf(document)) {
        parsed += (parsed.empty() ? "" : " ") + element->ValueStr() + "(";
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            parsed +=
                (a == element->FirstAttribute() ? "" : ",") + a->NameTStr() + "=" + a->ValueStr();
        parsed += ")";
    }
    return parsed;
}

TEST(MarkupScanTest, ReadsElementsAndAttributesAsTinyXmlDoes) {
    const struct {
        const char* name;
        std::string text;
        std::string written;
        bool sameTree = true;  // TinyXML parses it into the same elements and values
    } cases[] = {
        {"elements and values", "<r a=\"1\" b='2'><c d=3/></r>", "r(a=1,b=2) c(d=3)"},
        {"blanks are what isspace takes", "<r\va=\"1\"\fb=\"2\"><c\v/></r\f>", "r(a=1,b=2) c()"},
        {"byte 0x7F starts a name",
         "<r><\x7F"
         "a b=\"1\"/></r>",
         "r() \x7F"
         "a(b=1)"},
        {"a declaration ends at '>' outside its values", "<?xml version=\"1.0\" ><r a=\"1\"/>",
         "r(a=1)"},
        {"a declaration's value may hold '>'", "<?xml version=\">\"?><r a=\"1\"/>", "r(a=1)"},
        // The declaration's other attribute ends at the '>' in its quotes;
        // the rest is text before the root, where TinyXML stops.
        {"a declaration's unknown attribute ends at '>'", "<?xml x=\">\"?><r a=\"1\"/>", "r(a=1)",
         false},
        {"an empty reference is a reference", "<r a=\"x&#;y\"/>", "r(a=x&#;y)", false},
        {"a reference's digits back to its last x", "<r a=\"&#x12x34;\"/>", "r(a=&#x12x34;)",
         false},
        {"a reference hides a quote", "<r a=\"&#x\" b=\"x;\"/>", "r(a=&#x\" b=\"x;)", false},
        {"comments, CDATA and other markup passed over",
         "<!DOCTYPE r><r><!-- <a/> --><![CDATA[<b/>]]><?pi <c/>?><d/></r>", "r() d()"},
        // A text read as UTF-8 that is not UTF-8: a lead byte takes the
        // bytes it announces, a quote or a '<' among them.
        {"a lead byte takes the closing quote", "\xEF\xBB\xBF<r a=\"\xC3\"><!--\"><b/></r>",
         "r(a=\xC3\"><!--) b()", false},
        {"a lead byte takes a '<'", "\xEF\xBB\xBF<r>\xE2<a/><b/></r>", "r() b()", false},
        {"a lead byte counts a CRLF as the one byte TinyXML reads",
         "\xEF\xBB\xBF<r>\xE2\r\n<a/><b/></r>", "r() b()", false},
        {"no lead bytes without UTF-8", "<r>\xE2<a/><b/></r>", "r() a() b()"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(Scan(c.text)), c.written) << c.name;
        if (c.sameTree) {
            EXPECT_EQ(Parsed(c.text), c.written) << c.name;
        }
    }
}

// Past the markup TinyXML refuses the scan reads on, to name the element
// its error leaves open and the attribute given twice.
TEST(MarkupScanTest, ReadsOnPastWhatTinyXmlRefuses) {
    const struct {
        const char* name;
        std::string text;
        std::string written;
        std::string unclosed;            // empty when none
        std::string endTagInstead = "";  // the end tag found in its place
        int endTagLine = 0;
    } cases[] = {
        {"a wrong end tag", "<r>\n<a>\n</b>\n</r>", "r() a()", "a", "</b>", 3},
        {"an end tag with more than its name", "<r><a></a x></r>", "r() a()", "a", "</a x>", 1},
        {"an end tag that only starts with the name", "<r><a></ab></r>", "r() a()", "a", "</ab>",
         1},
        {"the text ends first", "<r><a><b/>", "r() a() b()", "a"},
        {"the text ends in a start tag", "<r><a b=\"1", "r() a(b=1)", "a"},
        {"a NUL ends the parser's text, not the script's", std::string("<r><a>\0</a></r>", 15),
         "r() a()", ""},
        {"a name without a value", "<r a b=\"1\"/>", "r(a,b=1)", ""},
        {"a value with a quote but no opening one", "<r a=x\"y b=\"1\"/>", "r(a=x\"y,b=1)", ""},
        {"a byte that starts no attribute", "<r $ a=\"1\" / b=\"2\"/>", "r(a=1,b=2)", ""},
        {"a bad reference taken as a byte", "<r a=\"&#1x;\"><b/>&#y;<c/></r>", "r(a=&#1x;) b() c()",
         ""},
    };
    for (const auto& c : cases) {
        const Markup markup = Scan(c.text);
        EXPECT_EQ(Written(markup), c.written) << c.name;
        EXPECT_EQ(markup.unclosed ? std::string(markup.unclosed->name) : "", c.unclosed) << c.name;
        EXPECT_EQ(markup.endTagInstead, c.endTagInstead) << c.name;
        EXPECT_EQ(markup.endTagLine, c.endTagLine) << c.name;
    }
    EXPECT_EQ(script_check::DuplicateAttribute(Scan("<r><a b=\"1\" c=\"2\" b=\"3\"/></r>")),
              (std::pair<std::string, std::string>{"b", "a"}));
}

// The lone "&"s, the references above 255 and those below 32 (code 0
// included) of elements' quoted values, where TinyXML reads them: not in
// text, not in unquoted values.
TEST(MarkupScanTest, FindsLoneAmpersandsAndWideAndControlReferencesInQuotedValues) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::size_t> bareAmpersands;
        std::vector<std::size_t> wideReferences;  // where their digits start
        std::vector<std::size_t> controlReferences = {};
    } cases[] = {
        {"a lone '&'", "<r a=\"x&y &amp; &lt;\"/>", {7}, {}},
        {"references, one of many digits to 'A'",
         "<r a=\"&#255;&#256;&#x100;&#x0000000041;\"/>",
         {},
         {14, 21}},
        {"empty references, read as code 0", "<r a=\"&#;&#x;\"/>", {}, {}, {8, 12}},
        {"control characters, not the space",
         "<r a=\"&#1;&#9;&#x1F;&#32;\"/>",
         {},
         {},
         {8, 12, 17}},
        {"digits back to the last x", "<r a=\"&#x1x20AC;&#x12x34;\"/>", {}, {11}},
        {"text and unquoted values", "<r a=x&y b=&#1;>&amp &#1;&#300;</r>", {}, {}},
        {"a lead byte takes the '&'", "\xEF\xBB\xBF<r a=\"\xC3&x\"/>", {}, {}},
    };
    for (const auto& c : cases) {
        const Markup markup = Scan(c.text);
        EXPECT_EQ(markup.bareAmpersands, c.bareAmpersands) << c.name;
        EXPECT_EQ(markup.wideReferences, c.wideReferences) << c.name;
        EXPECT_EQ(markup.controlReferences, c.controlReferences) << c.name;
    }
}

// Start tags' lines and columns in the script's own text: line ends as
// written, columns in characters in a text read as UTF-8.
TEST(MarkupScanTest, PlacesStartTagsInTheTextAsWritten) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<int, int>> places;  // line and column of each start tag
    } cases[] = {
        {"line feeds", "<r>\n  <a/>\n\n<b/></r>", {{1, 1}, {2, 3}, {4, 1}}},
        {"CRLF and CR", "<r>\r\n <a/>\r<b/>\r\n\r\n<c/></r>", {{1, 1}, {2, 2}, {3, 1}, {5, 1}}},
        {"UTF-8 after a byte-order mark",
         "\xEF\xBB\xBF<r a=\"\xC3\xA9\"><b/></r>",
         {{1, 1}, {1, 10}}},
        {"bytes without UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xC3\xA9<b/></r>",
         {{2, 1}, {2, 6}}},
    };
    for (const auto& c : cases) {
        const Markup markup = Scan(c.text);
        std::vector<std::pair<int, int>> places;
        for (const script_check::WrittenElement& element : markup.elements)
            places.emplace_back(element.at.line, element.at.column);
        EXPECT_EQ(places, c.places) << c.name;
    }
}

// The values TinyXML reads otherwise, found without the markup kept: each
// with its element's index among the start tags and its own among the
// element's named attributes, one reading each (no quotes first, then a
// bare "&", a wide reference where the text is not UTF-8, a control one).
TEST(MarkupScanTest, FindsTheValuesReadOtherwiseAtTheirPlaces) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> values;  // "element.attribute element name=text [escaped]"
    } cases[] = {
        {"nested elements, values as written",
         "<r><a x=\"1\" y=\"a & b\"/><b><c z=\"&amp;&#300;\" w=&q/></b></r>",
         {"1.1 a y=a & b [a &amp; b]", "3.0 c z=&amp;&#300;", "3.1 c w=&q"}},
        {"no quotes before a bare '&'",
         "<r a=x&y b=\"&&amp;\"/>",
         {"0.0 r a=x&y", "0.1 r b=&&amp; [&amp;&amp;]"}},
        {"a wide reference kept whole in UTF-8",
         "\xEF\xBB\xBF<r a=\"&#300;\" b=\"&#1;\"/>",
         {"0.1 r b=&#1;"}},
        {"nameless attributes are not counted", "<r = a=\"&\"/>", {"0.0 r a=& [&amp;]"}},
        {"text and comments are not values", "<r><!-- a=& --> & &#1; <a/></r>", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> values;
        for (const script_check::ValueReadOtherwise& value :
             script_check::ValuesReadOtherwise(c.text, ReadAsUtf8(c.text)))
            values.push_back(std::to_string(value.element) + "." + std::to_string(value.attribute) +
                             " " + value.elementName + " " + value.name + "=" + value.text +
                             (value.escaped.empty() ? "" : " [" + value.escaped + "]"));
        EXPECT_EQ(values, c.values) << c.name;
    }
}

// The values are told at the parsed attributes' places while the parsed
// elements are those the markup shows, up to the first that is not.
TEST(MarkupScanTest, TellsValuesReadOtherwiseWhileTheReadingsAgree) {
    const std::string text = "<r>\n<a f=\"x & y\"/>\n<b f=\"x & y\"/>\n</r>";
    const struct {
        const char* name;
        std::string parsed;                       // the text of the parsed document
        std::vector<std::pair<int, int>> places;  // of the findings
    } cases[] = {
        {"the same text", text, {{2, 4}, {3, 4}}},
        {"the second element named otherwise", "<r>\n<a f=\"\"/>\n<c f=\"\"/>\n</r>", {{2, 4}}},
        {"the first attribute named otherwise", "<r>\n<a g=\"\"/>\n<b f=\"\"/>\n</r>", {{3, 4}}},
        {"an element fewer", "<r>\n<a f=\"\"/>\n</r>", {{2, 4}}},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.parsed.c_str());
        ASSERT_FALSE(document.Error()) << c.name;
        script_check::Report report;
        script_check::CheckWrittenValues(document, script_check::ValuesReadOtherwise(text, false),
                                         report);
        std::vector<std::pair<int, int>> places;
        for (const script_check::Diagnostic& finding : report.Diagnostics()) {
            EXPECT_EQ(finding.code, "bare-ampersand") << c.name;
            places.emplace_back(finding.at.line, finding.at.column);
        }
        EXPECT_EQ(places, c.places) << c.name;
    }
}

}  // namespace
