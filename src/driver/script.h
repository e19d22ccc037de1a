// Loading a script and handing its elements to their builders.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_H
#define XMLTOZTPJ_DRIVER_SCRIPT_H

#include "driver/script_loader.h"
#include "ztdatamanager/ztdatamanager.h"

namespace xmltoztpj {

// Loads the script at scriptPath and hands each child of its root element to
// the handler of its kind, in document order. Returns false, after writing
// the failure line, when the script cannot be loaded, with how its load
// went in load (kLoaded for a script that holds no element).
bool ConvertScript(ProjectHandle project, const char* scriptPath, LoadOutcome& load);

}  // namespace xmltoztpj

#endif
