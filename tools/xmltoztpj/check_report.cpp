#include "check_report.h"

#include <algorithm>
#include <tinyxml.h>

namespace script_check {

Position PositionOf(const TiXmlBase& node) {
    if (node.Row() <= 0 || node.Column() <= 0) return {};
    return {node.Row(), node.Column()};
}

void Report::Warn(Position at, std::string message) {
    diagnostics_.push_back({at, Severity::kWarning, std::move(message)});
}

void Report::Fail(Position at, std::string message) {
    diagnostics_.push_back({at, Severity::kError, std::move(message)});
}

std::vector<Diagnostic> Report::Diagnostics() const {
    std::vector<Diagnostic> sorted = diagnostics_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    return sorted;
}

int Report::ExitCode() const {
    const bool anyError = std::any_of(diagnostics_.begin(), diagnostics_.end(),
                                      [](const Diagnostic& d) { return d.severity == Severity::kError; });
    if (anyError) return kErrors;
    return diagnostics_.empty() ? kNothingToReport : kWarningsOnly;
}

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic) {
    return file + ":" + std::to_string(diagnostic.at.line) + ":" +
           std::to_string(diagnostic.at.column) + ": " +
           (diagnostic.severity == Severity::kError ? "error: " : "warning: ") + diagnostic.message;
}

}  // namespace script_check
