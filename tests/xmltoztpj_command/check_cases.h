// The scripts of the script check's table, with the findings that
// xmltoztpj --check gives for each, and the places they name.
#ifndef XMLTOZTPJ_TESTS_CHECK_CASES_H
#define XMLTOZTPJ_TESTS_CHECK_CASES_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scratch.h"

// Where the command lives, and the scratch directory as scripts and
// findings name it.
struct Places {
    std::string bin;              // native, no final slash
    std::string moduleDirectory;  // the converter's form, with a final backslash
    std::string scratchInScript;  // relative to bin, backslashes, final backslash
    std::string scratchShown;     // as the check shows such a path: bin/relative/
    std::string scratch;          // native, absolute, final slash
    std::string scratchOnZ;       // its drive-Z form, final backslash
};

Places PlacesFor(const ScratchDirectory& scratch);

// {T}: the scratch directory in a script; {TN}: as findings show it;
// {BIN}: the command's directory; {MD}: its converter form; {F}: the script;
// {S}: the scratch directory as it is; {SZ}: its drive-Z form.
std::string Expanded(const std::string& text, const Places& places, const std::string& script);

struct FileText {
    std::string name;
    std::string content;
};

struct CheckCase {
    const char* name;
    std::vector<FileText> files;        // written to the scratch directory first
    std::optional<std::string> script;  // none: the script is not written
    std::vector<std::string> findings;
    int status;
};

std::vector<CheckCase> CheckCases();

void PrintTo(const CheckCase& c, std::ostream* out);

// Writes the case's files and script to scratch; returns the script's path.
std::string WriteCase(const CheckCase& c, const ScratchDirectory& scratch, const Places& places);

#endif
