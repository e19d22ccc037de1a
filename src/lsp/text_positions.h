// Places in a script's text three ways: byte offsets (the markup scan's),
// the check's lines and columns, and the protocol's lines and UTF-16 units.
#ifndef XMLTOZTPJ_LSP_TEXT_POSITIONS_H
#define XMLTOZTPJ_LSP_TEXT_POSITIONS_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "check/check_report.h"

namespace lsp {

// A place as the protocol counts it: 0-based lines, UTF-16 units of the text
// read as UTF-8 (bytes that are not UTF-8 as U+FFFD, as the messages show them).
struct TextPosition {
    int line = 0;
    int character = 0;
};

struct TextRange {
    TextPosition start;
    TextPosition end;
};

class TextPositions {
public:
    // text must outlive this; utf8: the check counts columns in characters
    // (else in bytes, as the XML parser does for other encodings).
    TextPositions(std::string_view text, bool utf8);

    TextPosition At(std::size_t offset) const;
    TextRange Span(std::size_t from, std::size_t to) const { return {At(from), At(to)}; }
    // The offset of a place the protocol gives, clamped to its line and the text.
    std::size_t OffsetOf(TextPosition position) const;
    // The offset of a place the check gives.
    std::size_t OffsetOf(script_check::Position position) const;

private:
    std::size_t LineStart(int line) const;
    std::size_t LineEnd(int line) const;  // before its line break

    std::string_view text_;
    bool utf8_;
    std::vector<std::size_t> lineStarts_;
};

}  // namespace lsp

#endif
