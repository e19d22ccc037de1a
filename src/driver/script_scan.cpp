// The guard is a visitor of the markup walk (markup_scanner.h), which
// follows TinyXML's parser and stops where it stops; errors that do not
// move the parser (a wrong end tag name, a repeated attribute) are not
// looked for.
#include "driver/script_scan.h"

#include <optional>
#include <utility>

namespace xmltoztpj {

namespace {

// Counts the depth and the attributes, and notes the markup contents of the
// root element's children.
class Guard : public markup::NoMarkupEvents {
public:
    Guard(const char* text, const ScriptLimits& limits) : text_(text), limits_(limits) {}

    bool OpenElement(const char* /*lt*/, int depth, markup::Encoding encoding) {
        if (depth > result_.depth) result_.depth = depth;
        if (depth > limits_.depth) return false;
        if (depth == 1 && ++rootElements_ == 1) result_.utf8 = encoding == markup::Encoding::kUtf8;
        rootChild_ = depth == 2 && rootElements_ == 1;
        element_ = rootChild_ ? rootChildElements_++ : 0;
        attributes_ = 0;
        return true;
    }

    bool AttributeBegins() {
        if (++attributes_ > result_.attributes) result_.attributes = attributes_;
        return attributes_ <= limits_.attributes;
    }

    void ContentBegins(const char* after) {
        if (rootChild_) content_ = MarkupContent{element_, Offset(after), 0, {}};
    }

    // Where the nodes of a root element's child start, and where its end tag
    // does; text among them means the content is not markup only.
    void ContentNode(const char* p, int depth) {
        if (!content_ || depth != 2) return;
        if (*p != '<') {
            content_.reset();
        } else if (p[1] == '/') {
            content_->end = Offset(p);
            if (!content_->nodes.empty()) result_.markupContents.push_back(std::move(*content_));
            content_.reset();
        } else {
            content_->nodes.push_back(Offset(p));
        }
    }

    void Overrun() { result_.overrun = true; }

    ScriptScan Result() && { return std::move(result_); }

private:
    std::size_t Offset(const char* p) const { return static_cast<std::size_t>(p - text_); }

    const char* const text_;
    const ScriptLimits limits_;
    int attributes_ = 0;  // of the element being read
    int rootElements_ = 0;
    bool rootChild_ = false;  // the element being read is a child of the root element
    std::size_t element_ = 0;
    std::size_t rootChildElements_ = 0;
    std::optional<MarkupContent>
        content_;  // the root element's child being read, while markup only
    ScriptScan result_;
};

// The encoding in force where the root element starts, or where the walk
// ends without one.
class RootEncoding : public markup::NoMarkupEvents {
public:
    static constexpr bool kLineEndsAsWritten = true;
    bool OpenElement(const char* /*lt*/, int /*depth*/, markup::Encoding /*encoding*/) {
        return false;
    }
};

constexpr std::string_view kDeclarationStart = "<?xml";

}  // namespace

bool StartsXmlDeclaration(std::string_view text) {
    if (text.size() < kDeclarationStart.size()) return false;
    for (std::size_t i = 0; i < kDeclarationStart.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kDeclarationStart[i]) return false;
    return true;
}

ScriptScan ScanScript(const char* text, const ScriptLimits& limits) {
    Guard guard(text, limits);
    markup::Scanner<Guard>(guard).Scan(text);
    return std::move(guard).Result();
}

bool ReadsRootAsUtf8(const char* text) {
    RootEncoding root;
    markup::Scanner<RootEncoding> scanner(root);
    scanner.Scan(text);
    return scanner.CurrentEncoding() == markup::Encoding::kUtf8;
}

}  // namespace xmltoztpj
