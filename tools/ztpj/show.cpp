// ztpj show: the project as an indented tree, scenes and clips numbered
// from 1 in playing order, slots by their index.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "command.h"

namespace ztpj {

namespace {

using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

std::string FileTimeText(double time, const char* notGiven) {
    return time == ztdatamanager::kTimeNotGiven ? notGiven : TimeText(time);
}

// The path, the stretch of the file and the rectangle of a clip.
std::string ClipText(const MediaClip& clip) {
    std::string text = Quoted(clip.path) + ", file " + FileTimeText(clip.startInFile, "start") +
                       " to " + FileTimeText(clip.endInFile, "end");
    if (clip.rect) {
        const ztdatamanager::Rect& r = *clip.rect;
        text += ", rect " + std::to_string(r.left) + "," + std::to_string(r.top) + " to " +
                std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    return text;
}

void ShowTemplate(std::ostream& out, std::size_t number, const TemplateClip& clip) {
    out << "    Template " << number << ": " << Quoted(clip.templatePath) << "\n"
        << "      Settings: " << Quoted(clip.settingsPath) << "\n";
    if (clip.slots.empty()) out << "      No images\n";
    for (const auto& [slot, images] : clip.slots) {
        out << "      Slot " << slot << ":";
        const char* separator = " ";
        for (const std::string& image : images) {
            out << separator << Quoted(image);
            separator = ", ";
        }
        out << "\n";
    }
}

void ShowScenes(std::ostream& out, const Project& project) {
    out << "Main track: " << CountText(project.scenes.size(), "scene") << "\n";
    std::size_t number = 0;
    for (const ztdatamanager::Scene& scene : project.scenes) {
        out << "  Scene " << ++number << ": ";
        if (const auto* video = std::get_if<VideoScene>(&scene)) {
            out << "video " << ClipText(video->clip) << "\n";
            continue;
        }
        const PhotoScene& photo = std::get<PhotoScene>(scene);
        out << "photo, " << CountText(photo.templates.size(), "template clip") << "\n";
        std::size_t templateNumber = 0;
        for (const TemplateClip& clip : photo.templates) ShowTemplate(out, ++templateNumber, clip);
    }
}

void ShowTrack(std::ostream& out, const char* name, const std::vector<TrackClip>& clips) {
    out << name << " track: " << CountText(clips.size(), "clip") << "\n";
    std::size_t number = 0;
    for (const TrackClip& clip : clips)
        out << "  Clip " << ++number << ": " << ClipText(clip.clip) << ", track at "
            << TimeText(clip.startInTrack) << "\n";
}

int Show(const Project& project, const std::string& path) {
    std::ostream& out = std::cout;
    const ztdatamanager::Background& background = project.background;
    out << "Project " << Quoted(path) << "\n";
    if (background.imagePath.empty())
        out << "Background: colour " << int{background.red} << ", " << int{background.green} << ", "
            << int{background.blue} << "\n";
    else
        out << "Background: image " << Quoted(background.imagePath) << "\n";
    ShowScenes(out, project);
    ShowTrack(out, "Effect", project.effectTrack);
    ShowTrack(out, "Illustration", project.illustrationTrack);
    ShowTrack(out, "Music", project.musicTrack);
    ShowTrack(out, "Text", project.textTrack);
    return out.flush() ? kExitOk : kExitFailure;
}

}  // namespace

Run DefineShow(CLI::App& command) {
    command.description(
        "Prints each project as a tree: background, scenes, tracks.\n"
        "The scenes of the main track come in playing order, with their template clips\n"
        "and images; then the clips of the effect, illustration, music and text tracks.");
    auto projects = std::make_shared<Arguments>();
    AddProjects(command, *projects, "the .ztpj projects to show, in order", true);
    command.footer(
        "Exit status (of the worst project when there are several):\n"
        "  0  shown\n"
        "  1  the output failed, or memory ran out\n"
        "  3  a project cannot be read\n"
        "  64 wrong command line");
    return [projects] { return RunOnProjects("show", *projects, Show); };
}

}  // namespace ztpj
