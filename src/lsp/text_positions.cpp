#include "lsp/text_positions.h"

#include <algorithm>

namespace lsp {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The UTF-16 units of the UTF-8 sequence that starts with lead.
int Utf16Units(char lead) { return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1; }

}  // namespace

TextPositions::TextPositions(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {
    lineStarts_.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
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
    if (static_cast<std::size_t>(line) + 1 >= lineStarts_.size()) return text_.size();
    if (end > 0 && text_[end - 1] == '\n') --end;
    if (end > 0 && text_[end - 1] == '\r') --end;
    return end;
}

TextPosition TextPositions::At(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
    TextPosition position{static_cast<int>(line - lineStarts_.begin()), 0};
    for (std::size_t at = *line; at < offset; ++at)
        if (!IsContinuation(text_[at])) position.character += Utf16Units(text_[at]);
    return position;
}

std::size_t TextPositions::OffsetOf(TextPosition position) const {
    if (position.line >= static_cast<int>(lineStarts_.size())) return text_.size();
    std::size_t at = LineStart(position.line);
    const std::size_t end = LineEnd(position.line);
    for (int units = 0; at < end && units < position.character;) {
        units += Utf16Units(text_[at]);
        ++at;
        while (at < end && IsContinuation(text_[at])) ++at;
    }
    return at;
}

std::size_t TextPositions::OffsetOf(script_check::Position position) const {
    std::size_t at = LineStart(position.line - 1);
    const std::size_t end = LineEnd(position.line - 1);
    if (at == 0 && utf8_ && text_.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    for (int column = 1; at < end && column < position.column; ++column) {
        ++at;
        while (utf8_ && at < end && IsContinuation(text_[at])) ++at;
    }
    return at;
}

}  // namespace lsp
