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

// How findings are written out.
struct Listing {
    // Findings of one code shown before the rest of that code is summed up
    // in one line; 0 shows them all. JSON always holds them all.
    std::size_t perCode = kFindingsPerKind;
    bool json = false;
};

// Writes report's findings for file to out: FormatDiagnostic lines, each
// code capped at listing.perCode with one "... and N more like it" line; or
// with listing.json one JSON object per line, {"file", "line", "column",
// "severity", "code", "message"}.
void WriteDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      const Listing& listing, std::ostream& out);

}  // namespace script_check

#endif
