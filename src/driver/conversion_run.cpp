#include "driver/conversion_run.h"

#include "driver/attributes.h"
#include "driver/module_directory.h"
#include "driver/script.h"
#include "tracks/tracks.h"
#include "ztdatamanager/ztdatamanager.h"

namespace xmltoztpj {

namespace {

// Runs are serialised by the exported function's lock.
RunOutcome lastRun;

// Converts the script into project and saves it: where the run stopped.
RunStop ConvertAndSave(ProjectHandle project, const char* scriptPath, const char* projectPath) {
    try {
        // A script that cannot be loaded leaves any existing project file as it was.
        if (!ConvertScript(project, scriptPath, lastRun.script)) return RunStop::kScriptNotLoaded;
        return SS_SaveProject(project, projectPath) == 0 ? RunStop::kWritten : RunStop::kSaveFailed;
    } catch (...) {
        // Out of memory in the parser: the run fails, the project is still closed.
        return RunStop::kOutOfMemory;
    }
}

}  // namespace

int RunConversion(const char* scriptPath, const char* projectPath) {
    // Until the run gets further, a failure is memory running out.
    lastRun = RunOutcome{RunStop::kOutOfMemory, {}};
    ForgetPreviousRun();
    StartTrace();  // standard output may have been mended since the last run
    const TraceBlocks traceBlocks;
    if (!GetModuleDirectory(ModuleDirectory)) {
        lastRun.stop = RunStop::kNoProgramDirectory;
        return kRunFailed;
    }
    const ProjectHandle project = SS_CreateNewProject();
    if (project == 0) {
        lastRun.stop = RunStop::kOutOfMemory;
        return kRunFailed;
    }
    lastRun.stop = ConvertAndSave(project, scriptPath, projectPath);
    SS_CloseProject(project);
    return lastRun.stop == RunStop::kWritten ? kRunSucceeded : kRunFailed;
}

RunOutcome LastRun() { return lastRun; }

}  // namespace xmltoztpj
