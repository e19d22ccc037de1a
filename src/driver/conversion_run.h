// One conversion run, as the exported function performs it.
#ifndef XMLTOZTPJ_DRIVER_CONVERSION_RUN_H
#define XMLTOZTPJ_DRIVER_CONVERSION_RUN_H

#include "driver/script_loader.h"

namespace xmltoztpj {

constexpr int kRunFailed = -1;
constexpr int kRunSucceeded = 0;

// Records the host directory, creates a project, converts the script into
// it, saves it at projectPath and closes it. Returns kRunSucceeded when the
// project was written. Not safe to overlap with another run.
int RunConversion(const char* scriptPath, const char* projectPath);

// Where a run stopped.
enum class RunStop {
    kWritten,
    kNoProgramDirectory,  // the host executable's directory could not be had
    kOutOfMemory,         // the project could not be created, or memory ran out converting
    kScriptNotLoaded,     // how the load went is in the outcome's script
    kSaveFailed,          // the data manager's LastSaveFailure tells why
};

struct RunOutcome {
    RunStop stop = RunStop::kWritten;
    LoadOutcome script;
};

// How the last run went, for a host that has the converter compiled in and
// says why a conversion failed. Read it when the run has returned.
RunOutcome LastRun();

}  // namespace xmltoztpj

#endif
