// ztpj check: maps every path of the project to a native path, the way the
// converter opens files, and lists each file that is not there.
#include <iostream>
#include <set>
#include <sys/stat.h>

#include "command.h"
#include "platform/platform.h"

namespace ztpj {

namespace {

using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// A path of the project and the first thing that uses it, numbered as
// "ztpj show" numbers them.
struct MediaUse {
    std::string path;
    std::string user;
};

void AddTemplateUses(std::vector<MediaUse>& uses, const std::string& owner,
                     const TemplateClip& clip) {
    uses.push_back({clip.templatePath, owner});
    uses.push_back({clip.settingsPath, owner + " settings"});
    for (const auto& [slot, images] : clip.slots)
        for (std::size_t i = 0; i < images.size(); ++i)
            uses.push_back({images[i], owner + " slot " + std::to_string(slot) + " image " +
                                           std::to_string(i + 1)});
}

void AddTrackUses(std::vector<MediaUse>& uses, const char* track,
                  const std::vector<TrackClip>& clips) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        uses.push_back({clips[i].clip.path, std::string(track) + " track clip " +
                                                std::to_string(i + 1)});
}

std::vector<MediaUse> MediaUses(const Project& project) {
    std::vector<MediaUse> uses;
    if (!project.background.imagePath.empty())
        uses.push_back({project.background.imagePath, "background image"});
    for (std::size_t s = 0; s < project.scenes.size(); ++s) {
        const std::string scene = "scene " + std::to_string(s + 1);
        if (const auto* video = std::get_if<VideoScene>(&project.scenes[s])) {
            uses.push_back({video->clip.path, scene + " video"});
            continue;
        }
        const auto& templates = std::get<PhotoScene>(project.scenes[s]).templates;
        for (std::size_t t = 0; t < templates.size(); ++t)
            AddTemplateUses(uses, scene + " template " + std::to_string(t + 1), templates[t]);
    }
    AddTrackUses(uses, "effect", project.effectTrack);
    AddTrackUses(uses, "illustration", project.illustrationTrack);
    AddTrackUses(uses, "music", project.musicTrack);
    AddTrackUses(uses, "text", project.textTrack);
    return uses;
}

// Why a path names no file here; empty when it names one.
std::string Absence(const std::string& path) {
    std::string native;
    if (!platform::NativePath(path.c_str(), native))
        return "its drive is not mapped on this system, only Z: is";
    struct stat status;
    if (stat(native.c_str(), &status) != 0) return native + " does not exist";
    if (S_ISDIR(status.st_mode)) return native + " is a directory";
    return {};
}

int Check(const Project& project, const std::string&) {
    std::set<std::string> checked;
    std::size_t missing = 0;
    for (const MediaUse& use : MediaUses(project)) {
        if (!checked.insert(use.path).second) continue;
        const std::string absence = Absence(use.path);
        if (absence.empty()) continue;
        ++missing;
        std::cout << "missing: " << Quoted(use.path) << " (" << use.user << "): " << absence
                  << "\n";
    }
    std::cout << CountText(checked.size(), "file") << " checked, " << missing << " missing\n";
    return missing == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int RunCheck(const Command& self, const Arguments& arguments) {
    return RunOnProject(self, arguments, Check);
}

}  // namespace ztpj
