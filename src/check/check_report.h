// The findings of a script check, each at a line and column of the script,
// and the two ways they are written out: lines for people, JSON for tools.
#ifndef XMLTOZTPJ_CHECK_CHECK_REPORT_H
#define XMLTOZTPJ_CHECK_CHECK_REPORT_H

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class TiXmlBase;

namespace script_check {

// The command's exit status after a check.
constexpr int kNothingToReport = 0;
constexpr int kWarningsOnly = 1;
constexpr int kErrors = 2;

enum class Severity { kWarning, kError };

// How many findings of each severity a check made.
struct Tally {
    long errors = 0;
    long warnings = 0;

    // kNothingToReport, kWarningsOnly or kErrors.
    int ExitCode() const;
    Tally& operator+=(const Tally& other);
};

// 1-based, as editors count; a column counts characters, a tab as one.
struct Position {
    int line = 1;
    int column = 1;
};

// Where a parsed node or attribute starts (1:1 when the parser has none).
Position PositionOf(const TiXmlBase& node);

// A finding's one obvious fix: what the name or the value written at the
// finding's position is better written as, as it goes between the quotes.
struct Fix {
    enum class Part { kName, kValue };
    Part part;
    std::string text;
};

struct Diagnostic {
    Position at;
    Severity severity;
    std::string code;  // the kind of finding, stable across releases: "missing-file"
    std::string message;
    std::string file = {};        // the file looked for (native), when the finding is about one
    std::optional<Fix> fix = {};  // when the finding has one obvious fix
};

// How many of the findings are errors and how many warnings.
Tally CountOf(const std::vector<Diagnostic>& diagnostics);

class Report {
public:
    // The finding, for its file and fix to be told.
    Diagnostic& Warn(Position at, const char* code, std::string message);
    Diagnostic& Fail(Position at, const char* code, std::string message);

    // In order of position; findings at one position in the order reported.
    std::vector<Diagnostic> Diagnostics() const;
    Tally Count() const;
    int ExitCode() const { return Count().ExitCode(); }

private:
    std::vector<Diagnostic> diagnostics_;
};

// "FILE:LINE:COLUMN: error|warning: message", one line whatever the file's
// name and the message hold: their control characters are shown as \xHH.
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// Findings of one code listed before the rest of that code is summed up.
constexpr std::size_t kFindingsPerKind = 20;

// The forms the findings are written in: lines for people, one JSON object
// a finding for streams, or one JSON document of them all.
enum class Form { kText, kJsonLines, kJson };

// How findings are written out.
struct Listing {
    // Findings of one code shown before the rest of that code is summed up
    // in one line; 0 shows them all. JSON always holds them all.
    std::size_t perCode = kFindingsPerKind;
    Form form = Form::kText;
};

// A finding as a JSON object: {"file", "line", "column", "severity", "code",
// "message"}, text that is not UTF-8 replaced (U+FFFD), on one line.
std::string FindingJson(const std::string& file, const Diagnostic& diagnostic);

// Writes the findings of the scripts checked one after another to out, in
// the form listing gives. Text and JSON lines are written as each script's
// findings come; the JSON document, {"findings": [...], "summary":
// {"scripts", "errors", "warnings"}}, once Finish is called, so that a check
// that does not finish writes no part of one.
class FindingsWriter {
public:
    FindingsWriter(const Listing& listing, std::ostream& out);

    // The findings of one script; returns how many of each kind they are.
    Tally Write(const std::string& file, const std::vector<Diagnostic>& diagnostics);
    void Finish();
    // The findings of all the scripts written so far.
    Tally Total() const { return total_; }

private:
    Listing listing_;
    std::ostream& out_;
    std::vector<std::string> findings_;  // the document's, as JSON text
    std::size_t scripts_ = 0;
    Tally total_;
};

// The findings of one script written out at once, as a FindingsWriter
// given them alone writes them.
void WriteDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      const Listing& listing, std::ostream& out);

}  // namespace script_check

#endif
