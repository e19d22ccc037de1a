#include "check/markup_scan.h"

#include <algorithm>
#include <cstring>
#include <tinyxml.h>

#include "driver/markup_scanner.h"
#include "driver/script_scan.h"
#include "printable/printable.h"

namespace script_check {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The line and column of places in the text, counted as far as asked:
// line ends as written (CR, LF or CRLF), columns in characters when the
// text is read as UTF-8 and in bytes otherwise.
class Places {
public:
    Places(const char* text, std::size_t length, bool utf8)
        : at_(text), utf8_(utf8), carriageReturns_(std::memchr(text, '\r', length) != nullptr) {
        if (utf8 && xmltoztpj::markup::StartsWith(text, kByteOrderMark)) at_ += 3;
    }

    // The place of p, at or after the place last asked for.
    Position Of(const char* p) {
        if (carriageReturns_) return Stepped(p);
        while (const void* end = std::memchr(at_, '\n', static_cast<std::size_t>(p - at_))) {
            ++line_;
            column_ = 1;
            at_ = static_cast<const char*>(end) + 1;
        }
        for (; at_ < p; ++at_) column_ += !utf8_ || !IsContinuation(*at_);
        return {line_, column_};
    }

private:
    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

    // Byte by byte, where lone CRs end lines too.
    Position Stepped(const char* p) {
        for (; at_ < p; ++at_) {
            const char c = *at_;
            if (c == '\n' || (c == '\r' && at_[1] != '\n')) {
                ++line_;
                column_ = 1;
            } else if (c != '\r' && !(utf8_ && IsContinuation(c))) {
                ++column_;
            }
        }
        return {line_, column_};
    }

    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    const char* at_;
    const bool utf8_;
    const bool carriageReturns_;  // the text holds one
    int line_ = 1;
    int column_ = 1;
};

// What both of the check's visitors of the markup walk note in an
// element's quoted values: where a reference stands that the parser reads
// otherwise than written (markup's lists). They read on past markup
// TinyXML refuses, in the text with its line ends as written.
class ValueReferences : public xmltoztpj::markup::NoMarkupEvents {
public:
    static constexpr bool kReadsOn = true;
    static constexpr bool kLineEndsAsWritten = true;

    ValueReferences(const std::string& text, Markup& markup)
        : text_(text.c_str()), markup_(markup) {}

    bool AttributeBegins() {
        inValue_ = true;
        return true;
    }

    // A reference to a number above 255, of which the parser keeps the low
    // 8 bits, one byte, where the text is not read as UTF-8; a reference to
    // a control character, or to code 0 (which ends the value).
    void CharacterReference(const char* digits, unsigned long code) {
        if (!inValue_) return;
        if (code > 255) markup_.wideReferences.push_back(Offset(digits));
        if (code < 0x20) markup_.controlReferences.push_back(Offset(digits));
    }
    void LoneAmpersand(const char* at) {
        if (inValue_) markup_.bareAmpersands.push_back(Offset(at));
    }

protected:
    // The attribute announced by AttributeBegins is read: as written.
    WrittenAttribute AttributeEnds(const xmltoztpj::markup::AttributeSpan& read) {
        inValue_ = false;
        WrittenAttribute attribute;
        attribute.name = View(read.name, read.nameEnd);
        if (read.value) attribute.text = View(read.value, read.valueEnd);
        attribute.quoted = read.quoted || !read.value;
        return attribute;
    }

    std::size_t Offset(const char* p) const { return static_cast<std::size_t>(p - text_); }
    std::string_view View(const char* begin, const char* end) const {
        return {begin, static_cast<std::size_t>(end - begin)};
    }

    const char* const text_;
    Markup& markup_;

private:
    bool inValue_ = false;  // an attribute of an element is being read
};

// The visitor of ScanMarkup: keeps each element's start tag as written
// with its place, and names the element the parser's errors leave open.
class WrittenMarkup : public ValueReferences {
public:
    WrittenMarkup(const std::string& text, Markup& markup)
        : ValueReferences(text, markup), places_(text_, text.size(), markup.utf8) {}

    bool OpenElement(const char* lt, int /*depth*/, xmltoztpj::markup::Encoding /*encoding*/) {
        WrittenElement element;
        element.start = Offset(lt);
        element.at = places_.Of(lt);
        element.parent = open_.empty() ? kNoElement : open_.back();
        markup_.elements.push_back(std::move(element));
        return true;
    }
    void ElementName(const char* begin, const char* end) { Current().name = View(begin, end); }

    void AttributeRead(const xmltoztpj::markup::AttributeSpan& read) {
        const WrittenAttribute attribute = AttributeEnds(read);
        if (!attribute.name.empty()) Current().attributes.push_back(attribute);
    }

    void ContentBegins(const char* after) {
        Current().tagEnd = Offset(after);
        open_.push_back(markup_.elements.size() - 1);
    }
    void EmptyElementEnds(const char* after) { Current().tagEnd = Current().end = Offset(after); }

