// How TinyXML 2.6 reads a script's markup, written once: a walk of the text
// that follows TinyXML's parser step by step wherever the parser moves
// through it, without building anything, and tells a visitor what it meets.
// Where TinyXML sees an element, an attribute, a comment, a character or
// an entity, the walk sees the same, so that markup hidden from one cannot
// be seen by the other.
//
// The loader's guard (script_scan.cpp) and the check's markup scan
// (check/markup_scan.cpp) are visitors of this walk. A visitor is a class
// with the members of NoMarkupEvents below (it may derive from it and hide
// what it needs); it is a template argument, so that its calls are inlined
// and a visitor that ignores an event costs nothing for it.
#ifndef XMLTOZTPJ_DRIVER_MARKUP_SCANNER_H
#define XMLTOZTPJ_DRIVER_MARKUP_SCANNER_H

#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <tinyxml.h>

namespace xmltoztpj {

// Whether text starts with an XML declaration as TinyXML tells one:
// "<?xml" in any letter case.
bool StartsXmlDeclaration(std::string_view text);

// The markup TinyXML passes over to a terminator of its own: where it ends
// is looked for after its opening.
struct DelimitedMarkup {
    std::string_view opening;
    std::string_view closing;
};
inline constexpr DelimitedMarkup kComment{"<!--", "-->"};
inline constexpr DelimitedMarkup kCdata{"<![CDATA[", "]]>"};

namespace markup {

enum class Encoding { kUnknown, kUtf8, kLegacy };

// An attribute as the walk read it: its name, and its value between its
// quotes or, unquoted, as written. value is null when no "=" followed the
// name.
struct AttributeSpan {
    const char* name = nullptr;
    const char* nameEnd = nullptr;
    const char* value = nullptr;
    const char* valueEnd = nullptr;
    bool quoted = false;
};

class Reading;

// What the walk tells a visitor, and the two ways it can be asked to read.
// Pointers point into the text walked.
struct NoMarkupEvents {
    // On past markup TinyXML refuses (where TinyXML's parse ends with an
    // error), to read what follows it; otherwise the walk stops there.
    static constexpr bool kReadsOn = false;
    // The text holds its line ends as written (CR, LF or CRLF), not turned
    // into line feeds as TinyXML's LoadFile turns them before it parses.
    static constexpr bool kLineEndsAsWritten = false;

    // A start tag at lt opens an element depth levels deep (the root is 1),
    // read in encoding; false stops the walk.
    bool OpenElement(const char* /*lt*/, int /*depth*/, Encoding /*encoding*/) { return true; }
    void ElementName(const char* /*begin*/, const char* /*end*/) {}
    // An attribute of the element is about to be read; false stops the walk.
    bool AttributeBegins() { return true; }
    // After each attribute that AttributeBegins announced; its name is
    // empty where TinyXML reads none.
    void AttributeRead(const AttributeSpan& /*attribute*/) {}
    // The start tag ends at after with ">" (or, reading on, where the text
    // ends), and the element's content follows.
    void ContentBegins(const char* /*after*/) {}
    // The start tag ends at after with "/>", and so does its element.
    void EmptyElementEnds(const char* /*after*/) {}
    // A node (text, markup or end tag) of an element's content starts at p.
    void ContentNode(const char* /*p*/, int /*depth*/) {}
    // An end tag from lt to after (or, reading on, where the text ends).
    void EndTag(const char* /*lt*/, const char* /*after*/, const Reading& /*reading*/) {}
    // In text or a quoted value: a character reference, where its digits
    // start as TinyXML reads them (back from the ";" to the last "x" or
    // "#"), and the number TinyXML makes of them; an "&" that starts no
    // reference or entity, which TinyXML drops.
    void CharacterReference(const char* /*digits*/, unsigned long /*code*/) {}
    void LoneAmpersand(const char* /*at*/) {}
    // TinyXML would read past the text's terminator: in UTF-8 mode it steps
    // over all the bytes a lead byte announces.
    void Overrun() {}
};

// TinyXML's character classes.
inline bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}
inline bool IsAlpha(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte);
}
inline bool IsAlphaNum(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalnum(byte);
}
inline bool IsNameStart(char c) { return IsAlpha(c) || c == '_'; }
inline bool IsNameChar(char c) {
    return IsAlphaNum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

inline bool StartsWith(const char* text, const char* prefix, bool ignoreCase = false) {
    for (; *prefix; ++text, ++prefix) {
        const int a = static_cast<unsigned char>(*text);
        const int b = static_cast<unsigned char>(*prefix);
        if (a == 0 || (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b)) return false;
    }
    return true;
}

// What TinyXML skips as white space in UTF-8 mode besides white space: the
// byte-order mark and the two non-characters U+FFFE and U+FFFF.
inline bool IsSkippedUtf8Mark(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] == 0xEF &&
           ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)));
}

