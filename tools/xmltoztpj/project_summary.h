// The one-line account of a written project that the command prints.
#ifndef XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H
#define XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H

#include <cstddef>
#include <string>

#include "ztdatamanager/project.h"

// e.g. "3 scenes (2 video, 1 photo), 3 template clips, 6 images, 7 track clips"
std::string SummarizeProject(const ztdatamanager::Project& project);

// A written project as read back from its file: the command's line about it,
// "wrote PATH: <summary>" or why PATH could not be read back (shownAs stands
// for PATH when given), and, when counted, how many of the files it names
// are missing.
struct WrittenProject {
    std::string summary;
    std::size_t missingFiles = 0;
};
WrittenProject ReadBackProject(const std::string& projectPath, const std::string& shownAs,
                               bool countMissing);

// The distinct files that project names and that are not there, as
// "ztpj check" finds them.
std::size_t MissingFileCount(const ztdatamanager::Project& project);

// Says on standard error that missing files the project names are missing,
// with the check to run on scriptPath.
void ReportMissingFiles(std::size_t missing, const std::string& scriptPath);

#endif
