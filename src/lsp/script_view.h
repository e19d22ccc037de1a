// A script's text as the language server reads it: its markup as the check
// scans it, and what stands at a place of it.
#ifndef XMLTOZTPJ_LSP_SCRIPT_VIEW_H
#define XMLTOZTPJ_LSP_SCRIPT_VIEW_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/markup_scan.h"
#include "lsp/text_positions.h"

namespace lsp {

// What is at a place of the text.
struct Spot {
    enum class Kind { kNothing, kElementName, kAttributeName, kAttributeValue };
    Kind kind = Kind::kNothing;
    std::size_t element = script_check::kNoElement;
    std::size_t attribute = 0;
};

class ScriptView {
public:
    explicit ScriptView(std::string text);
    ScriptView(const ScriptView&) = delete;
    ScriptView& operator=(const ScriptView&) = delete;

    const std::string& Text() const { return text_; }
    const script_check::Markup& Markup() const { return markup_; }
    const TextPositions& Positions() const { return positions_; }
    const script_check::WrittenElement& Element(std::size_t index) const {
        return markup_.elements[index];
    }

    // Where a view of the text starts.
    std::size_t OffsetOf(std::string_view part) const {
        return static_cast<std::size_t>(part.data() - text_.data());
    }
    std::size_t EndOf(std::string_view part) const { return OffsetOf(part) + part.size(); }
    // Where an element ends, or the text's end when it is not closed.
    std::size_t EndOfElement(std::size_t index) const;

    // The innermost element whose content (between its start and end tag)
    // holds offset; kNoElement when none does.
    std::size_t ElementHolding(std::size_t offset) const;
    // The names of the elements from the root down to element, itself
    // included; empty for kNoElement.
    std::vector<std::string_view> NamesDownTo(std::size_t element) const;
    Spot SpotAt(std::size_t offset) const;

private:
    const std::string text_;
    const script_check::Markup markup_;
    const TextPositions positions_;
};

}  // namespace lsp

#endif
