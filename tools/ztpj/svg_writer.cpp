/*
 * Turns arbitrary bytes into valid XML text and builds an indented document from it. Text and
 * attribute values pass through ValidText and the escaping of XmlText before they reach the
 * buffer, while tags, attribute names and markup given to Insert are written as they stand. The
 * writer keeps the text so far and a stack of open tags, whose depth sets the indentation of each
 * line. Finish closes what is still open and moves the text out, so it comes last.
 */
#include "svg_writer.h"

#include <cmath>
#include <cstdio>

namespace ztpj {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEllipsis[] = "\xE2\x80\xA6";     // U+2026

// The length of the valid UTF-8 sequence at the start of bytes that XML
// accepts as a character, or 0.
std::size_t CharacterLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Read without a check of the size: bytes must not be empty.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    std::size_t length;
    char32_t code;
    // C0 and C1 could only begin overlong forms, and leads above F4 only codes beyond U+10FFFF, so
    // both end in the final branch, as does a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. E0 80 80 has well-formed continuation bytes but decodes to 0, below
    // 0x800, and is refused.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF) return 0;  // overlong or beyond Unicode
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

const char* Reference(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&apos;";
        default: return nullptr;
    }
}

}  // namespace

std::string ValidText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = CharacterLength(bytes);
        if (length == 0) {
            text += kReplacement;
            // Only one byte is dropped, so that a valid character right after a broken lead is
            // still found. A cut-off E2 80 gives two replacements.
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.data(), length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string XmlText(std::string_view bytes) {
    std::string text;
    // Going byte by byte is enough: the bytes of a multi-byte character are all 0x80 or above and
    // never match an escaped one.
    for (const char c : ValidText(bytes)) {
        if (const char* reference = Reference(c))
            text += reference;
        else
            text += c;
    }
    return text;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string Ellipsized(std::string_view text, std::size_t maxCharacters) {
    if (CharacterCount(text) <= maxCharacters) return std::string(text);
    if (maxCharacters == 0) return {};
    std::size_t kept = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        // Reached only at the first byte of a character, so the cut never splits one. "abcd" with
        // a maximum of 3 stops at "c" with two kept and gives "ab" and the ellipsis.
        if (kept == maxCharacters - 1) break;
        ++kept;
    }
    return std::string(text.substr(0, end)) + kEllipsis;
}

std::string Number(double value) {
    const double rounded = std::round(value * 100.0) / 100.0;
    char text[32];
    // -0.001 rounds to negative zero, which would print as "-0.00"; the comparison holds for it
    // too and puts plain 0 in its place.
    std::snprintf(text, sizeof text, "%.2f", rounded == 0.0 ? 0.0 : rounded);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    // The point ends the stripping of zeros, so 100.00 becomes "100." and then "100", not "1".
    if (result.back() == '.') result.pop_back();
    return result;
}

void SvgWriter::Indent() { text_.append(2 * open_.size(), ' '); }

void SvgWriter::StartTag(std::string_view tag, const Attributes& attributes) {
    Indent();
    text_ += '<';
    text_ += tag;
    for (const auto& [name, value] : attributes)
        text_ += " " + name + "=\"" + XmlText(value) + "\"";
}

void SvgWriter::Open(std::string_view tag, const Attributes& attributes) {
    StartTag(tag, attributes);
    text_ += ">\n";
    // Pushed after the start tag is written, so that the tag stands at its parent's depth and only
    // its content goes deeper.
    open_.emplace_back(tag);
}

void SvgWriter::Close() {
    // Copied because pop_back destroys the original; popping before Indent lines the end tag up
    // with its start tag. An element must be open.
    const std::string tag = open_.back();
    open_.pop_back();
    Indent();
    text_ += "</" + tag + ">\n";
}

void SvgWriter::Empty(std::string_view tag, const Attributes& attributes) {
    StartTag(tag, attributes);
    text_ += "/>\n";
}

void SvgWriter::Text(const Attributes& attributes, std::string_view text) {
    Element("text", attributes, text);
}

void SvgWriter::Element(std::string_view tag, const Attributes& attributes, std::string_view text) {
    StartTag(tag, attributes);
    text_ += ">" + XmlText(text) + "</";
    text_ += tag;
    text_ += ">\n";
}

void SvgWriter::Title(std::string_view text) {
    // Its line feeds as references, so that the document's indentation (a
    // line at a time, see Insert) does not reach into the tooltip.
    std::string escaped = XmlText(text);
    // Done after the escaping, which would otherwise turn the reference's own & into &amp;.
    for (std::size_t at = escaped.find('\n'); at != std::string::npos; at = escaped.find('\n', at))
        escaped.replace(at, 1, "&#10;");
    Indent();
    text_ += "<title>" + escaped + "</title>\n";
}

void SvgWriter::Insert(std::string_view finished) {
    while (!finished.empty()) {
        const std::size_t end = finished.find('\n');
        const std::string_view line = finished.substr(0, end);
        Indent();
        text_ += line;
        text_ += '\n';
        // A last line without a line feed is taken whole, and still gets one in the output.
        finished.remove_prefix(end == std::string_view::npos ? finished.size() : end + 1);
    }
}

std::string SvgWriter::Finish() {
    while (!open_.empty()) Close();
    return std::move(text_);
}

}  // namespace ztpj
