// The findings of a script check, each at a line and column of the script.
#ifndef XMLTOZTPJ_TOOLS_CHECK_REPORT_H
#define XMLTOZTPJ_TOOLS_CHECK_REPORT_H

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

struct Diagnostic {
    Position at;
    Severity severity;
    std::string message;
};

class Report {
public:
    void Warn(Position at, std::string message);
    void Fail(Position at, std::string message);

    // In order of position; findings at one position in the order reported.
    std::vector<Diagnostic> Diagnostics() const;
    Tally Count() const;
    int ExitCode() const { return Count().ExitCode(); }

private:
    std::vector<Diagnostic> diagnostics_;
};

// "FILE:LINE:COLUMN: error|warning: message"
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

}  // namespace script_check

#endif
