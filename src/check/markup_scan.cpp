#include "check/markup_scan.h"

#include <algorithm>
#include <cctype>
#include <tinyxml.h>

#include "driver/script_scan.h"

namespace script_check {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool StartsName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool InName(char c) { return !IsBlank(c) && c != '=' && c != '/' && c != '>' && c != '<'; }

// Walks the text, keeping the line and column of where it stands.
class Cursor {
public:
    Cursor(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek(std::size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }
    bool LooksAt(std::string_view what) const { return text_.substr(at_, what.size()) == what; }
    Position Where() const { return {line_, column_}; }
    std::size_t Offset() const { return at_; }
    std::string_view Rest() const { return text_.substr(at_); }

    void Advance() {
        const char c = text_[at_++];
        if (c == '\n' || (c == '\r' && Peek() != '\n')) {
            ++line_;
            column_ = 1;
        } else if (c != '\r' && !(utf8_ && (static_cast<unsigned char>(c) & 0xC0) == 0x80)) {
            ++column_;
        }
    }
    void Skip(std::size_t count) {
        while (count-- > 0 && !AtEnd()) Advance();
    }
    // Moves past the next end, or to the text's end.
    void SkipPast(std::string_view end) {
        while (!AtEnd() && !LooksAt(end)) Advance();
        Skip(end.size());
    }
    // Moves past markup that ends at a terminator of its own, looked for
    // after its opening, or to the text's end.
    void SkipDelimited(const xmltoztpj::DelimitedMarkup& markup) {
        Skip(markup.opening.size());
        SkipPast(markup.closing);
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek())) Advance();
    }
    std::string_view Name() {
        return Span([this] { return InName(Peek()); });
    }
    // The text from here on while more holds, passed over.
    template <typename More>
    std::string_view Span(More more) {
        const std::size_t from = at_;
        while (!AtEnd() && more()) Advance();
        return text_.substr(from, at_ - from);
    }

private:
    std::string_view text_;
    bool utf8_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

WrittenAttribute ReadAttribute(Cursor& cursor) {
    WrittenAttribute attribute;
    attribute.name = cursor.Name();
    cursor.SkipBlanks();
    if (cursor.Peek() != '=') return attribute;
    cursor.Advance();
    cursor.SkipBlanks();
    const char quote = cursor.Peek();
    if (quote == '"' || quote == '\'') {
        cursor.Advance();
        attribute.text = cursor.Span([&] { return cursor.Peek() != quote; });
        cursor.Advance();
        return attribute;
    }
    attribute.quoted = false;
    attribute.text = cursor.Span([&] {
        const char c = cursor.Peek();
        return !IsBlank(c) && c != '/' && c != '>';
    });
    return attribute;
}

// Reads a start tag from its "<"; true when it closes itself.
bool ReadStartTag(Cursor& cursor, WrittenElement& element) {
    element.at = cursor.Where();
    cursor.Advance();
    element.name = cursor.Name();
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.AtEnd()) return false;
        if (cursor.LooksAt("/>")) {
            cursor.Skip(2);
            return true;
        }
        if (cursor.Peek() == '>') {
            cursor.Advance();
            return false;
        }
        const std::size_t before = element.attributes.size();
        if (InName(cursor.Peek())) element.attributes.push_back(ReadAttribute(cursor));
        if (element.attributes.size() == before) cursor.Advance();  // markup the parser refuses
    }
}

// The length of the entity or character reference at the start of text, or
// 0 when the "&" there starts none the parser knows.
std::size_t ReferenceLength(std::string_view text) {
    for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        if (text.substr(0, entity.size()) == entity) return entity.size();
    if (text.substr(0, 2) != "&#") return 0;
    const bool hex = text.size() > 2 && text[2] == 'x';
    std::size_t at = hex ? 3 : 2;
    const std::size_t digits = at;
    while (at < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[at]))
                                    : std::isdigit(static_cast<unsigned char>(text[at]))))
        ++at;
    return at > digits && at < text.size() && text[at] == ';' ? at + 1 : 0;
}

// Whether text holds a character reference to a number above 255, of
// which the parser keeps the low 8 bits, one byte, where the text is not
// read as UTF-8.
bool HasWideCharacterReference(std::string_view text) {
    for (std::size_t at = text.find("&#"); at != std::string_view::npos;
         at = text.find("&#", at + 1)) {
        const std::size_t length = ReferenceLength(text.substr(at));
        if (length == 0) continue;
        const bool hex = text[at + 2] == 'x';
        const std::string digits(text.substr(at + (hex ? 3 : 2), length - (hex ? 4 : 3)));
        if (digits.size() > 8 || std::stoul(digits, nullptr, hex ? 16 : 10) > 255) return true;
    }
    return false;
}

// text with each "&" that starts no reference written "&amp;".
std::string BareAmpersandsEscaped(std::string_view text) {
    std::string escaped;
    for (std::size_t at = 0; at < text.size(); ++at)
        escaped += text[at] == '&' && ReferenceLength(text.substr(at)) == 0
                       ? std::string("&amp;")
                       : std::string(1, text[at]);
    return escaped;
}

bool HasBareAmpersand(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
        if (ReferenceLength(text.substr(at)) == 0) return true;
    return false;
}

