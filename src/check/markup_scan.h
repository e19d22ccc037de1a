// The script's markup as written, beside the parsed document: what the XML
// parser accepts or reads differently than it looks (values without quotes,
// a bare "&"), and the names its errors leave out (the attribute given twice,
// the element not closed).
#ifndef XMLTOZTPJ_CHECK_MARKUP_SCAN_H
#define XMLTOZTPJ_CHECK_MARKUP_SCAN_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_report.h"

class TiXmlDocument;
class TiXmlElement;

namespace script_check {

// The names and texts are views of the text scanned, which outlives them.
struct WrittenAttribute {
    std::string_view name;
    std::string_view text;  // as written, between its quotes if it has them
    bool quoted = true;
};

constexpr std::size_t kNoElement = static_cast<std::size_t>(-1);

// A start tag as written, where it starts, and where its element ends.
// Offsets count bytes of the text scanned.
struct WrittenElement {
    std::string_view name;
    Position at;
    std::vector<WrittenAttribute> attributes;
    std::size_t start = 0;            // of its "<"
    std::size_t tagEnd = 0;           // just past its start tag (the text's end when unfinished)
    std::size_t end = kNoElement;     // just past its end tag or "/>"; kNoElement when not closed
    std::size_t parent = kNoElement;  // the index of the element it is in
};

struct Markup {
    std::string_view text;                 // the text scanned
    bool utf8 = false;                     // the text is read as UTF-8
    std::vector<WrittenElement> elements;  // the start tags, in the order written
    // The first element whose end tag is missing or does not match, with
    // the end tag found in its place (empty when the text ends first).
    std::optional<WrittenElement> unclosed;
    std::string endTagInstead;
    int endTagLine = 0;
    // Where the "&" of each lone "&" in an element's quoted value stands
    // (dropped by the parser), and where the digits of each character
    // reference there above 255 do, and of each below 32 (a control
    // character, or code 0, at which the value ends); in the order written.
    std::vector<std::size_t> bareAmpersands;
    std::vector<std::size_t> wideReferences;
    std::vector<std::size_t> controlReferences;
};

// Whether the XML parser reads text's elements as UTF-8: after a byte
// order mark, or when the first declaration before the root element names
// UTF-8 or no encoding (the loader's own reading of it).
bool ReadAsUtf8(const std::string& text);

// Reads text (which must outlive the result, line ends as written) as the
// XML parser reads it (markup_scanner.h), and on past markup it refuses,
// to its end or its first NUL; counts columns in characters when utf8 and
// in bytes otherwise, as the parser does.
Markup ScanMarkup(const std::string& text, bool utf8);

// The name of the first attribute that an element of markup gives twice,
// and that element's name; empty when there is none.
std::pair<std::string, std::string> DuplicateAttribute(const Markup& markup);

// The document's elements in the order their start tags are written, found
// without recursing: the script may nest as deep as the loader allows.
std::vector<const TiXmlElement*> ElementsOf(const TiXmlDocument& document);

// A value of an element that the parser reads otherwise than it is
// written, as the markup shows it. The names and texts are copies, so that
// the text need not be held beside the parsed document.
struct ValueReadOtherwise {
    enum class Reading {
        kUnquoted,          // written without quotes
        kBareAmpersand,     // an "&" that starts no reference, which the parser drops
        kByteReference,     // a reference above 255, of which a text not read as UTF-8 keeps a byte
        kControlReference,  // a reference to a control character, or to code 0 (ending the value)
    };
    Reading reading;
    std::size_t element;    // its element's index among the start tags, in the order written
    std::size_t attribute;  // its index among its element's named attributes
    std::string elementName;
    std::string name;
    std::string text;     // as written, between its quotes if it has them
    std::string escaped;  // for kBareAmpersand: text with each bare "&" written "&amp;"
};

// The values of text (line ends as written), read as UTF-8 when utf8 says,
// that the parser reads otherwise: the markup read as ScanMarkup reads it,
// with nothing else of it kept.
std::vector<ValueReadOtherwise> ValuesReadOtherwise(const std::string& text, bool utf8);

// Findings for the values of a parsed document that its text's markup
// shows read otherwise (ValuesReadOtherwise of its text), for as long as
// the two readings agree on the elements.
void CheckWrittenValues(const TiXmlDocument& document,
                        const std::vector<ValueReadOtherwise>& values, Report& report);

}  // namespace script_check

#endif
