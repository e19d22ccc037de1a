// The one-line account of a written project that the command prints.
#ifndef XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H
#define XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H

#include <cstddef>
#include <string>
#include <vector>

#include "ztdatamanager/project_file.h"

// e.g. "3 scenes (2 video, 1 photo), 3 template clips, 6 images, 7 track clips"
std::string SummarizeProject(const ztdatamanager::SavedProject& saved);

// How many of files, each a file a project names, are not there, as
// "ztpj check" finds them. A long list is looked up on up to threads
// threads, this one among them (0: as many as the machine runs at once):
// each lookup waits on the file system.
std::size_t MissingFileCount(const std::vector<std::string>& files, unsigned threads);

// Says on standard error that missing files the project names are missing,
// with the check to run on scriptPath.
void ReportMissingFiles(std::size_t missing, const std::string& scriptPath);

#endif
