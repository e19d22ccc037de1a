// The library's one exported function.
#include "xmltoztpj/xmltoztpj.h"

#include <cstdio>
#include <mutex>

#include "driver/conversion_run.h"

namespace {

// A run's process-wide state (the host directory, the template slot counts,
// standard output) is shared, so overlapping calls wait for each other.
std::mutex conversionLock;

}  // namespace

int ConvertXmlToZtpj(char* scriptPath, char* projectPath) {
    if (!scriptPath || !projectPath) return xmltoztpj::kRunFailed;
    try {
        const std::lock_guard<std::mutex> hold(conversionLock);
        const int result = xmltoztpj::RunConversion(scriptPath, projectPath);
        std::fflush(stdout);  // the run's trace is out when the call returns
        return result;
    } catch (...) {
        return xmltoztpj::kRunFailed;
    }
}
