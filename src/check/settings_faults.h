// Why a template's settings file that can be read gives no capacity, for
// the faults a settings file written by hand or in Notepad usually has.
#ifndef XMLTOZTPJ_CHECK_SETTINGS_FAULTS_H
#define XMLTOZTPJ_CHECK_SETTINGS_FAULTS_H

#include <string>

namespace script_check {

struct SettingsFault {
    std::string fault;   // a clause that follows the file's name: "begins with ..."
    std::string remedy;  // what to do about it; empty when nothing specific is known
};

// What is wrong with the settings file at native (a regular file whose
// capacity the converter does not find): a UTF-8 byte order mark before
// the section line, a blank beside it, the section's name in other letter
// case, or the entry on a last line without a line feed; else that the
// section gives no capacity.
SettingsFault FaultOfSettings(const std::string& native);

}  // namespace script_check

#endif
