// Hover, go to definition and the document's outline.
#include <filesystem>
#include <system_error>

#include "lsp/features.h"
#include "lsp/script_paths.h"
#include "lsp/uris.h"
#include "lsp/vocabulary.h"
#include "platform/platform.h"
#include "tracks/photo_scene_layout.h"

namespace lsp {

namespace {

using script_check::kNoElement;
using script_check::WrittenAttribute;
using script_check::WrittenElement;

// The protocol's SymbolKind values used here.
constexpr int kSymbolFile = 1;
constexpr int kSymbolNamespace = 3;
constexpr int kSymbolClass = 5;
constexpr int kSymbolProperty = 7;
constexpr int kSymbolInterface = 11;

// The names run from the root down to the element itself, so the last one is split off as the name
// and the rest is the place it stands in. The same name can give a result under one parent and
// none under another.
std::optional<ElementInfo> InfoAt(const ScriptView& view, std::size_t element) {
    std::vector<std::string_view> names = view.NamesDownTo(element);
    const std::string_view name = names.back();
    names.pop_back();
    return ElementAt({name, std::move(names)});
}

std::string ElementHover(const ScriptView& view, std::size_t element) {
    const std::string_view name = view.Element(element).name;
    std::optional<ElementInfo> info = InfoAt(view, element);
    std::string hover = "**" + std::string(name) + "**";
    // Without rules for this place the bare name is looked up, which separates an element that is
    // known but misplaced from one unknown everywhere. Only the unknown one returns early; a
    // misplaced one still gets its summary and attribute list below.
    if (!info) {
        info = ElementNamed(name);
        hover += info ? " — not read here: " : " — not an element of the script: it is ignored.";
        if (!info) return hover;
    } else {
        hover += info->converted ? " — " : " — not converted: ";
    }
    hover += info->summary;
    for (const xmltoztpj::ElementRules* rules : info->rules)
        for (const xmltoztpj::AttributeRule& rule : *rules)
            hover += "\n- `" + std::string(rule.name) + "`: " + AttributeDetail(rule);
    return hover;
}

// element is null when the converter knows no such element in this place. That gives the same
// answer as an attribute its rules lack, and a rule found below implies that element is set.
std::string AttributeHover(const ElementInfo* element, std::string_view name) {
    const xmltoztpj::AttributeRule* rule = element ? RuleOf(*element, name) : nullptr;
    std::string hover = "**" + std::string(name) + "**";
    if (!rule) return hover + " — not read by the converter";
    return hover + " of `" + element->name + "` — " + AttributeDetail(*rule);
}

std::string Answer(bool yes) { return yes ? "yes" : "no"; }

std::string PathHover(const ResolvedPath& path, const xmltoztpj::AttributeRule& rule) {
    std::string hover = "Resolves to `" + path.converter + "`";
    if (path.native.empty()) return hover + ", on a drive this system does not have.";
    hover += "\n- on this system: `" + path.native + "`";
    if (const std::string drive = DriveSpelling(path.native); !drive.empty())
        hover += "\n- its drive-Z spelling: `" + drive + "`";
    hover += "\n- the file is there: " + Answer(path.exists);
    char settings[xmltoztpj::kSettingsPathCapacity];
    // Only a path under the template rule has a settings file beside it. SettingsPathOf comes last
    // in the test because settings may be read only once it has succeeded.
    if (rule.path == xmltoztpj::PathRule::kTemplate &&
        xmltoztpj::SettingsPathOf(path.converter.c_str(), settings)) {
        std::string native;
        std::error_code error;
        // When the settings path has no native form, the converter's spelling is shown and the
        // answer is "no" without asking the file system. The error_code overload keeps a failing
        // lookup from throwing, so it reads as "no" too.
        const bool known = platform::NativePath(settings, native);
        hover += "\n- its settings file: `" + (known ? native : std::string(settings)) +
                 "`, there: " + Answer(known && std::filesystem::is_regular_file(native, error));
    }
    return hover;
}

// The rule and resolved path of the path value at offset.
struct PathValue {
    const xmltoztpj::AttributeRule* rule = nullptr;
    std::optional<ResolvedPath> path;
};
// Has three results that WriteHover tells apart: neither member set when the spot is not a path
// value, the rule alone when the value cannot be resolved, and both when it can. The text goes
// through ReadValue first, so "a&amp;b.png" is looked up as "a&b.png".
PathValue PathValueAt(const DocumentContext& document, const Spot& spot) {
    if (spot.kind != Spot::Kind::kAttributeValue) return {};
    const std::optional<ElementInfo> info = InfoAt(document.view, spot.element);
    const WrittenAttribute& attribute =
        document.view.Element(spot.element).attributes[spot.attribute];
    const xmltoztpj::AttributeRule* rule = info ? RuleOf(*info, attribute.name) : nullptr;
    if (!rule || rule->kind != xmltoztpj::ValueKind::kPath) return {};
    return {rule, ResolveValue(*rule, ReadValue(attribute.text), document.programDirectory)};
}

void WriteMarkdown(JsonWriter& out, const std::string& text, TextRange range) {
    out.StartObject();
    out.Key("contents");
    out.StartObject();
    WriteMember(out, "kind", "markdown");
    WriteMember(out, "value", text);
    out.EndObject();
    out.Key("range");
    WriteRange(out, range);
    out.EndObject();
}

// The order of the tests decides: the two background kinds are settled before the depth, so they
// would stay properties even directly below the root. The depth counts the root as 1, which makes
// 2 a child of the root.
int SymbolKindOf(const ScriptView& view, std::size_t element) {
    const std::size_t depth = view.NamesDownTo(element).size();
    // The lookup takes a C string, while the name is a view into the script with no terminator of
    // its own, hence the temporary string.
    const xmltoztpj::ElementKind kind =
        xmltoztpj::LookupElementKind(std::string(view.Element(element).name).c_str());
    if (kind == xmltoztpj::kBackgroundColor || kind == xmltoztpj::kBackImage)
        return kSymbolProperty;
    if (depth == 2) return kSymbolNamespace;  // a track
    if (kind == xmltoztpj::kSwfAction) return kSymbolInterface;
    return kind == xmltoztpj::kPhotoScene || kind == xmltoztpj::kVideoScene ? kSymbolClass
                                                                            : kSymbolFile;
}

// What a symbol shows beside its name: the file it names.
std::string_view FileNamed(const WrittenElement& element) {
    // The first match in written order wins, whichever of the two names it has. The text is
    // returned as written, with its entities still in place.
    for (const WrittenAttribute& attribute : element.attributes)
        if (attribute.name == "FileName" || attribute.name == "name") return attribute.text;
    return {};
}

// Calls itself for the children, so the nesting of the output follows that of the elements.
// children is indexed by element number and must have an entry for each element, even one without
// children.
void WriteSymbol(JsonWriter& out, const ScriptView& view, std::size_t element,
                 const std::vector<std::vector<std::size_t>>& children) {
    const WrittenElement& written = view.Element(element);
    out.StartObject();
    WriteMember(out, "name", written.name);
    const std::string_view file = FileNamed(written);
    if (!file.empty()) WriteMember(out, "detail", file);
    out.Key("kind");
    out.Int(SymbolKindOf(view, element));
    out.Key("range");
    WriteRange(out, view.Positions().Span(written.start, view.EndOfElement(element)));
    out.Key("selectionRange");
    // The protocol wants the selection range inside the full range; the name lies within its
    // element, so this holds.
    WriteRange(out, view.Positions().Span(view.OffsetOf(written.name), view.EndOf(written.name)));
    out.Key("children");
    out.StartArray();
    for (const std::size_t child : children[element]) WriteSymbol(out, view, child, children);
    out.EndArray();
    out.EndObject();
}

}  // namespace

// Writes exactly one JSON value on every way out, null where there is nothing to show, because the
// caller's document needs a value here. The kinds are tested in order: spot.element is used only
// once kNothing is ruled out, and spot.attribute only once the element name is.
void WriteHover(JsonWriter& out, const DocumentContext& document, std::size_t offset) {
    const ScriptView& view = document.view;
    const Spot spot = view.SpotAt(offset);
    if (spot.kind == Spot::Kind::kNothing) {
        out.Null();
        return;
    }
    const WrittenElement& element = view.Element(spot.element);
    const TextPositions& positions = view.Positions();
    if (spot.kind == Spot::Kind::kElementName)
        return WriteMarkdown(out, ElementHover(view, spot.element),
                             positions.Span(view.OffsetOf(element.name), view.EndOf(element.name)));
    const WrittenAttribute& attribute = element.attributes[spot.attribute];
    if (spot.kind == Spot::Kind::kAttributeName) {
        const std::optional<ElementInfo> info = InfoAt(view, spot.element);
        return WriteMarkdown(
            out, AttributeHover(info ? &*info : nullptr, attribute.name),
            positions.Span(view.OffsetOf(attribute.name), view.EndOf(attribute.name)));
    }
    const PathValue value = PathValueAt(document, spot);
    // Only path values have a hover; a value of another kind, or of an unknown attribute, gets
    // null.
    if (!value.rule) {
        out.Null();
        return;
    }
    const TextRange range =
        positions.Span(view.OffsetOf(attribute.text), view.EndOf(attribute.text));
    if (!value.path)
        return WriteMarkdown(out, "The path is too long for the converter: it is skipped.", range);
    WriteMarkdown(out, PathHover(*value.path, *value.rule), range);
}

// Leads to the file a path value names. For a template the settings file is preferred if it is
// there, otherwise the template itself is the target; with neither present the answer is null.
void WriteDefinition(JsonWriter& out, const DocumentContext& document, std::size_t offset) {
    const PathValue value = PathValueAt(document, document.view.SpotAt(offset));
    if (!value.path || value.path->native.empty()) {
        out.Null();
        return;
    }
    std::string target = value.path->native;
    char settings[xmltoztpj::kSettingsPathCapacity];
    std::string settingsNative;
    std::error_code error;
    // Each test fills what the next one reads, settings and then settingsNative, so their order
    // must stay. If one of them fails, control falls to the check of the file itself.
    if (value.rule->path == xmltoztpj::PathRule::kTemplate &&
        xmltoztpj::SettingsPathOf(value.path->converter.c_str(), settings) &&
        platform::NativePath(settings, settingsNative) &&
        std::filesystem::is_regular_file(settingsNative, error))
        target = settingsNative;
    else if (!value.path->exists) {
        out.Null();
        return;
    }
    out.StartObject();
    WriteMember(out, "uri", UriOfPath(target));
    out.Key("range");
    // The target is a file as a whole, so the default range is given.
    WriteRange(out, {});
    out.EndObject();
}

// Works in two passes: the first picks the elements to show and files them under their parents,
// the second writes the tree from the top.
void WriteSymbols(JsonWriter& out, const DocumentContext& document) {
    const ScriptView& view = document.view;
    const std::size_t count = view.Markup().elements.size();
    // The elements the converter reads below the root, by their parent.
    std::vector<std::vector<std::size_t>> children(count);
    std::vector<std::size_t> top;
    std::vector<bool> shown(count, false);
    // Relies on a parent coming before its children in elements, since shown[parent] must be
    // settled when a child is reached. Starting at 1 also covers a script with no elements.
    for (std::size_t e = 1; e < count; ++e) {  // elements[0], if any, is the root
        const std::size_t parent = view.Element(e).parent;
        // The root is never marked as shown, so parent 0 is let through by itself. Leaving out an
        // element leaves out all below it: if element 1 is unknown and 2 is its child, 2 is
        // skipped because shown[1] is false.
        if (parent == kNoElement || (parent != 0 && !shown[parent])) continue;
        const std::optional<ElementInfo> info = InfoAt(view, e);
        if (!info || !info->converted) continue;
        shown[e] = true;
        (parent == 0 ? top : children[parent]).push_back(e);
    }
    out.StartArray();
    // Children of the root are kept in top, so children[0] stays empty.
    for (const std::size_t element : top) WriteSymbol(out, view, element, children);
    out.EndArray();
}

}  // namespace lsp