// The number of bytes TinyXML takes as one character in UTF-8 mode.
inline int Utf8Length(char lead) {
    const unsigned char byte = static_cast<unsigned char>(lead);
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 1;
}

inline int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character classes and the encoding the walk stands in: the steps of
// TinyXML's reading that need no visitor.
class Reading {
public:
    Reading() {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            space_[byte] = IsSpace(c);
            nameStart_[byte] = IsNameStart(c);
            nameChar_[byte] = IsNameChar(c);
        }
        SetEncoding(Encoding::kUnknown);
    }

    Encoding CurrentEncoding() const { return encoding_; }
    bool Space(char c) const { return space_[static_cast<unsigned char>(c)]; }
    bool NameStart(char c) const { return nameStart_[static_cast<unsigned char>(c)]; }
    bool NameChar(char c) const { return nameChar_[static_cast<unsigned char>(c)]; }

    const char* SkipSpace(const char* p) const {
        for (;;) {
            if (encoding_ == Encoding::kUtf8 && IsSkippedUtf8Mark(p))
                p += 3;
            else if (Space(*p))
                ++p;
            else
                return p;
        }
    }

    // Past the name TinyXML reads at p; p itself where it reads none.
    const char* NameEnd(const char* p) const {
        if (!NameStart(*p)) return p;
        while (NameChar(*p)) ++p;
        return p;
    }

