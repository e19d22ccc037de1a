// The scan follows TinyXML 2.6's parser step by step wherever the parser
// moves through the text, without building anything: where TinyXML sees an
// element, a comment, a character or an entity, the scan sees the same, so
// that markup hidden from one cannot be seen by the other. Where TinyXML
// reports an error it stops, and so does the scan; errors that do not move
// the parser (a wrong end tag name, a repeated attribute) are not looked for.
#include "driver/script_scan.h"

#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <tinyxml.h>

namespace xmltoztpj {

namespace {

enum class Encoding { kUnknown, kUtf8, kLegacy };

// TinyXML's character classes.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}
bool IsAlpha(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte);
}
bool IsAlphaNum(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalnum(byte);
}
bool IsNameStart(char c) { return IsAlpha(c) || c == '_'; }
bool IsNameChar(char c) { return IsAlphaNum(c) || c == '_' || c == '-' || c == '.' || c == ':'; }

// The classes above as tables, filled once per scan: the scan asks about
// every byte of markup, and the C library's functions cost a call each.
class CharacterClasses {
public:
    CharacterClasses() {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            space_[byte] = IsSpace(c);
            nameStart_[byte] = IsNameStart(c);
            nameChar_[byte] = IsNameChar(c);
        }
    }

    bool Space(char c) const { return space_[static_cast<unsigned char>(c)]; }
    bool NameStart(char c) const { return nameStart_[static_cast<unsigned char>(c)]; }
    bool NameChar(char c) const { return nameChar_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> space_{};
    std::array<bool, 256> nameStart_{};
    std::array<bool, 256> nameChar_{};
};

bool StartsWith(const char* text, const char* prefix, bool ignoreCase = false) {
    for (; *prefix; ++text, ++prefix) {
        const int a = static_cast<unsigned char>(*text);
        const int b = static_cast<unsigned char>(*prefix);
        if (a == 0 || (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b)) return false;
    }
    return true;
}

// What TinyXML skips as white space in UTF-8 mode besides white space: the
// byte-order mark and the two non-characters U+FFFE and U+FFFF.
bool IsSkippedUtf8Mark(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] == 0xEF &&
           ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)));
}

// The number of bytes TinyXML takes as one character in UTF-8 mode.
int Utf8Length(char lead) {
    const unsigned char byte = static_cast<unsigned char>(lead);
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 1;
}

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view kDeclarationStart = "<?xml";

struct NamedEntity {
    const char* text;
    char value;
};
constexpr NamedEntity kNamedEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

// Every step takes the position of a construct and returns the position
// after it, or null where TinyXML stops parsing (an error, or the end).
class Scanner {
public:
    explicit Scanner(const ScriptLimits& limits)
        : limits_(limits), condensed_(TiXmlBase::IsWhiteSpaceCondensed()) {
        SetEncoding(Encoding::kUnknown);
    }

    ScriptScan Run(const char* text) {
        ScanText(text);
        return result_;
    }

    bool RootInUtf8(const char* text) {
        stopAtRoot_ = true;
        ScanText(text);
        return encoding_ == Encoding::kUtf8;
    }

private:
    void ScanText(const char* text) {
        text_ = text;
        if (StartsWith(text, "\xEF\xBB\xBF")) SetEncoding(Encoding::kUtf8);
        for (const char* p = SkipSpace(text); p && *p;) {
            p = depth_ == 0 ? TopLevelNode(p) : ContentNode(p);
            if (p) p = SkipSpace(p);
        }
    }

    const char* SkipSpace(const char* p) const {
        for (;;) {
            if (encoding_ == Encoding::kUtf8 && IsSkippedUtf8Mark(p))
                p += 3;
            else if (classes_.Space(*p))
                ++p;
            else
                return p;
        }
    }

    // A node of the document: anything but markup ends the parse.
    const char* TopLevelNode(const char* p) { return *p == '<' ? Node(p) : nullptr; }

    // A node in an element's content: text, an end tag, or markup.
    const char* ContentNode(const char* p) {
        if (content_ && depth_ == 2) NoteContentNode(p);
        if (*p != '<') return Text(p);
        if (StartsWith(p, "</")) return EndTag(p);
        return Node(p);
    }

