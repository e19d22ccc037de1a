// The one-line account of a written project that the command prints.
#ifndef XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H
#define XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H

#include <cstddef>
#include <string>

#include "ztdatamanager/project.h"

// e.g. "3 scenes (2 video, 1 photo), 3 template clips, 6 images, 7 track clips"
std::string SummarizeProject(const ztdatamanager::Project& project);

// "wrote PATH: <summary>", or why PATH could not be read back; shownAs
// stands for PATH in the text when it is given.
std::string ProjectSummary(const std::string& projectPath, const std::string& shownAs = {});

// The distinct files that project names and that are not there, as
// "ztpj check" finds them.
std::size_t MissingFileCount(const ztdatamanager::Project& project);

// After a conversion: when the project at projectPath names files that are
// not there, says how many on standard error with the check to run on
// scriptPath, and returns true.
bool ReportMissingFiles(const std::string& projectPath, const std::string& scriptPath);

#endif
