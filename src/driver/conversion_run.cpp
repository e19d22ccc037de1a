#include "driver/conversion_run.h"

#include "driver/attributes.h"
#include "driver/module_directory.h"
#include "driver/script.h"
#include "tracks/tracks.h"
#include "ztdatamanager/ztdatamanager.h"

namespace xmltoztpj {

int RunConversion(const char* scriptPath, const char* projectPath) {
    ForgetPreviousRun();
    StartTrace();  // standard output may have been mended since the last run
    if (!GetModuleDirectory(ModuleDirectory)) return kRunFailed;
    const ProjectHandle project = SS_CreateNewProject();
    if (project == 0) return kRunFailed;
    int result = kRunFailed;
    try {
        // A script that cannot be loaded leaves any existing project file as it was.
        if (ConvertScript(project, scriptPath) && SS_SaveProject(project, projectPath) == 0)
            result = kRunSucceeded;
    } catch (...) {
        // Out of memory in the parser: the run fails, the project is still closed.
    }
    SS_CloseProject(project);
    return result;
}

}  // namespace xmltoztpj