    // Most nodes are elements: the second character rules out the other
    // kinds before their prefixes are compared.
    const char* Node(const char* p) {
        if (p[1] == '?' && StartsXmlDeclaration({p, strnlen(p, kDeclarationStart.size())}))
            return Declaration(p);
        if (p[1] == '!' && StartsWith(p, kComment.opening.data())) return Delimited(p, kComment);
        if (p[1] == '!' && StartsWith(p, kCdata.opening.data())) return Delimited(p, kCdata);
        if (classes_.NameStart(p[1])) return StartTag(p);
        return After(std::strchr(p + 1, '>'), 1);  // anything else up to '>'
    }

    static const char* After(const char* found, std::size_t length) {
        return found ? found + length : nullptr;
    }

    static const char* Delimited(const char* p, const DelimitedMarkup& markup) {
        return After(std::strstr(p + markup.opening.size(), markup.closing.data()),
                     markup.closing.size());
    }

    const char* StartTag(const char* p) {
        if (++depth_ > result_.depth) result_.depth = depth_;
        if (depth_ > limits_.depth) return nullptr;
        if (depth_ == 1 && ++rootElements_ == 1) {
            result_.utf8 = encoding_ == Encoding::kUtf8;
            if (stopAtRoot_) return nullptr;
        }
        const bool rootChild = depth_ == 2 && rootElements_ == 1;
        const std::size_t element = rootChild ? rootChildElements_++ : 0;
        p = SkipSpace(p + 1);
        if (!classes_.NameStart(*p)) return nullptr;
        while (classes_.NameChar(*p)) ++p;
        int attributes = 0;
        while (p && *p) {
            p = SkipSpace(p);
            if (*p == '/') {
                if (p[1] != '>') return nullptr;
                --depth_;
                return p + 2;
            }
            if (*p == '>') {  // the content follows
                if (rootChild) content_ = MarkupContent{element, Offset(p + 1), 0, {}};
                return p + 1;
            }
            if (!*p) break;
            if (++attributes > result_.attributes) result_.attributes = attributes;
            if (attributes > limits_.attributes) return nullptr;
            p = Attribute(p, nullptr);
        }
        return nullptr;
    }

    std::size_t Offset(const char* p) const { return static_cast<std::size_t>(p - text_); }

    // Where the nodes of a root element's child start, and where its end tag
    // does; text among them means the content is not markup only.
    void NoteContentNode(const char* p) {
        if (*p != '<') {
            content_.reset();
        } else if (StartsWith(p, "</")) {
            content_->end = Offset(p);
            if (!content_->nodes.empty()) result_.markupContents.push_back(std::move(*content_));
            content_.reset();
        } else {
            content_->nodes.push_back(Offset(p));
        }
    }

    // An end tag that TinyXML accepts holds only its name and white space.
    const char* EndTag(const char* p) {
        --depth_;
        return After(std::strchr(p + 2, '>'), 1);
    }

    // name = value, the value quoted or not; value receives the value's text.
    const char* Attribute(const char* p, std::string* value) {
        if (!classes_.NameStart(*p)) return nullptr;
        while (classes_.NameChar(*p)) ++p;
        p = SkipSpace(p);
        if (*p != '=') return nullptr;
        p = SkipSpace(p + 1);
        if (*p == '"' || *p == '\'') return Quoted(p, value);
        for (; *p && !classes_.Space(*p) && *p != '/' && *p != '>'; ++p) {
            if (*p == '"' || *p == '\'') return nullptr;
            if (value) value->push_back(*p);
        }
        return p;
    }

    const char* Quoted(const char* p, std::string* value) {
        const char quote = *p++;
        while (p && *p && *p != quote) {
            const char* run = PlainRun(p, quote);
            if (value) value->append(p, run);
            p = run;
            if (*p && *p != quote) p = Character(p, value);
        }
        return p && *p ? p + 1 : nullptr;
    }

    const char* Text(const char* p) {
        while (p && *p && *p != '<') {
            p = PlainRun(p, '<');
            if (*p && *p != '<')
                p = condensed_ && classes_.Space(*p) ? p + 1 : Character(p, nullptr);
        }
        return p;
    }