// The document's elements in the order their start tags are written, found
// without recursing: the script may nest as deep as the loader allows.
std::vector<const TiXmlElement*> ElementsOf(const TiXmlDocument& document) {
    std::vector<const TiXmlElement*> elements;
    const TiXmlNode* node = document.FirstChild();
    while (node) {
        if (const TiXmlElement* element = node->ToElement()) elements.push_back(element);
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node != &document && !node->NextSibling()) node = node->Parent();
        node = node == &document ? nullptr : node->NextSibling();
    }
    return elements;
}

const TiXmlAttribute* NthAttribute(const TiXmlElement& element, std::size_t n) {
    const TiXmlAttribute* attribute = element.FirstAttribute();
    while (attribute && n-- > 0) attribute = attribute->Next();
    return attribute;
}

void CheckWrittenAttribute(const TiXmlAttribute& parsed, const WrittenAttribute& written, bool utf8,
                           Report& report) {
    const std::string subject = Quoted(written.name) + " = " + Quoted(written.text);
    if (!written.quoted)
        report
            .Warn(PositionOf(parsed), "unquoted-value",
                  "the value of " + Quoted(written.name) + " is not in quotes: it is read as " +
                      Quoted(parsed.Value()) + "; write " + std::string(written.name) + "=\"" +
                      std::string(written.text) + "\"")
            .fix = Fix{Fix::Part::kValue, Quoted(written.text)};
    else if (HasBareAmpersand(written.text))
        report
            .Warn(PositionOf(parsed), "bare-ampersand",
                  subject + " is read as " + Quoted(parsed.Value()) +
                      ": an \"&\" that starts no \"&amp;\", \"&lt;\", \"&gt;\", \"&quot;\", "
                      "\"&apos;\" or \"&#...;\" is dropped; write \"&amp;\" for \"&\"")
            .fix = Fix{Fix::Part::kValue, BareAmpersandsEscaped(written.text)};
    else if (!utf8 && HasWideCharacterReference(written.text))
        report.Warn(PositionOf(parsed), "byte-character-reference",
                    subject + " is read as " + Quoted(parsed.Value()) +
                        ": in a script that is not UTF-8, a \"&#...;\" above 255 keeps only its "
                        "low 8 bits; write the character itself, or declare "
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> and save the script as UTF-8");
}

}  // namespace

bool ReadAsUtf8(const std::string& text) { return xmltoztpj::ReadsRootAsUtf8(text.c_str()); }

Markup ScanMarkup(std::string_view text, bool utf8) {
    Markup markup;
    markup.utf8 = utf8;
    std::size_t skipped = 0;  // before the text the cursor walks
    if (utf8 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
        skipped = kByteOrderMark.size();
    }
    Cursor cursor(text, utf8);
    std::vector<std::size_t> open;  // indices of the elements not closed yet
    while (!cursor.AtEnd()) {
        if (cursor.Peek() != '<') {
            cursor.Advance();
        } else if (cursor.LooksAt(xmltoztpj::kComment.opening)) {
            cursor.SkipDelimited(xmltoztpj::kComment);
        } else if (cursor.LooksAt(xmltoztpj::kCdata.opening)) {
            cursor.SkipDelimited(xmltoztpj::kCdata);
        } else if (xmltoztpj::StartsXmlDeclaration(cursor.Rest())) {
            cursor.SkipPast("?>");
        } else if (cursor.LooksAt("</")) {
            const int line = cursor.Where().line;
            cursor.Skip(2);
            const std::string_view name = cursor.Name();
            cursor.SkipPast(">");
            if (open.empty()) continue;
            WrittenElement& element = markup.elements[open.back()];
            if (element.name != name && !markup.unclosed) {
                markup.unclosed = element;
                markup.endTagInstead = "</" + std::string(name) + ">";
                markup.endTagLine = line;
            }
            element.end = skipped + cursor.Offset();
            open.pop_back();
        } else if (StartsName(cursor.Peek(1))) {
            WrittenElement element;
            element.start = skipped + cursor.Offset();
            element.parent = open.empty() ? kNoElement : open.back();
            const bool closed = ReadStartTag(cursor, element);
            element.tagEnd = skipped + cursor.Offset();
            if (closed) element.end = element.tagEnd;
            markup.elements.push_back(std::move(element));
            if (!closed) open.push_back(markup.elements.size() - 1);
        } else {
            cursor.SkipPast(">");  // "<!DOCTYPE", other "<?", markup the parser keeps as unknown
        }
    }
    if (!markup.unclosed && !open.empty()) markup.unclosed = markup.elements[open.back()];
    return markup;
}

std::pair<std::string, std::string> DuplicateAttribute(const Markup& markup) {
    for (const WrittenElement& element : markup.elements)
        for (std::size_t i = 0; i < element.attributes.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (element.attributes[i].name == element.attributes[j].name)
                    return {std::string(element.attributes[i].name), std::string(element.name)};
    return {};
}

void CheckWrittenValues(const TiXmlDocument& document, const Markup& markup, Report& report) {
    const std::vector<const TiXmlElement*> parsed = ElementsOf(document);
    // Read side by side only while both readings agree on the elements.
    for (std::size_t e = 0; e < std::min(parsed.size(), markup.elements.size()); ++e) {
        const WrittenElement& written = markup.elements[e];
        if (parsed[e]->ValueStr() != written.name) return;
        for (std::size_t a = 0; a < written.attributes.size(); ++a) {
            const TiXmlAttribute* attribute = NthAttribute(*parsed[e], a);
            if (!attribute || attribute->NameTStr() != written.attributes[a].name) break;
            CheckWrittenAttribute(*attribute, written.attributes[a], markup.utf8, report);
        }
    }
}

}  // namespace script_check
