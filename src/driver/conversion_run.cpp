// The exported entry point: one conversion run per call.
#include "xmltoztpj/xmltoztpj.h"

#include <mutex>

#include "driver/module_directory.h"
#include "driver/script.h"
#include "ztdatamanager/ztdatamanager.h"

namespace xmltoztpj {

namespace {

constexpr int kFailed = -1;
constexpr int kSucceeded = 0;

// The run's process-wide state (ModuleDirectory, the template slot counts,
// standard output) is shared, so overlapping calls wait for each other.
std::mutex conversionLock;

int RunConversion(const char* scriptPath, const char* projectPath) {
    if (!GetModuleDirectory(ModuleDirectory)) return kFailed;
    const ProjectHandle project = SS_CreateNewProject();
    if (project == 0) return kFailed;
    int result = kFailed;
    try {
        // A script that cannot be loaded leaves any existing project file as it was.
        if (ConvertScript(project, scriptPath) && SS_SaveProject(project, projectPath) == 0)
            result = kSucceeded;
    } catch (...) {
        // Out of memory in the parser: the run fails, the project is still closed.
    }
    SS_CloseProject(project);
    return result;
}

}  // namespace

}  // namespace xmltoztpj

int ConvertXmlToZtpj(char* scriptPath, char* projectPath) {
    if (!scriptPath || !projectPath) return xmltoztpj::kFailed;
    try {
        const std::lock_guard<std::mutex> hold(xmltoztpj::conversionLock);
        return xmltoztpj::RunConversion(scriptPath, projectPath);
    } catch (...) {
        return xmltoztpj::kFailed;
    }
}
