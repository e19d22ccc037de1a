#include "project_summary.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <variant>

#include "media_files.h"
#include "ztdatamanager/project_file.h"

namespace {

std::string Counted(std::size_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace

std::string SummarizeProject(const ztdatamanager::Project& project) {
    std::size_t videoScenes = 0;
    std::size_t templateClips = 0;
    std::size_t images = 0;
    for (const ztdatamanager::Scene& scene : project.scenes) {
        const auto* photo = std::get_if<ztdatamanager::PhotoScene>(&scene);
        if (!photo) {
            ++videoScenes;
            continue;
        }
        templateClips += photo->templates.size();
        for (const ztdatamanager::TemplateClip& clip : photo->templates)
            for (const auto& slot : clip.slots) images += slot.second.size();
    }
    const std::size_t trackClips = project.effectTrack.size() + project.illustrationTrack.size() +
                                   project.musicTrack.size() + project.textTrack.size();
    std::ostringstream text;
    text << Counted(project.scenes.size(), "scene", "scenes") << " (" << videoScenes << " video, "
         << project.scenes.size() - videoScenes << " photo), "
         << Counted(templateClips, "template clip", "template clips") << ", "
         << Counted(images, "image", "images") << ", "
         << Counted(trackClips, "track clip", "track clips");
    return text.str();
}

WrittenProject ReadBackProject(const std::string& projectPath, const std::string& shownAs,
                               bool countMissing) {
    const std::string& shown = shownAs.empty() ? projectPath : shownAs;
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(projectPath);
    if (!loaded.ok()) return {"wrote " + shown + ", but it cannot be read back: " + loaded.error};
    return {"wrote " + shown + ": " + SummarizeProject(*loaded.project),
            countMissing ? MissingFileCount(*loaded.project) : 0};
}

std::size_t MissingFileCount(const ztdatamanager::Project& project) {
    std::set<std::string> named;  // each looked up once, however often it is used
    for (const ztpj::MediaUse& use : ztpj::MediaUses(project)) named.insert(use.path);
    const auto missing = [](const std::string& path) { return !ztpj::Absence(path).empty(); };
    return static_cast<std::size_t>(std::count_if(named.begin(), named.end(), missing));
}

void ReportMissingFiles(std::size_t missing, const std::string& scriptPath) {
    std::cerr << "xmltoztpj: " << Counted(missing, "file", "files") << " the project names "
              << (missing == 1 ? "is" : "are") << " missing; run xmltoztpj --check " << scriptPath
              << "\n";
}