    // TinyXML ends an element at "</", its name, white space and ">".
    void EndTag(const char* lt, const char* after, const xmltoztpj::markup::Reading& reading) {
        if (open_.empty()) return;
        WrittenElement& element = markup_.elements[open_.back()];
        open_.pop_back();
        element.end = Offset(after);
        const char* name = lt + 2;
        const char* nameEnd = reading.NameEnd(name);
        if (markup_.unclosed ||
            (View(name, nameEnd) == element.name && *reading.SkipSpace(nameEnd) == '>'))
            return;
        markup_.unclosed = element;
        markup_.endTagInstead = *reading.SkipSpace(nameEnd) == '>' && name != nameEnd
                                    ? "</" + std::string(name, nameEnd) + ">"
                                    : std::string(lt, after);
        markup_.endTagLine = places_.Of(lt).line;
    }

    void Finish() {
        if (!markup_.unclosed && !open_.empty()) markup_.unclosed = markup_.elements[open_.back()];
    }

private:
    WrittenElement& Current() { return markup_.elements.back(); }

    Places places_;
    std::vector<std::size_t> open_;  // indices of the elements not closed yet
};

// Whether one of the sorted offsets falls in the part of text.
bool AnyWithin(const std::vector<std::size_t>& offsets, std::string_view text,
               std::string_view part) {
    const auto from = static_cast<std::size_t>(part.data() - text.data());
    const auto at = std::lower_bound(offsets.begin(), offsets.end(), from);
    return at != offsets.end() && *at < from + part.size();
}

// part of markup's text with each "&" that starts no reference written "&amp;".
std::string BareAmpersandsEscaped(const Markup& markup, std::string_view part) {
    std::string escaped;
    for (const char& c : part)
        escaped += AnyWithin(markup.bareAmpersands, markup.text, {&c, 1}) ? std::string("&amp;")
                                                                          : std::string(1, c);
    return escaped;
}

// How the markup shows that the parser reads a value otherwise than
// written, where it does.
std::optional<ValueReadOtherwise::Reading> ReadingOf(const WrittenAttribute& written,
                                                     const Markup& markup) {
    using Reading = ValueReadOtherwise::Reading;
    if (!written.quoted) return Reading::kUnquoted;
    if (AnyWithin(markup.bareAmpersands, markup.text, written.text)) return Reading::kBareAmpersand;
    if (!markup.utf8 && AnyWithin(markup.wideReferences, markup.text, written.text))
        return Reading::kByteReference;
    if (AnyWithin(markup.controlReferences, markup.text, written.text))
        return Reading::kControlReference;
    return std::nullopt;
}

void CheckWrittenAttribute(const TiXmlAttribute& parsed, const ValueReadOtherwise& value,
                           Report& report) {
    using Reading = ValueReadOtherwise::Reading;
    const std::string subject = Quoted(value.name) + " = " + Quoted(value.text);
    switch (value.reading) {
        case Reading::kUnquoted:
            report
                .Warn(PositionOf(parsed), "unquoted-value",
                      "the value of " + Quoted(value.name) + " is not in quotes: it is read as " +
                          Quoted(parsed.Value()) + "; write " + value.name + "=\"" + value.text +
                          "\"")
                .fix = Fix{Fix::Part::kValue, Quoted(value.text)};
            break;
        case Reading::kBareAmpersand:
            report
                .Warn(PositionOf(parsed), "bare-ampersand",
                      subject + " is read as " + Quoted(parsed.Value()) +
                          ": an \"&\" that starts no \"&amp;\", \"&lt;\", \"&gt;\", \"&quot;\", "
                          "\"&apos;\" or \"&#...;\" is dropped; write \"&amp;\" for \"&\"")
                .fix = Fix{Fix::Part::kValue, value.escaped};
            break;
        case Reading::kByteReference:
            report.Warn(
                PositionOf(parsed), "byte-character-reference",
                subject + " is read as " + Quoted(parsed.Value()) +
                    ": in a script that is not UTF-8, a \"&#...;\" above 255 keeps only its "
                    "low 8 bits; write the character itself, or declare "
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> and save the script as UTF-8");
            break;
        case Reading::kControlReference:
            report.Warn(PositionOf(parsed), "control-character-reference",
                        subject + " is read as " + QuotedPrintable(parsed.Value()) +
                            (std::strlen(parsed.Value()) < parsed.ValueStr().size()
                                 ? ": a \"&#...;\" read as code 0 (as one with no digits after "
                                   "its last \"#\" or \"x\" is) ends the value there"
                                 : ": a \"&#...;\" below 32 puts a control character in it") +
                            "; write the character itself or remove the reference");
            break;
    }
}

const TiXmlAttribute* NthAttribute(const TiXmlElement& element, std::size_t n) {
    const TiXmlAttribute* attribute = element.FirstAttribute();
    while (attribute && n-- > 0) attribute = attribute->Next();
    return attribute;
}

// The element after element in the order start tags are written (the
// document's first after null), found without recursing: the script may
// nest as deep as the loader allows.
const TiXmlElement* NextElement(const TiXmlDocument& document, const TiXmlElement* element) {
    const TiXmlNode* node = &document;
    if (element) node = element;
    do {
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node != &document && !node->NextSibling()) node = node->Parent();
        node = node == &document ? nullptr : node->NextSibling();
    } while (node && !node->ToElement());
    return node ? node->ToElement() : nullptr;
}

// The visitor of ValuesReadOtherwise: keeps, of the markup, the values the
// parser reads otherwise, and the references of the value being read (in
// markup's lists).
class OtherwiseRead : public ValueReferences {
public:
    OtherwiseRead(const std::string& text, Markup& markup, std::vector<ValueReadOtherwise>& found)
        : ValueReferences(text, markup), found_(found) {}

