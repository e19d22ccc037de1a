/*
 * Converts between byte offsets, the protocol's 0-based lines with UTF-16 units, and the check's
 * 1-based lines and columns. The constructor records where each line starts; a conversion finds
 * its line there and then steps through that line one character at a time. Offsets past the text
 * and columns past a line's end are clamped.
 */
#include "lsp/text_positions.h"

#include <algorithm>

#include "driver/markup_scanner.h"
#include "printable/utf8_text.h"

namespace lsp {

namespace {

// The UTF-16 units of a character of the text, one for bytes that read as
// U+FFFD, as the messages write them.
int Utf16Units(Utf8Character character) {
    // Four UTF-8 bytes encode a code point above U+FFFF, which UTF-16 writes as a surrogate pair.
    return !character.replaced && character.bytes == 4 ? 2 : 1;
}

}  // namespace

TextPositions::TextPositions(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {
    lineStarts_.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Stepping onto the line feed makes the pair one break: "a\r\nb" has lines starting at 0
        // and 3, not at 2 as well.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        if (text[at] == '\n' || text[at] == '\r') lineStarts_.push_back(at + 1);
    }
}

std::size_t TextPositions::LineStart(int line) const {
    if (line < 0) return 0;
    const auto index = static_cast<std::size_t>(line);
    return index < lineStarts_.size() ? lineStarts_[index] : text_.size();
}

std::size_t TextPositions::LineEnd(int line) const {
    std::size_t end = LineStart(line + 1);
    // The last line has no break to strip, so it ends with the text.
    if (static_cast<std::size_t>(line) + 1 >= lineStarts_.size()) return text_.size();
    if (end > 0 && text_[end - 1] == '\n') --end;
    if (end > 0 && text_[end - 1] == '\r') --end;
    return end;
}

TextPosition TextPositions::At(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    // The first line start is 0, so upper_bound never returns begin() and stepping back one is
    // valid.
    const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
    TextPosition position{static_cast<int>(line - lineStarts_.begin()), 0};
    // An offset inside a multi-byte character counts that character whole.
    for (std::size_t at = *line; at < offset;) {
        const Utf8Character character = FirstCharacter(text_.substr(at));
        position.character += Utf16Units(character);
        at += character.bytes;
    }
    return position;
}

std::size_t TextPositions::OffsetOf(TextPosition position) const {
    if (position.line >= static_cast<int>(lineStarts_.size())) return text_.size();
    std::size_t at = LineStart(position.line);
    const std::size_t end = LineEnd(position.line);
    // A position between the two units of a pair lands after the character: at the start of a
    // line, character 1 of a four-byte character gives offset 4.
    for (int units = 0; at < end && units < position.character;) {
        const Utf8Character character = FirstCharacter(text_.substr(at, end - at));
        units += Utf16Units(character);
        at += character.bytes;
    }
    return at;
}

std::size_t TextPositions::OffsetOf(script_check::Position position) const {
    std::size_t at = LineStart(position.line - 1);
    const std::size_t end = LineEnd(position.line - 1);
    // In UTF-8, the XML parser's columns step over the bytes a lead byte
    // announces, whatever they are, and give the marks it skips none.
    const auto pastMarks = [&](std::size_t from) {
        // Since from never passes end, the subtraction cannot wrap, and the test for three bytes
        // keeps the look-ahead inside the line.
        while (utf8_ && end - from >= 3 && xmltoztpj::markup::IsSkippedUtf8Mark(&text_[from]))
            from += 3;
        return from;
    };
    // Marks before the first character are passed before column 1 is counted, so column 1 is the
    // character after them.
    at = pastMarks(at);
    for (int column = 1; at < end && column < position.column; ++column) {
        const std::size_t step = utf8_ ? xmltoztpj::markup::Utf8Length(text_[at]) : 1;
        // The announced length may reach beyond the line when bytes are cut short, so the step
        // stops at end.
        at = pastMarks(std::min(end, at + step));
    }
    return at;
}

}  // namespace lsp
