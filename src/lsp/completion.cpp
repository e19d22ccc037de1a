// Completion by where the cursor stands: an element name among what the
// converter reads there, an attribute name of the element, or the entries
// of the directory a path value resolves in.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "check/markup_scan.h"
#include "lsp/features.h"
#include "lsp/script_paths.h"
#include "lsp/vocabulary.h"

namespace lsp {

namespace {

namespace fs = std::filesystem;

// The protocol's CompletionItemKind values used here.
constexpr int kItemProperty = 10;
constexpr int kItemClass = 7;
constexpr int kItemFile = 17;
constexpr int kItemFolder = 19;

// At most this many entries of a directory are offered.
constexpr std::size_t kMaxEntries = 1000;

// A start tag being written, from its "<" to the cursor.
struct TagContext {
    std::string_view element;                  // its name, as far as written
    bool inName = true;                        // the cursor is in the element's name
    std::vector<std::string_view> attributes;  // the names it gives
    std::string_view attributePrefix;          // the attribute name being written
    bool inValue = false;                      // the cursor is in a quoted value
    std::string_view value;                    // that value, as far as written
    std::string_view valueAttribute;           // whose value it is
    bool afterEquals = false;                  // after a "=", in no quoted value
};

// The start tag the cursor is in, read as the check's markup scan reads
// one: tag holds its text from its "<" to the cursor, and outlives the
// result. Nothing where the markup there starts no element (a comment, a
// declaration).
std::optional<TagContext> ReadTag(const std::string& tag) {
    const script_check::Markup markup = script_check::ScanMarkup(tag, false);
    TagContext context;
    if (markup.elements.empty()) {
        if (tag != "<") return std::nullopt;
        return context;  // no name written yet
    }
    const script_check::WrittenElement& element = markup.elements.front();
    const auto atCursor = [&tag](std::string_view part) {
        return part.data() + part.size() == tag.data() + tag.size();
    };
    context.element = element.name;
    context.inName = atCursor(element.name);
    for (const script_check::WrittenAttribute& attribute : element.attributes) {
        const bool valued = attribute.text.data() != nullptr;
        if (!valued && atCursor(attribute.name)) {
            context.attributePrefix = attribute.name;
            break;
        }
        context.attributes.push_back(attribute.name);
        if (valued && atCursor(attribute.text)) {
            if (attribute.quoted) {
                context.inValue = true;
                context.value = attribute.text;
                context.valueAttribute = attribute.name;
            } else {
                context.afterEquals = true;
            }
        }
    }
    return context;
}

void WriteItem(JsonWriter& out, std::string_view label, int kind, std::string_view detail,
               std::string_view documentation, std::string_view insert) {
    out.StartObject();
    WriteMember(out, "label", label);
    out.Key("kind");
    out.Int(kind);
    WriteMember(out, "detail", detail);
    if (!documentation.empty()) WriteMember(out, "documentation", documentation);
    WriteMember(out, "insertText", insert);
    out.EndObject();
}

void WriteElementNames(JsonWriter& out, const std::vector<ElementInfo>& children) {
    for (const ElementInfo& child : children) {
        std::string detail;
        for (const xmltoztpj::ElementRules* rules : child.rules)
            for (const xmltoztpj::AttributeRule& rule : *rules)
                detail += (detail.empty() ? "attributes: " : ", ") + std::string(rule.name);
        WriteItem(out, child.name, kItemClass, detail.empty() ? "no attributes read" : detail,
                  child.summary, child.name);
    }
}

void WriteAttributeNames(JsonWriter& out, const ElementInfo& element,
                         const std::vector<std::string_view>& given) {
    for (const xmltoztpj::ElementRules* rules : element.rules)
        for (const xmltoztpj::AttributeRule& rule : *rules) {
            if (std::find(given.begin(), given.end(), rule.name) != given.end()) continue;
            WriteItem(out, rule.name, kItemProperty, AttributeDetail(rule), "",
                      std::string(rule.name) + "=\"\"");
        }
}

// The entries of the directory that the value written so far resolves in.
void WriteEntries(JsonWriter& out, const DocumentContext& document,
                  const xmltoztpj::AttributeRule& rule, std::string_view written,
                  std::size_t cursor) {
    const std::size_t separator = written.find_last_of("\\/");
    const std::string folder(separator == std::string_view::npos
                                 ? std::string_view()
                                 : written.substr(0, separator + 1));
    const std::optional<ResolvedPath> directory =
        ResolveValue(rule, ReadValue(folder), document.programDirectory);
    if (!directory || directory->native.empty()) return;
    const std::size_t nameStart = cursor - (written.size() - folder.size());
    const TextRange replaced = document.view.Positions().Span(nameStart, cursor);
    std::error_code error;
    std::size_t listed = 0;
    for (fs::directory_iterator it(directory->native, error), end;
         !error && it != end && listed < kMaxEntries; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        const bool folderEntry = it->is_directory(error);
        ++listed;
        out.StartObject();
        WriteMember(out, "label", name);
        out.Key("kind");
        out.Int(folderEntry ? kItemFolder : kItemFile);
        WriteMember(out, "detail", folderEntry ? "folder" : "file");
        out.Key("textEdit");
        out.StartObject();
        out.Key("range");
        WriteRange(out, replaced);
        WriteMember(out, "newText", folderEntry ? name + "\\" : name);
        out.EndObject();
        out.EndObject();
    }
}

}  // namespace

void WriteCompletion(JsonWriter& out, const DocumentContext& document, std::size_t cursor) {
    const ScriptView& view = document.view;
    const std::string& text = view.Text();
    out.StartObject();
    out.Key("isIncomplete");
    out.Bool(false);
    out.Key("items");
    out.StartArray();
    const std::size_t open = cursor == 0 ? std::string::npos : text.rfind('<', cursor - 1);
    const bool inTag = open != std::string::npos && text.find('>', open) >= cursor;
    const std::string tagText = inTag ? text.substr(open, cursor - open) : std::string();
    if (const std::optional<TagContext> tag = inTag ? ReadTag(tagText) : std::nullopt) {
        const std::vector<std::string_view> around = view.NamesDownTo(view.ElementHolding(open));
        if (tag->inName) {
            WriteElementNames(out, ChildrenAt(around));
        } else if (const std::optional<ElementInfo> element = ElementAt({tag->element, around})) {
            const xmltoztpj::AttributeRule* rule = RuleOf(*element, tag->valueAttribute);
            if (tag->inValue && rule && rule->kind == xmltoztpj::ValueKind::kPath)
                WriteEntries(out, document, *rule, tag->value, cursor);
            else if (!tag->inValue && !tag->afterEquals)
                WriteAttributeNames(out, *element, tag->attributes);
        }
    }
    out.EndArray();
    out.EndObject();
}

}  // namespace lsp
