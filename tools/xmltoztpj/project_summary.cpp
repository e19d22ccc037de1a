#include "project_summary.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <system_error>
#include <variant>

#include "platform/platform.h"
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

std::string ProjectSummary(const std::string& projectPath, const std::string& shownAs) {
    const std::string& shown = shownAs.empty() ? projectPath : shownAs;
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(projectPath);
    if (!loaded.ok()) return "wrote " + shown + ", but it cannot be read back: " + loaded.error;
    return "wrote " + shown + ": " + SummarizeProject(*loaded.project);
}

namespace {

// Every file path project names, in the converter's form.
std::set<std::string> NamedFiles(const ztdatamanager::Project& project) {
    std::set<std::string> paths;
    if (!project.background.imagePath.empty()) paths.insert(project.background.imagePath);
    for (const ztdatamanager::Scene& scene : project.scenes) {
        if (const auto* video = std::get_if<ztdatamanager::VideoScene>(&scene)) {
            paths.insert(video->clip.path);
            continue;
        }
        for (const ztdatamanager::TemplateClip& clip : std::get<ztdatamanager::PhotoScene>(scene).templates) {
            paths.insert(clip.templatePath);
            for (const auto& slot : clip.slots) paths.insert(slot.second.begin(), slot.second.end());
        }
    }
    for (const auto* track : {&project.effectTrack, &project.illustrationTrack, &project.musicTrack,
                              &project.textTrack})
        for (const ztdatamanager::TrackClip& clip : *track) paths.insert(clip.clip.path);
    return paths;
}

// A path on a drive this system does not have is not looked up.
bool IsMissing(const std::string& path) {
    std::string native;
    if (!platform::NativePath(path.c_str(), native)) return false;
    std::error_code error;
    return !std::filesystem::is_regular_file(native, error);
}

}  // namespace

std::size_t MissingFileCount(const ztdatamanager::Project& project) {
    std::size_t missing = 0;
    for (const std::string& path : NamedFiles(project)) missing += IsMissing(path) ? 1 : 0;
    return missing;
}

bool ReportMissingFiles(const std::string& projectPath, const std::string& scriptPath) {
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(projectPath);
    if (!loaded.ok()) return false;
    const std::size_t missing = MissingFileCount(*loaded.project);
    if (missing == 0) return false;
    std::cerr << "xmltoztpj: " << Counted(missing, "file", "files") << " the project names "
              << (missing == 1 ? "is" : "are") << " missing; run xmltoztpj --check " << scriptPath
              << "\n";
    return true;
}
