// A project written back as a slideshow script: the script that the
// converter, run from programDirectory, turns into the same project, byte
// for byte, for every project the converter writes (the templates'
// capacities then come from the same settings files). What a project
// written by another program holds and no script can give is told, and
// no script is written for it.
#ifndef ZTPJ_SCRIPT_EXPORT_H
#define ZTPJ_SCRIPT_EXPORT_H

#include <string>
#include <vector>

#include "ztdatamanager/project.h"

namespace ztpj {

// How every script WriteScript gives begins: the declaration of a script
// whose values are all UTF-8, or of one with a value that is not, whose
// bytes stand as they are; then the comment.
inline constexpr char kUtf8Declaration[] = "<?xml version=\"1.0\"?>";
inline constexpr char kLegacyDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline constexpr char kScriptComment[] = "\n<!-- A slideshow script written by ztpj export";

struct ScriptExport {
    std::string text;                   // the script, when problems is empty
    std::vector<std::string> problems;  // what cannot come back, each where it is
};

// programDirectory: the converter's directory in its path form, with its
// final backslash ("Z:\opt\xmltoztpj\"): relative paths of the script are
// taken below it, and templates can only be named from it.
ScriptExport WriteScript(const ztdatamanager::Project& project,
                         const std::string& programDirectory);

}  // namespace ztpj

#endif
