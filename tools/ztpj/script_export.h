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

// How every script WriteScript gives begins.
inline constexpr char kScriptStart[] =
    "<?xml version=\"1.0\"?>\n<!-- A slideshow script written by ztpj export";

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
