// xmltoztpj --check: what the conversion of a script would skip, change or
// fail on, told at the script's lines and columns, without writing a project.
// The check reads the script with the converter's own vocabulary, path rules,
// number conversions, settings reader and image placement.
#ifndef XMLTOZTPJ_CHECK_SCRIPT_CHECK_H
#define XMLTOZTPJ_CHECK_SCRIPT_CHECK_H

#include <string>

#include "check/check_report.h"

namespace script_check {

// Why the script at path cannot be read (it does not exist, is no regular
// file, cannot be opened), or empty when it can.
std::string UnreadableReason(const std::string& path);

// Why the converter cannot load the script at scriptPath ("line L, column
// C: ..." for an XML error); empty when it loads.
std::string LoadProblem(const std::string& scriptPath);

// This program's directory as the conversion finds it and writes it, with
// its final backslash ("Z:\\opt\\show\\"); empty when it cannot be found.
std::string ProgramDirectory();

// A native directory as ProgramDirectory writes one ("/opt/show" is
// "Z:\\opt\\show\\" on POSIX); empty when it has no such name or the name is
// too long for the converter.
std::string ConverterDirectory(const std::string& nativeDirectory);

// Checks the script at scriptPath (a native path), with relative script
// paths below programDirectory, written as ProgramDirectory writes it. A
// check keeps no state of its own and changes none of the converter's:
// checks may run on several threads at once, beside a conversion.
Report CheckScript(const std::string& scriptPath, const std::string& programDirectory);

// CheckScript for text, the script's text as an editor holds it, as if it
// were the file at scriptPath, which need not exist.
Report CheckScriptText(const std::string& text, const std::string& scriptPath,
                       const std::string& programDirectory);

// For a host that has the converter compiled in: whether the conversions
// that start from now on write the attribute trace (they do by default).
void TraceConversions(bool trace);

// Why a conversion failed.
struct ConversionFailure {
    enum class Cause {
        kNone,                // it did not: the project was written
        kScript,              // the script does not load: LoadProblem and the check say why
        kNotWellFormed,       // the same, for a script that is not well-formed XML
        kScriptUnread,        // the script is there, but could not be read now: message says why
        kOutOfMemory,         // the project could not be created, or memory ran out converting
        kNoProgramDirectory,  // this program's directory could not be found: message says so
        kSave,                // the save failed: the data manager's LastSaveFailure says why
    };
    Cause cause = Cause::kNone;
    std::string message;  // with what to do about it
};

// For a host that has the converter compiled in: why its last conversion
// failed, as the converter found it while it ran. Asked after the
// conversion has returned.
ConversionFailure LastConversionFailure();

// Finds this program's directory the way the conversion does, checks the
// script, gives its findings to findings, and returns how many findings of
// each kind there were.
Tally RunScriptCheck(const std::string& scriptPath, FindingsWriter& findings);

// RunScriptCheck for a script that is no file (one read from standard
// input): text is its text, and the findings name it name, taken as a file
// of that name in the current directory.
Tally RunScriptTextCheck(const std::string& text, const std::string& name,
                         FindingsWriter& findings);

}  // namespace script_check

#endif
