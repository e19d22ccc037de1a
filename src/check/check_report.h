// The findings of a script check, each at a line and column of the script,
// and the two ways they are written out: lines for people, JSON for tools.
#ifndef XMLTOZTPJ_CHECK_CHECK_REPORT_H
#define XMLTOZTPJ_CHECK_CHECK_REPORT_H

#include <cstddef>
#include <iosfwd>
#include <map>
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

class FindingsWriter;

// Whether a finding at a stands before one at b.
inline bool Before(Position a, Position b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// A check's findings. A report keeps them all, for Diagnostics, or, given
// a writer, writes them in order of position as soon as the check settles
// the positions before them, keeping only those it cannot write yet.
class Report {
public:
    Report() = default;
    // A report that writes its findings to out, which has begun the
    // script's (FindingsWriter::Begin); Close writes the last of them.
    explicit Report(FindingsWriter& out) : out_(&out) {}

    // The finding, for its file and fix to be told.
    Diagnostic& Warn(Position at, const char* code, std::string message);
    Diagnostic& Fail(Position at, const char* code, std::string message);

    // Whether a finding of code reported from now on is written with its
    // message: where the listing has shown as many of the code as it shows,
    // only its count is, and the message need not be made.
    bool Shows(const char* code) const;

    // Findings over the whole script found before the others, in order of
    // position: each goes before the others' at its position.
    void Interleave(std::vector<Diagnostic> inOrder);
    // No finding is reported from now on before at: those up to at are
    // written, for a report that writes them.
    void Settle(Position at);
    // Writes the findings not written yet, for a report that writes them.
    void Close();

    // In order of position; findings at one position in the order reported.
    std::vector<Diagnostic> Diagnostics() const;
    Tally Count() const;
    int ExitCode() const { return Count().ExitCode(); }

private:
    // Writes the findings up to at, or all without it.
    void WriteUpTo(const Position* at);

    FindingsWriter* out_ = nullptr;
    std::vector<Diagnostic> diagnostics_;  // those not written
    std::vector<Diagnostic> ahead_;        // from Interleave, not yet written from aheadAt_
    std::size_t aheadAt_ = 0;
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
    // The same, a finding at a time, in order: Begin, Add each, End.
    void Begin(const std::string& file);
    void Add(const Diagnostic& diagnostic);
    Tally End();
    // Whether a finding of code added from now on is written whole, not
    // only counted.
    bool Shows(const char* code) const;
    void Finish();
    // The findings of all the scripts written so far.
    Tally Total() const { return total_; }

private:
    // A line of a script's findings shown when the script ends, or where a
    // code's summary line goes.
    struct Shown {
        std::string line;
        const char* severity = nullptr;  // for a summary line: of its code's findings
        std::string code = {};
    };

    Listing listing_;
    std::ostream& out_;
    std::string document_;  // the JSON document's findings, as written
    std::size_t scripts_ = 0;
    Tally total_;
    // The script being written.
    std::string file_;
    Tally tally_;
    std::map<std::string, std::size_t, std::less<>> perCode_;  // how many findings of each code
    std::vector<Shown> shown_;
};

// The findings of one script written out at once, as a FindingsWriter
// given them alone writes them.
void WriteDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      const Listing& listing, std::ostream& out);

}  // namespace script_check

#endif
