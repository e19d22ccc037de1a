/*
 * Collects a check's findings in the order they are reported, then derives the sorted list, the
 * counts and the exit status from them on demand, leaving the stored order untouched.
 */
#include "check_report.h"

#include <algorithm>
#include <tinyxml.h>

namespace script_check {

Position PositionOf(const TiXmlBase& node) {
    // Unless both numbers are positive the result is 1:1, so a known row is never paired with an
    // unknown column.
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
    // The comparison ignores severity and text, so only a stable sort keeps findings at one
    // position as reported; 3:9 comes before 12:1.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    return sorted;
}

int Tally::ExitCode() const {
    // One error outweighs any warnings: 1 error and 5 warnings give 2.
    if (errors > 0) return kErrors;
    return warnings > 0 ? kWarningsOnly : kNothingToReport;
}

Tally& Tally::operator+=(const Tally& other) {
    errors += other.errors;
    warnings += other.warnings;
    return *this;
}

Tally Report::Count() const {
    Tally tally;
    for (const Diagnostic& diagnostic : diagnostics_)
        ++(diagnostic.severity == Severity::kError ? tally.errors : tally.warnings);
    return tally;
}

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic) {
    return file + ":" + std::to_string(diagnostic.at.line) + ":" +
           std::to_string(diagnostic.at.column) + ": " +
           (diagnostic.severity == Severity::kError ? "error: " : "warning: ") + diagnostic.message;
}

}  // namespace script_check
