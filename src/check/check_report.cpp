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

Tally CountOf(const std::vector<Diagnostic>& diagnostics) {
    Tally tally;
    for (const Diagnostic& diagnostic : diagnostics)
        ++(diagnostic.severity == Severity::kError ? tally.errors : tally.warnings);
    return tally;
}

Tally Report::Count() const { return CountOf(diagnostics_); }

namespace {

const char* SeverityName(Severity severity) {
    return severity == Severity::kError ? "error" : "warning";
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

std::string FindingJson(const std::string& file, const Diagnostic& diagnostic) {
    const nlohmann::ordered_json finding = {{"file", file},
                                            {"line", diagnostic.at.line},
                                            {"column", diagnostic.at.column},
                                            {"severity", SeverityName(diagnostic.severity)},
                                            {"code", diagnostic.code},
                                            {"message", diagnostic.message}};
    // A script's text reaches the messages as it stands.
    return finding.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

FindingsWriter::FindingsWriter(const Listing& listing, std::ostream& out)
    : listing_(listing), out_(out) {}

Tally FindingsWriter::Write(const std::string& file, const std::vector<Diagnostic>& diagnostics) {
    const Tally tally = CountOf(diagnostics);
    ++scripts_;
    total_ += tally;
    switch (listing_.form) {
        case Form::kJson:
            for (const Diagnostic& d : diagnostics) findings_.push_back(FindingJson(file, d));
            break;
        case Form::kJsonLines:
            for (const Diagnostic& d : diagnostics) out_ << FindingJson(file, d) << "\n";
            break;
        case Form::kText:
            if (listing_.perCode == 0)
                for (const Diagnostic& d : diagnostics) out_ << FormatDiagnostic(file, d) << "\n";
            else
                WriteCapped(file, diagnostics, listing_.perCode, out_);
            break;
    }
    return tally;
}

void FindingsWriter::Finish() {
    if (listing_.form != Form::kJson) return;
    out_ << "{\n  \"findings\": [";
    for (std::size_t i = 0; i < findings_.size(); ++i)
        out_ << (i == 0 ? "\n    " : ",\n    ") << findings_[i];
    out_ << (findings_.empty() ? "" : "\n  ") << "],\n";
    const nlohmann::ordered_json summary = {
        {"scripts", scripts_}, {"errors", total_.errors}, {"warnings", total_.warnings}};
    out_ << "  \"summary\": " << summary.dump() << "\n}\n";
}

void WriteDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      const Listing& listing, std::ostream& out) {
    FindingsWriter writer(listing, out);
    writer.Write(file, diagnostics);
    writer.Finish();
}

}  // namespace script_check