    // Steps over the bytes up to end that Character takes as one-byte
    // characters of their own: all but '&', the terminator and, in UTF-8
    // mode, lead bytes. Text is mostly such bytes; this is the fast way
    // through it.
    const char* PlainRun(const char* p, char end) const {
        while (*p != end && !special_[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }

    void SetEncoding(Encoding encoding) {
        encoding_ = encoding;
        for (int byte = 0; byte < 256; ++byte)
            special_[byte] =
                byte == '\0' || byte == '&' ||
                (encoding == Encoding::kUtf8 && Utf8Length(static_cast<char>(byte)) > 1);
    }

    // One character of text or of a quoted value: an entity, or in UTF-8
    // mode all the bytes its first byte announces, which TinyXML steps over
    // without looking at them, past the end of the text if it ends there.
    const char* Character(const char* p, std::string* value) {
        const int length = encoding_ == Encoding::kUtf8 ? Utf8Length(*p) : 1;
        if (length == 1) {
            if (*p == '&') return Entity(p, value);
            if (value) value->push_back(*p);
            return p + 1;
        }
        for (int i = 1; i < length; ++i) {
            if (p[i] == '\0') {
                result_.overrun = true;
                return nullptr;
            }
        }
        if (value) value->append(p, static_cast<std::size_t>(length));
        return p + length;
    }

    // TinyXML takes "&#" up to the next ';' as a character reference, and
    // checks the digits only back to the last 'x' (or '#') before the ';'.
    // An unknown entity is a lone '&' that adds nothing to the value.
    const char* Entity(const char* p, std::string* value) {
        if (p[1] == '#' && p[2]) {
            const bool hex = p[2] == 'x';
            if (hex && !p[3]) return nullptr;
            const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
            if (!semicolon) return nullptr;
            unsigned long code = 0;
            unsigned scale = 1;
            for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q) {
                const int digit = DigitValue(*q, hex);
                if (digit < 0) return nullptr;
                code += scale * static_cast<unsigned>(digit);
                scale *= hex ? 16 : 10;
            }
            if (value) value->push_back(static_cast<char>(code));
            return semicolon + 1;
        }
        for (const NamedEntity& entity : kNamedEntities) {
            if (StartsWith(p, entity.text)) {
                if (value) value->push_back(entity.value);
                return p + std::strlen(entity.text);
            }
        }
        return p + 1;
    }

    // "<?xml ...>": TinyXML reads the version, encoding and standalone
    // values as attributes and steps over anything else up to white space
    // or '>'. The first declaration of the document, when it has no
    // byte-order mark, sets the encoding for the rest of it.
    const char* Declaration(const char* p) {
        std::string encodingName;
        p += 5;
        while (p && *p && *p != '>') {
            p = SkipSpace(p);
            if (StartsWith(p, "version", true) || StartsWith(p, "standalone", true)) {
                p = Attribute(p, nullptr);
            } else if (StartsWith(p, "encoding", true)) {
                encodingName.clear();
                p = Attribute(p, &encodingName);
            } else {
                while (*p && *p != '>' && !classes_.Space(*p)) ++p;
            }
        }
        if (depth_ == 0 && encoding_ == Encoding::kUnknown)
            SetEncoding(EncodingNamed(encodingName));
        return p && *p ? p + 1 : nullptr;
    }

    static Encoding EncodingNamed(const std::string& name) {
        const char* text = name.c_str();  // TinyXML keeps the name as a C string
        return *text == '\0' || StartsWith(text, "UTF-8", true) || StartsWith(text, "UTF8", true)
                   ? Encoding::kUtf8
                   : Encoding::kLegacy;
    }

    const ScriptLimits limits_;
    const bool condensed_;
    bool stopAtRoot_ = false;  // the scan is asked for the root element's encoding only
    const CharacterClasses classes_;
    Encoding encoding_ = Encoding::kUnknown;
    std::array<bool, 256> special_{};  // see PlainRun
    int depth_ = 0;
    const char* text_ = nullptr;
    int rootElements_ = 0;
    std::size_t rootChildElements_ = 0;
    std::optional<MarkupContent>
        content_;  // the root element's child being read, while markup only
    ScriptScan result_;
};

}  // namespace

bool StartsXmlDeclaration(std::string_view text) {
    if (text.size() < kDeclarationStart.size()) return false;
    for (std::size_t i = 0; i < kDeclarationStart.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kDeclarationStart[i]) return false;
    return true;
}

ScriptScan ScanScript(const char* text, const ScriptLimits& limits) {
    return Scanner(limits).Run(text);
}

bool ReadsRootAsUtf8(const char* text) { return Scanner(ScriptLimits()).RootInUtf8(text); }

}  // namespace xmltoztpj
