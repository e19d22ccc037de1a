#include "check/check_report.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <tinyxml.h>

#include "printable/printable.h"

namespace script_check {

Position PositionOf(const TiXmlBase& node) {
    if (node.Row() <= 0 || node.Column() <= 0) return {};
    return {node.Row(), node.Column()};
}

Diagnostic& Report::Warn(Position at, const char* code, std::string message) {
    return diagnostics_.emplace_back(Diagnostic{at, Severity::kWarning, code, std::move(message)});
}

Diagnostic& Report::Fail(Position at, const char* code, std::string message) {
    return diagnostics_.emplace_back(Diagnostic{at, Severity::kError, code, std::move(message)});
}

std::vector<Diagnostic> Report::Diagnostics() const {
    std::vector<Diagnostic> sorted = diagnostics_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    return sorted;
}

int Tally::ExitCode() const {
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

namespace {

const char* SeverityName(Severity severity) {
    return severity == Severity::kError ? "error" : "warning";
}

void WriteJson(const std::string& file, const std::vector<Diagnostic>& diagnostics,
               std::ostream& out) {
    for (const Diagnostic& d : diagnostics) {
        const nlohmann::ordered_json finding = {
            {"file", file},          {"line", d.at.line},
            {"column", d.at.column}, {"severity", SeverityName(d.severity)},
            {"code", d.code},        {"message", d.message}};
        // Replacement characters for bytes that are not UTF-8: a script's
        // text reaches the messages as it stands.
        out << finding.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    }
}

// The findings of each code beyond the first perCode, summed up after the
// last one shown, so that the summary stands where the shown ones end.
void WriteCapped(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                 std::size_t perCode, std::ostream& out) {
    std::map<std::string, std::size_t> total;
    for (const Diagnostic& d : diagnostics) ++total[d.code];
    std::map<std::string, std::size_t> shown;
    for (const Diagnostic& d : diagnostics) {
        std::size_t& count = ++shown[d.code];
        if (count > perCode) continue;
        out << FormatDiagnostic(file, d) << "\n";
        const std::size_t rest = total[d.code] - perCode;
        if (count == perCode && rest > 0)
            out << Printable(file) << ": " << SeverityName(d.severity) << ": ... and " << rest
                << " more like it [" << d.code << "] (--all shows them all)\n";
    }
}

}  // namespace

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic) {
    std::string line = Printable(file);
    line += ":" + std::to_string(diagnostic.at.line) + ":" + std::to_string(diagnostic.at.column) +
            ": " + SeverityName(diagnostic.severity) + ": ";
    AppendPrintable(line, diagnostic.message);
    return line;
}

void WriteDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      const Listing& listing, std::ostream& out) {
    if (listing.json)
        WriteJson(file, diagnostics, out);
    else if (listing.perCode == 0)
        for (const Diagnostic& d : diagnostics) out << FormatDiagnostic(file, d) << "\n";
    else
        WriteCapped(file, diagnostics, listing.perCode, out);
}

}  // namespace script_check
