#include "project_summary.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "media_files.h"

namespace {

std::string Counted(std::size_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace

std::string SummarizeProject(const ztdatamanager::SavedProject& saved) {
    std::ostringstream text;
    text << Counted(saved.scenes, "scene", "scenes") << " (" << saved.videoScenes << " video, "
         << saved.scenes - saved.videoScenes << " photo), "
         << Counted(saved.templateClips, "template clip", "template clips") << ", "
         << Counted(saved.images, "image", "images") << ", "
         << Counted(saved.trackClips, "track clip", "track clips");
    return text.str();
}

std::size_t MissingFileCount(const std::vector<std::string>& files) {
    const auto missing = [](const std::string& path) { return !ztpj::Absence(path).empty(); };
    return static_cast<std::size_t>(std::count_if(files.begin(), files.end(), missing));
}

void ReportMissingFiles(std::size_t missing, const std::string& scriptPath) {
    std::cerr << "xmltoztpj: " << Counted(missing, "file", "files") << " the project names "
              << (missing == 1 ? "is" : "are") << " missing; run xmltoztpj --check " << scriptPath
              << "\n";
}
