// One conversion run, as the exported function performs it.
#ifndef XMLTOZTPJ_DRIVER_CONVERSION_RUN_H
#define XMLTOZTPJ_DRIVER_CONVERSION_RUN_H

namespace xmltoztpj {

constexpr int kRunFailed = -1;
constexpr int kRunSucceeded = 0;

// Records the host directory, creates a project, converts the script into
// it, saves it at projectPath and closes it. Returns kRunSucceeded when the
// project was written. Not safe to overlap with another run.
int RunConversion(const char* scriptPath, const char* projectPath);

}  // namespace xmltoztpj

#endif
