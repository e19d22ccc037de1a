// The check's findings as the protocol's diagnostics, each with the range
// of what it is about and, in its data, its fix.
#include <cctype>
#include <unordered_map>

#include "lsp/features.h"
#include "lsp/uris.h"

namespace lsp {

namespace {

using script_check::Diagnostic;
using script_check::Fix;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The word that starts at offset, at least one character of its line.
TextRange WordAt(const ScriptView& view, std::size_t offset) {
    // A "<" at offset itself belongs to the word, but a later one ends it: from the start of
    // "<image<b" the word is "<image".
    const std::string& text = view.Text();
    std::size_t end = offset;
    while (end < text.size() && !IsBlank(text[end]) && (end == offset || text[end] != '<')) ++end;
    return view.Positions().Span(offset, end);
}

// The attribute whose name starts at offset, in the element whose start tag holds it.
const script_check::WrittenAttribute* AttributeAt(const ScriptView& view, std::size_t offset) {
    // SpotAt answers for an offset within the name as well, so the last line accepts only the one
    // where the name begins.
    const Spot spot = view.SpotAt(offset);
    if (spot.kind != Spot::Kind::kAttributeName) return nullptr;
    const script_check::WrittenAttribute& attribute =
        view.Element(spot.element).attributes[spot.attribute];
    return view.OffsetOf(attribute.name) == offset ? &attribute : nullptr;
}

// Past an attribute's value and its closing quote.
std::size_t EndOfAttribute(const ScriptView& view,
                           const script_check::WrittenAttribute& attribute) {
    // An attribute written without a value has a text with no data, so there is nothing past its
    // name to include.
    if (!attribute.text.data()) return view.EndOf(attribute.name);
    const std::size_t end = view.EndOf(attribute.text);
    // A value cut off by the end of the text has no closing quote, and counting one would put the
    // range past the end.
    return attribute.quoted && end < view.Text().size() ? end + 1 : end;
}

}  // namespace

// Tries an element, then an attribute, then falls back to the bare word. The view must hold the
// same text the finding was made from, since the finding gives only a position, which is turned
// into an offset here.
FindingRanges RangesOf(const ScriptView& view, const Diagnostic& finding) {
    const TextPositions& positions = view.Positions();
    const std::size_t offset = positions.OffsetOf(finding.at);
    // A finding about an element stands at its "<", which is not part of the name, so the spot is
    // looked up one character further.
    const Spot spot = view.SpotAt(offset + 1);
    if (spot.kind == Spot::Kind::kElementName && view.Element(spot.element).start == offset) {
        const script_check::WrittenElement& element = view.Element(spot.element);
        FindingRanges ranges{
            positions.Span(offset, view.EndOf(element.name)),
            {positions.Span(view.OffsetOf(element.name), view.EndOf(element.name))}};
        // An end tag, "</name>", that ends where the element does.
        const std::size_t endTag = element.end - element.name.size() - 1;
        // For "<a></a>" the element ends at 7 and the name has one character, so endTag is 7 - 1 -
        // 1 = 5, the "a" of the end tag. An element that ends with its start tag has no second
        // name, and the comparison makes sure that the name really stands there before a fix
        // replaces it.
        if (element.end != script_check::kNoElement && element.end != element.tagEnd &&
            view.Text().compare(endTag, element.name.size(), element.name) == 0)
            ranges.fix.push_back(positions.Span(endTag, endTag + element.name.size()));
        return ranges;
    }
    if (const script_check::WrittenAttribute* attribute = AttributeAt(view, offset)) {
        const TextRange name = positions.Span(offset, view.EndOf(attribute->name));
        const TextRange whole = positions.Span(offset, EndOfAttribute(view, *attribute));
        // A fix of the value replaces what is between the quotes and leaves them standing; other
        // fixes replace the name. An attribute without a value has no such text, so its name is
        // taken then too.
        const bool value = finding.fix && finding.fix->part == Fix::Part::kValue;
        if (value && attribute->text.data())
            return {whole,
                    {positions.Span(view.OffsetOf(attribute->text), view.EndOf(attribute->text))}};
        return {whole, {name}};
    }
    const TextRange word = WordAt(view, offset);
    return {word, {word}};
}

void WriteDiagnostics(JsonWriter& out, const ScriptView& view,
                      const std::vector<Diagnostic>& findings) {
    out.StartArray();
    for (const Diagnostic& finding : findings) {
        // The ranges are needed even without a fix, as the first one places the finding itself.
        const FindingRanges ranges = RangesOf(view, finding);
        out.StartObject();
        out.Key("range");
        WriteRange(out, ranges.range);
        out.Key("severity");
        // The protocol's numbers: 1 is an error, 2 a warning.
        out.Int(finding.severity == script_check::Severity::kError ? 1 : 2);
        WriteMember(out, "code", finding.code);
        WriteMember(out, "source", "xmltoztpj");
        WriteMember(out, "message", finding.message);
        if (!finding.file.empty()) {
            out.Key("relatedInformation");
            out.StartArray();
            out.StartObject();
            out.Key("location");
            out.StartObject();
            WriteMember(out, "uri", UriOfPath(finding.file));
            out.Key("range");
            WriteRange(out, {});
            out.EndObject();
            WriteMember(out, "message", "the file looked for");
            out.EndObject();
            out.EndArray();
        }
        // The client sends a diagnostic's data back with a code action request, and
        // WriteCodeActions takes the edits from there, with no new check.
        if (!finding.file.empty() || finding.fix) {
            out.Key("data");
            out.StartObject();
            if (!finding.file.empty()) WriteMember(out, "file", finding.file);
            if (finding.fix) {
                out.Key("fix");  // the edits of the quick fix
                out.StartArray();
                // One edit for each place, all with the same text, so that a renamed element gets
                // its new name in both tags. WriteCodeActions passes this array on whole, so each
                // object must be a complete text edit of the protocol.
                for (const TextRange& replaced : ranges.fix) {
                    out.StartObject();
                    out.Key("range");
                    WriteRange(out, replaced);
                    WriteMember(out, "newText", finding.fix->text);
                    out.EndObject();
                }
                out.EndArray();
            }
            out.EndObject();
        }
        out.EndObject();
    }
    out.EndArray();
}

}  // namespace lsp