protected:
    void SetEncoding(Encoding encoding) {
        encoding_ = encoding;
        for (int byte = 0; byte < 256; ++byte)
            special_[byte] =
                byte == '\0' || byte == '&' ||
                (encoding == Encoding::kUtf8 && Utf8Length(static_cast<char>(byte)) > 1);
    }

    // Steps over the bytes up to end that TinyXML takes as one-byte
    // characters of their own: all but '&', the terminator and, in UTF-8
    // mode, lead bytes. Text is mostly such bytes; this is the fast way
    // through it.
    const char* PlainRun(const char* p, char end) const {
        while (*p != end && !special_[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }

private:
    std::array<bool, 256> space_{};
    std::array<bool, 256> nameStart_{};
    std::array<bool, 256> nameChar_{};
    Encoding encoding_ = Encoding::kUnknown;
    std::array<bool, 256> special_{};  // see PlainRun
};

// The walk. Every step takes the position of a construct and returns the
// position after it, or null where TinyXML stops parsing (an error, or the
// end) and the visitor does not read on.
template <class Visitor>
class Scanner : public Reading {
public:
    explicit Scanner(Visitor& visitor)
        : visitor_(visitor), condensed_(TiXmlBase::IsWhiteSpaceCondensed()) {}

    // Walks text (NUL-terminated) to its end, or to where TinyXML stops.
    void Scan(const char* text) {
        if (StartsWith(text, "\xEF\xBB\xBF")) SetEncoding(Encoding::kUtf8);
        for (const char* p = SkipSpace(text); p && *p;) {
            p = depth_ == 0 ? TopLevelNode(p) : ContentNode(p);
            if (p) p = SkipSpace(p);
        }
    }

private:
    static constexpr bool kReadsOn = Visitor::kReadsOn;

    // Where TinyXML refuses the markup: the walk stops, or reads on from
    // resume.
    static const char* Refused(const char* resume) {
        if constexpr (kReadsOn) return resume;
        return nullptr;
    }

    static const char* End(const char* p) { return p + std::strlen(p); }

    // A node of the document: anything but markup ends the parse.
    const char* TopLevelNode(const char* p) {
        if (*p == '<') return Node(p);
        const char* next = std::strchr(p, '<');
        return Refused(next ? next : End(p));
    }

    // A node in an element's content: text, an end tag, or markup.
    const char* ContentNode(const char* p) {
        visitor_.ContentNode(p, depth_);
        if (*p != '<') return Text(p);
        if (StartsWith(p, "</")) return EndTag(p);
        return Node(p);
    }

    // Most nodes are elements: the second character rules out the other
    // kinds before their prefixes are compared.
    const char* Node(const char* p) {
        if (p[1] == '?' && StartsXmlDeclaration({p, strnlen(p, 5)})) return Declaration(p);
        if (p[1] == '!' && StartsWith(p, kComment.opening.data())) return Delimited(p, kComment);
        if (p[1] == '!' && StartsWith(p, kCdata.opening.data())) return Delimited(p, kCdata);
        if (NameStart(p[1])) return StartTag(p);
        return After(p, std::strchr(p + 1, '>'), 1);  // anything else up to '>'
    }

    static const char* After(const char* p, const char* found, std::size_t length) {
        return found ? found + length : Refused(End(p));
    }

    static const char* Delimited(const char* p, const DelimitedMarkup& markup) {
        return After(p, std::strstr(p + markup.opening.size(), markup.closing.data()),
                     markup.closing.size());
    }

    const char* StartTag(const char* p) {
        if (!visitor_.OpenElement(p, ++depth_, CurrentEncoding())) return nullptr;
        p = SkipSpace(p + 1);
        const char* name = p;
        if (!NameStart(*p) && !kReadsOn) return nullptr;
        while (NameChar(*p)) ++p;
        visitor_.ElementName(name, p);
        while (p && *p) {
            p = SkipSpace(p);
            if (*p == '/') {
                if (p[1] != '>') {
                    p = Refused(p + 1);
                    continue;
                }
                --depth_;
                visitor_.EmptyElementEnds(p + 2);
                return p + 2;
            }
            if (*p == '>') {
                visitor_.ContentBegins(p + 1);
                return p + 1;
            }
            if (!*p) break;
            if (!visitor_.AttributeBegins()) return nullptr;
            AttributeSpan attribute;
            p = Attribute(p, attribute, nullptr);
            visitor_.AttributeRead(attribute);
        }
        if constexpr (kReadsOn) visitor_.ContentBegins(p);  // the text ends in the start tag
        return Refused(p);
    }

    // An end tag that TinyXML accepts holds only its name and white space.
    const char* EndTag(const char* p) {
        --depth_;
        const char* close = std::strchr(p + 2, '>');
        const char* after = close ? close + 1 : End(p);
        if constexpr (kReadsOn) visitor_.EndTag(p, after, *this);
        return close ? after : Refused(after);
    }

    // name = value, the value quoted or not; value receives the value's text.
    const char* Attribute(const char* p, AttributeSpan& attribute, std::string* value) {
        attribute.name = attribute.nameEnd = p;
        if (!NameStart(*p)) return Refused(p + 1);
        while (NameChar(*p)) ++p;
        attribute.nameEnd = p;
        p = SkipSpace(p);
        if (*p != '=') return Refused(p);
        p = SkipSpace(p + 1);
        if (*p == '"' || *p == '\'') return Quoted(p, attribute, value);
        attribute.value = p;
        for (; *p && !Space(*p) && *p != '/' && *p != '>'; ++p) {
            if (*p == '"' || *p == '\'') {
                if constexpr (!kReadsOn) return nullptr;
            }
            if (value) value->push_back(*p);
        }
        attribute.valueEnd = p;
        return p;
    }

    const char* Quoted(const char* p, AttributeSpan& attribute, std::string* value) {
        const char quote = *p++;
        attribute.quoted = true;
        attribute.value = p;
        while (p && *p && *p != quote) {
            const char* run = PlainRun(p, quote);
            if (value) value->append(p, run);
            p = run;
            if (*p && *p != quote) p = Character(p, value);
        }
        attribute.valueEnd = p;
        return p && *p ? p + 1 : Refused(p);
    }

    const char* Text(const char* p) {
        while (p && *p && *p != '<') {
            p = PlainRun(p, '<');
            if (*p && *p != '<') p = condensed_ && Space(*p) ? p + 1 : Character(p, nullptr);
        }
        return p;
    }

    // One character of text or of a quoted value: an entity, or in UTF-8
    // mode all the bytes its first byte announces, which TinyXML steps over
    // without looking at them, past the end of the text if it ends there.
    // A line end counts as the one line feed that TinyXML's LoadFile makes
    // of it.
    const char* Character(const char* p, std::string* value) {
        const int length = CurrentEncoding() == Encoding::kUtf8 ? Utf8Length(*p) : 1;
        if (length == 1) {
            if (*p == '&') return Entity(p, value);
            if (value) value->push_back(*p);
            return p + 1;
        }
        const char* next = p + 1;
        for (int i = 1; i < length; ++i) {
            if (*next == '\0') {
                visitor_.Overrun();
                return Refused(next);
            }
            next += Visitor::kLineEndsAsWritten && next[0] == '\r' && next[1] == '\n' ? 2 : 1;
        }
        if (value) value->append(p, next);
        return next;
    }

    // TinyXML takes "&#" up to the next ';' as a character reference, and
    // checks the digits only back to the last 'x' (or '#') before the ';'.
    // An unknown entity is a lone '&' that adds nothing to the value.
    const char* Entity(const char* p, std::string* value) {
        if (p[1] == '#' && p[2]) {
            const bool hex = p[2] == 'x';
            if (hex && !p[3]) return Refused(p + 1);
            const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
            if (!semicolon) return Refused(p + 1);
            unsigned long code = 0;
            unsigned scale = 1;
            const char* q = semicolon - 1;
            for (; *q != (hex ? 'x' : '#'); --q) {
                const int digit = DigitValue(*q, hex);
                if (digit < 0) return Refused(p + 1);
                code += scale * static_cast<unsigned>(digit);
                scale *= hex ? 16 : 10;
            }
            visitor_.CharacterReference(q + 1, code);
            if (value) value->push_back(static_cast<char>(code));
            return semicolon + 1;
        }
        for (const NamedEntity& entity : kNamedEntities) {
            if (StartsWith(p, entity.text)) {
                if (value) value->push_back(entity.value);
                return p + std::strlen(entity.text);
            }
        }
        visitor_.LoneAmpersand(p);
        return p + 1;
    }

    // "<?xml ...>": TinyXML reads the version, encoding and standalone
    // values as attributes and steps over anything else up to white space
    // or '>'. The first declaration of the document, when it has no
    // byte-order mark, sets the encoding for the rest of it.
    const char* Declaration(const char* p) {
        std::string encodingName;
        AttributeSpan attribute;
        p += 5;
        while (p && *p && *p != '>') {
            p = SkipSpace(p);
            if (StartsWith(p, "version", true) || StartsWith(p, "standalone", true)) {
                p = Attribute(p, attribute, nullptr);
            } else if (StartsWith(p, "encoding", true)) {
                encodingName.clear();
                p = Attribute(p, attribute, &encodingName);
            } else {
                while (*p && *p != '>' && !Space(*p)) ++p;
            }
        }
        if (depth_ == 0 && CurrentEncoding() == Encoding::kUnknown)
            SetEncoding(EncodingNamed(encodingName));
        return p && *p ? p + 1 : Refused(p);
    }

    static Encoding EncodingNamed(const std::string& name) {
        const char* text = name.c_str();  // TinyXML keeps the name as a C string
        return *text == '\0' || StartsWith(text, "UTF-8", true) || StartsWith(text, "UTF8", true)
                   ? Encoding::kUtf8
                   : Encoding::kLegacy;
    }

    struct NamedEntity {
        const char* text;
        char value;
    };
    static constexpr NamedEntity kNamedEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
    };

    Visitor& visitor_;
    const bool condensed_;
    int depth_ = 0;
};

}  // namespace markup

}  // namespace xmltoztpj

#endif
