// The language features, each written as a message's result for one
// document.
#ifndef XMLTOZTPJ_LSP_FEATURES_H
#define XMLTOZTPJ_LSP_FEATURES_H

#include <cstddef>
#include <string>

#include "check/check_report.h"
#include "third_party/rapidjson.h"
#include "lsp/json_writing.h"
#include "lsp/script_view.h"

namespace lsp {

struct DocumentContext {
    const ScriptView& view;
    const std::string& uri;
    const std::string& programDirectory;  // the converter's form; empty when none is known
};

// A finding's range: the element's or attribute's name, the attribute's
// value, or the word at its place.
struct FindingRanges {
    TextRange range;             // what the finding is about
    std::vector<TextRange> fix;  // what its fix replaces: a name in its end tag too
};
FindingRanges RangesOf(const ScriptView& view, const script_check::Diagnostic& finding);

// The publishDiagnostics params' "diagnostics" array.
void WriteDiagnostics(JsonWriter& out, const ScriptView& view,
                      const std::vector<script_check::Diagnostic>& findings);

// Results: a CompletionList; a Hover or null; a Location or null; an array
// of DocumentSymbol; an array of CodeAction for the diagnostics given.
void WriteCompletion(JsonWriter& out, const DocumentContext& document, std::size_t offset);
void WriteHover(JsonWriter& out, const DocumentContext& document, std::size_t offset);
void WriteDefinition(JsonWriter& out, const DocumentContext& document, std::size_t offset);
void WriteSymbols(JsonWriter& out, const DocumentContext& document);
void WriteCodeActions(JsonWriter& out, const std::string& uri, const rapidjson::Value& diagnostics);

}  // namespace lsp

#endif
