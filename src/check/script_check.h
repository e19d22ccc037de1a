// xmltoztpj --check: what the conversion of a script would skip, change or
// fail on, told at the script's lines and columns, without writing a project.
// The check reads the script with the converter's own vocabulary, path rules,
// number conversions, settings reader and image placement.
#ifndef XMLTOZTPJ_CHECK_SCRIPT_CHECK_H
#define XMLTOZTPJ_CHECK_SCRIPT_CHECK_H

#include <iosfwd>
#include <string>

#include "check/check_report.h"

namespace script_check {

// Why the script at path cannot be read (it does not exist, is no regular
// file, cannot be opened), or empty when it can.
std::string UnreadableReason(const std::string& path);

// Why the converter cannot load the script at scriptPath ("line L, column
// C: ..." for an XML error); empty when it loads.
std::string LoadProblem(const std::string& scriptPath);

// Checks the script at scriptPath (a native path), with relative script
// paths below xmltoztpj::ModuleDirectory, which the caller has filled.
Report CheckScript(const std::string& scriptPath);

// Finds this program's directory the way the conversion does, checks the
// script, writes its findings to out as listing says (WriteDiagnostics), and
// returns how many findings of each kind there were.
Tally RunScriptCheck(const std::string& scriptPath, std::ostream& out, const Listing& listing = {});

}  // namespace script_check

#endif
