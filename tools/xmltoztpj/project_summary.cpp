#include "project_summary.h"

#include <sstream>
#include <variant>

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
