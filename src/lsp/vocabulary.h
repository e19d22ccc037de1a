// What the language server tells of the script's elements and attributes:
// where each element goes, what it does, and the attributes the converter
// reads from it, by the rulebook.
#ifndef XMLTOZTPJ_LSP_VOCABULARY_H
#define XMLTOZTPJ_LSP_VOCABULARY_H

#include <string>
#include <string_view>
#include <vector>

#include "common/element_names.h"
#include "common/script_rules.h"

namespace lsp {

struct ElementInfo {
    std::string name;
    const char* summary;  // what it does, one sentence
    bool converted;       // false: recognised, no effect on the project
    std::vector<const xmltoztpj::ElementRules*> rules;  // the attributes read, in order
};

// Where an element stands: its own name and the names of the elements it
// is in, outermost first (the root's name first).
struct ElementPlace {
    std::string_view name;
    std::vector<std::string_view> ancestors;
};

// The element at place, as the converter reads it there; none when the
// converter does not read it there.
std::optional<ElementInfo> ElementAt(const ElementPlace& place);

// What the converter reads inside an element at place (the top of the
// document when place names no element): the element names it takes there.
std::vector<ElementInfo> ChildrenAt(const std::vector<std::string_view>& ancestorsAndSelf);

// An element of the vocabulary by name, wherever it stands; none for a
// name not in it.
std::optional<ElementInfo> ElementNamed(std::string_view name);

// "real number, default -1 (not given), up to 254 characters"
std::string AttributeDetail(const xmltoztpj::AttributeRule& rule);

// The rule of the attribute called name in info, or null.
const xmltoztpj::AttributeRule* RuleOf(const ElementInfo& info, std::string_view name);

}  // namespace lsp

#endif
