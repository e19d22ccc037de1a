/*
 * Collects a check's findings and turns them into text lines, JSON lines or one JSON document.
 * Warn and Fail append to a list; a report without a writer hands out a sorted copy of it, while
 * one with a writer merges it with the interleaved findings at each Settle and passes what is due
 * to FindingsWriter::Add. The writer keeps counts and held lines for one script between Begin and
 * End, and running totals across scripts. Finish comes after the last End, as the JSON summary is
 * made from those totals.
 */
#include "check/check_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <tinyxml.h>

#include "printable/printable.h"
#include "printable/utf8_text.h"

namespace script_check {

Position PositionOf(const TiXmlBase& node) {
    if (node.Row() <= 0 || node.Column() <= 0) return {};
    return {node.Row(), node.Column()};
}

// The reference points into diagnostics_, so it holds only until the next finding is added or
// written: set file and fix on it at once.
Diagnostic& Report::Warn(Position at, const char* code, std::string message) {
    return diagnostics_.emplace_back(Diagnostic{at, Severity::kWarning, code, std::move(message)});
}

Diagnostic& Report::Fail(Position at, const char* code, std::string message) {
    return diagnostics_.emplace_back(Diagnostic{at, Severity::kError, code, std::move(message)});
}

namespace {

bool Ordered(const Diagnostic& a, const Diagnostic& b) { return Before(a.at, b.at); }

}  // namespace

// Without a writer the findings simply join diagnostics_. The stable sort in Diagnostics then puts
// them first at their position only if they were added before any Warn or Fail there.
void Report::Interleave(std::vector<Diagnostic> inOrder) {
    if (!out_)
        diagnostics_.insert(diagnostics_.end(), std::make_move_iterator(inOrder.begin()),
                            std::make_move_iterator(inOrder.end()));
    else
        ahead_ = std::move(inOrder);
}

bool Report::Shows(const char* code) const { return !out_ || out_->Shows(code); }

void Report::Settle(Position at) {
    if (out_) WriteUpTo(&at);
}

void Report::Close() {
    if (out_) WriteUpTo(nullptr);
}

void Report::WriteUpTo(const Position* at) {
    // Findings mostly need no sorting again, so the order is tested first; the stable sort keeps
    // those at one position as reported.
    if (!std::is_sorted(diagnostics_.begin(), diagnostics_.end(), Ordered))
        std::stable_sort(diagnostics_.begin(), diagnostics_.end(), Ordered);
    // A finding exactly at the settled position is due too: with at 5:3, one at 5:3 is written and
    // one at 5:4 waits.
    const auto due = [at](const Diagnostic& d) { return !at || !Before(*at, d.at); };
    std::size_t next = 0;
    for (;;) {
        const bool ahead = aheadAt_ < ahead_.size() && due(ahead_[aheadAt_]);
        const bool reported = next < diagnostics_.size() && due(diagnostics_[next]);
        if (!ahead && !reported) break;
        // Merges two sorted lists. The reported finding goes first only when it stands strictly
        // before the interleaved one, so a tie goes to the interleaved one.
        if (ahead && (!reported || !Ordered(diagnostics_[next], ahead_[aheadAt_])))
            out_->Add(ahead_[aheadAt_++]);
        else
            out_->Add(diagnostics_[next++]);
    }
    // Written findings leave this list, whereas ahead_ stays whole and only aheadAt_ moves on.
    diagnostics_.erase(diagnostics_.begin(), diagnostics_.begin() + static_cast<long>(next));
}

std::vector<Diagnostic> Report::Diagnostics() const {
    std::vector<Diagnostic> sorted = diagnostics_;
    std::stable_sort(sorted.begin(), sorted.end(), Ordered);
    return sorted;
}

int Tally::ExitCode() const {
    // One error outweighs any number of warnings: 1 error and 5 warnings give kErrors, 5 warnings
    // alone kWarningsOnly.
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

// With a writer this counts only the findings still waiting in diagnostics_; the writer's own
// tally has those written.
Tally Report::Count() const { return CountOf(diagnostics_); }

namespace {

const char* SeverityName(Severity severity) {
    return severity == Severity::kError ? "error" : "warning";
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
    // A script's text reaches the messages as it stands, read as UTF-8.
    const nlohmann::ordered_json finding = {
        {"file", ValidUtf8(file)},        {"line", diagnostic.at.line},
        {"column", diagnostic.at.column}, {"severity", SeverityName(diagnostic.severity)},
        {"code", diagnostic.code},        {"message", ValidUtf8(diagnostic.message)}};
    // dump throws on a string that is not UTF-8, hence ValidUtf8 above; it also escapes line
    // breaks, which keeps the object on one line.
    return finding.dump();
}

FindingsWriter::FindingsWriter(const Listing& listing, std::ostream& out)
    : listing_(listing), out_(out) {}

Tally FindingsWriter::Write(const std::string& file, const std::vector<Diagnostic>& diagnostics) {
    Begin(file);
    for (const Diagnostic& d : diagnostics) Add(d);
    return End();
}

// The counts by code start afresh here, so the listing's limit holds for each script by itself;
// total_, scripts_ and document_ run on.
void FindingsWriter::Begin(const std::string& file) {
    file_ = file;
    tally_ = {};
    perCode_.clear();
    shown_.clear();
}

// Text and JSON lines go out as they come; the text's findings of each
// code beyond the first perCode are summed up after the last one shown,
// so those shown wait for the script's end, when the sums are known.
void FindingsWriter::Add(const Diagnostic& d) {
    ++(d.severity == Severity::kError ? tally_.errors : tally_.warnings);
    switch (listing_.form) {
        case Form::kJson:
            // The separator goes before each finding, so that no comma trails after the last one.
            document_ += document_.empty() ? "\n    " : ",\n    ";
            document_ += FindingJson(file_, d);
            break;
        case Form::kJsonLines: out_ << FindingJson(file_, d) << "\n"; break;
        case Form::kText: {
            if (listing_.perCode == 0) {
                out_ << FormatDiagnostic(file_, d) << "\n";
                break;
            }
            auto code = perCode_.find(d.code);
            if (code == perCode_.end()) code = perCode_.emplace(d.code, 0).first;
            const std::size_t count = ++code->second;
            if (count > listing_.perCode) break;
            shown_.push_back({FormatDiagnostic(file_, d)});
            // The finding that reaches the limit also leaves a placeholder for its code's summary
            // line. With a limit of 20, the 20th adds its own line and the placeholder, and the
            // 21st is only counted.
            if (count == listing_.perCode) shown_.push_back({{}, SeverityName(d.severity), d.code});
            break;
        }
    }
}

bool FindingsWriter::Shows(const char* code) const {
    if (listing_.form != Form::kText || listing_.perCode == 0) return true;
    const auto shown = perCode_.find(code);
    return shown == perCode_.end() || shown->second < listing_.perCode;
}

Tally FindingsWriter::End() {
    for (const Shown& shown : shown_) {
        // A null severity marks an ordinary line; a placeholder has one set.
        if (!shown.severity) {
            out_ << shown.line << "\n";
            continue;
        }
        // Cannot go below zero, as a placeholder exists only once its code has reached the limit.
        // With a limit of 20, 23 findings leave 3 to sum up, and exactly 20 leave 0 and print
        // nothing.
        const std::size_t rest = perCode_.find(shown.code)->second - listing_.perCode;
        if (rest > 0)
            out_ << Printable(file_) << ": " << shown.severity << ": ... and " << rest
                 << " more like it [" << shown.code << "] (--all shows them all)\n";
    }
    shown_.clear();
    ++scripts_;
    total_ += tally_;
    return tally_;
}

// Only the JSON document has anything left to write here; with no findings its array comes out as
// [].
void FindingsWriter::Finish() {
    if (listing_.form != Form::kJson) return;
    out_ << "{\n  \"findings\": [" << document_ << (document_.empty() ? "" : "\n  ") << "],\n";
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
