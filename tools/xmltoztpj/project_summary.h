// The one-line account of a written project that the command prints.
#ifndef XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H
#define XMLTOZTPJ_TOOLS_PROJECT_SUMMARY_H

#include <string>

#include "ztdatamanager/project.h"

// e.g. "3 scenes (2 video, 1 photo), 3 template clips, 6 images, 7 track clips"
std::string SummarizeProject(const ztdatamanager::Project& project);

// "wrote PATH: <summary>", or why PATH could not be read back; shownAs
// stands for PATH in the text when it is given.
std::string ProjectSummary(const std::string& projectPath, const std::string& shownAs = {});

#endif