    bool OpenElement(const char* /*lt*/, int /*depth*/, xmltoztpj::markup::Encoding /*encoding*/) {
        ++elements_;
        attributes_ = 0;
        return true;
    }
    void ElementName(const char* begin, const char* end) { elementName_ = View(begin, end); }

    bool AttributeBegins() {
        markup_.bareAmpersands.clear();
        markup_.wideReferences.clear();
        markup_.controlReferences.clear();
        return ValueReferences::AttributeBegins();
    }
    void AttributeRead(const xmltoztpj::markup::AttributeSpan& read) {
        const WrittenAttribute written = AttributeEnds(read);
        if (written.name.empty()) return;
        const std::size_t attribute = attributes_++;
        const std::optional<ValueReadOtherwise::Reading> reading = ReadingOf(written, markup_);
        if (!reading) return;
        found_.push_back({*reading, elements_ - 1, attribute, std::string(elementName_),
                          std::string(written.name), std::string(written.text),
                          *reading == ValueReadOtherwise::Reading::kBareAmpersand
                              ? BareAmpersandsEscaped(markup_, written.text)
                              : std::string()});
    }

private:
    std::vector<ValueReadOtherwise>& found_;
    std::size_t elements_ = 0;    // the start tags read
    std::size_t attributes_ = 0;  // the named attributes of the last one read
    std::string_view elementName_;
};

}  // namespace

bool ReadAsUtf8(const std::string& text) { return xmltoztpj::ReadsRootAsUtf8(text.c_str()); }

Markup ScanMarkup(const std::string& text, bool utf8) {
    Markup markup;
    markup.utf8 = utf8;
    markup.text = text;
    WrittenMarkup written(text, markup);
    xmltoztpj::markup::Scanner<WrittenMarkup>(written).Scan(text.c_str());
    // The parser's text ends at a NUL: an element still open there is not
    // named as unclosed, for the script's own text goes on.
    if (std::strlen(text.c_str()) == text.size()) written.Finish();
    return markup;
}

std::vector<const TiXmlElement*> ElementsOf(const TiXmlDocument& document) {
    std::vector<const TiXmlElement*> elements;
    for (const TiXmlElement* element = NextElement(document, nullptr); element;
         element = NextElement(document, element))
        elements.push_back(element);
    return elements;
}

std::pair<std::string, std::string> DuplicateAttribute(const Markup& markup) {
    for (const WrittenElement& element : markup.elements)
        for (std::size_t i = 0; i < element.attributes.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (element.attributes[i].name == element.attributes[j].name)
                    return {std::string(element.attributes[i].name), std::string(element.name)};
    return {};
}

std::vector<ValueReadOtherwise> ValuesReadOtherwise(const std::string& text, bool utf8) {
    Markup current;  // the references of the value being read
    current.utf8 = utf8;
    current.text = text;
    std::vector<ValueReadOtherwise> found;
    OtherwiseRead values(text, current, found);
    xmltoztpj::markup::Scanner<OtherwiseRead>(values).Scan(text.c_str());
    found.shrink_to_fit();  // held while the script is loaded
    return found;
}

void CheckWrittenValues(const TiXmlDocument& document,
                        const std::vector<ValueReadOtherwise>& values, Report& report) {
    const TiXmlElement* parsed = nullptr;
    std::size_t read = 0;            // the parsed elements read up to parsed
    std::size_t apart = kNoElement;  // an element whose attributes the readings tell apart
    for (const ValueReadOtherwise& value : values) {
        for (; read <= value.element; ++read)
            if (!(parsed = NextElement(document, parsed))) return;
        // Read side by side only while both readings agree on the elements,
        // and on an element's attributes up to the first they do not.
        if (parsed->ValueStr() != value.elementName) return;
        if (apart == value.element) continue;
        const TiXmlAttribute* attribute = NthAttribute(*parsed, value.attribute);
        if (!attribute || attribute->NameTStr() != value.name) {
            apart = value.element;
            continue;
        }
        CheckWrittenAttribute(*attribute, value, report);
    }
}

}  // namespace script_check
