/*
 * Answers what stands at a byte offset of a script: the part of a start tag, the element around
 * it, or the chain of names down to it. The constructor scans the text once, and the lookups only
 * read that result. Both searches rely on the elements being sorted by start, and turn views into
 * offsets by subtracting the address of the owned text. The index they return is what NamesDownTo
 * and EndOfElement take.
 */
#include "lsp/script_view.h"

#include <algorithm>

namespace lsp {

using script_check::kNoElement;

// The members are initialised in the order the class declares them, which this needs: the scan
// reads text_, and positions_ reads both text_ and markup_.utf8.
ScriptView::ScriptView(std::string text)
    : text_(std::move(text)),
      markup_(script_check::ScanMarkup(text_, script_check::ReadAsUtf8(text_))),
      positions_(text_, markup_.utf8) {}

std::size_t ScriptView::EndOfElement(std::size_t index) const {
    const std::size_t end = Element(index).end;
    return end == kNoElement ? text_.size() : end;
}

std::size_t ScriptView::ElementHolding(std::size_t offset) const {
    // The elements start in order, so the last whose content holds offset
    // is the innermost one; those that start after it cannot hold it.
    const auto& elements = markup_.elements;
    const auto after = std::upper_bound(
        elements.begin(), elements.end(), offset,
        [](std::size_t at, const script_check::WrittenElement& e) { return at < e.start; });
    for (auto e = after; e != elements.begin();) {
        --e;
        // A sibling that closed before offset fails the second test, so the walk goes on back to
        // the parent. An unclosed element holds everything after its start tag.
        if (e->tagEnd <= offset && (e->end == kNoElement || offset < e->end))
            return static_cast<std::size_t>(e - elements.begin());
    }
    return kNoElement;
}

std::vector<std::string_view> ScriptView::NamesDownTo(std::size_t element) const {
    std::vector<std::string_view> names;
    // The root's parent is kNoElement, which ends the climb; the names come innermost first, hence
    // the reversal.
    for (std::size_t at = element; at != kNoElement; at = Element(at).parent)
        names.push_back(Element(at).name);
    std::reverse(names.begin(), names.end());
    return names;
}

Spot ScriptView::SpotAt(std::size_t offset) const {
    const auto& elements = markup_.elements;
    const auto after = std::upper_bound(
        elements.begin(), elements.end(), offset,
        [](std::size_t at, const script_check::WrittenElement& e) { return at < e.start; });
    if (after == elements.begin()) return {};
    const std::size_t index = static_cast<std::size_t>(after - elements.begin()) - 1;
    const script_check::WrittenElement& element = Element(index);
    if (offset >= element.tagEnd) return {};
    // An offset on the opening bracket also counts as the name, and so does one just past its last
    // letter, where a cursor stands while typing.
    if (offset <= EndOf(element.name)) return {Spot::Kind::kElementName, index, 0};
    for (std::size_t a = 0; a < element.attributes.size(); ++a) {
        const script_check::WrittenAttribute& attribute = element.attributes[a];
        if (offset >= OffsetOf(attribute.name) && offset <= EndOf(attribute.name))
            return {Spot::Kind::kAttributeName, index, a};
        // A null data pointer marks an attribute without a value; OffsetOf must not subtract from
        // it.
        if (attribute.text.data() && offset >= OffsetOf(attribute.text) &&
            offset <= EndOf(attribute.text))
            return {Spot::Kind::kAttributeValue, index, a};
    }
    return {};
}

}  // namespace lsp
