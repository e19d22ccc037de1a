// ztpj show: the project as an indented tree, scenes and clips numbered
// from 1 in playing order, slots by their index.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "command.h"
#include "ztdatamanager/track_kinds.h"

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

// The tree is built as text and written to the output a piece at a time: a
// big project's tree takes few writes and no formatting by the stream.
class TreeText {
public:
    explicit TreeText(std::ostream& out) : out_(out) {}

    TreeText& operator<<(std::string_view text) {
        text_.append(text);
        return *this;
    }
    TreeText& operator<<(std::size_t number) { return *this << std::to_string(number); }
    TreeText& operator<<(int number) { return *this << std::to_string(number); }
    TreeText& Path(const std::string& path) {
        AppendQuoted(text_, path);
        return *this;
    }
    // Writes the text when it has grown to a piece.
    void WriteWhenFull() {
        if (text_.size() >= kPieceSize) Write();
    }
    // Writes the rest of the text; false when the output failed.
    bool Finish() {
        Write();
        return static_cast<bool>(out_.flush());
    }

private:
    static constexpr std::size_t kPieceSize = 1 << 16;

    void Write() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

    std::ostream& out_;
    std::string text_;
};

// The path, the stretch of the file and the rectangle of a clip.
void ShowClip(TreeText& out, const MediaClip& clip) {
    out.Path(clip.path) << ", file " << FileTimeText(clip.startInFile, "start") << " to "
                        << FileTimeText(clip.endInFile, "end");
    if (clip.rect) {
        const ztdatamanager::Rect& r = *clip.rect;
        out << ", rect " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    }
}

void ShowTemplate(TreeText& out, std::size_t number, const TemplateClip& clip) {
    out << "    Template " << number << ": ";
    out.Path(clip.templatePath) << "\n      Settings: ";
    out.Path(clip.settingsPath) << "\n";
    if (clip.slots.empty()) out << "      No images\n";
    for (const auto& [slot, images] : clip.slots) {
        out << "      Slot " << int{slot} << ":";
        const char* separator = " ";
        for (const std::string& image : images) {
            out << separator;
            out.Path(image);
            separator = ", ";
        }
        out << "\n";
    }
}

void ShowScenes(TreeText& out, const Project& project) {
    out << "Main track: " << CountText(project.scenes.size(), "scene") << "\n";
    std::size_t number = 0;
    for (const ztdatamanager::Scene& scene : project.scenes) {
        out << "  Scene " << ++number << ": ";
        if (const auto* video = std::get_if<VideoScene>(&scene)) {
            out << "video ";
            ShowClip(out, video->clip);
            out << "\n";
        } else {
            const PhotoScene& photo = std::get<PhotoScene>(scene);
            out << "photo, " << CountText(photo.templates.size(), "template clip") << "\n";
            std::size_t templateNumber = 0;
            for (const TemplateClip& clip : photo.templates)
                ShowTemplate(out, ++templateNumber, clip);
        }
        out.WriteWhenFull();
    }
}

void ShowTrack(TreeText& out, const char* name, const std::vector<TrackClip>& clips) {
    out << name << " track: " << CountText(clips.size(), "clip") << "\n";
    std::size_t number = 0;
    for (const TrackClip& clip : clips) {
        out << "  Clip " << ++number << ": ";
        ShowClip(out, clip.clip);
        out << ", track at " << TimeText(clip.startInTrack) << "\n";
        out.WriteWhenFull();
    }
}

int Show(const Project& project, const std::string& path) {
    TreeText out(std::cout);
    const ztdatamanager::Background& background = project.background;
    out << "Project ";
    out.Path(path) << "\n";
    if (background.imagePath.empty()) {
        out << "Background: colour " << int{background.red} << ", " << int{background.green} << ", "
            << int{background.blue} << "\n";
    } else {
        out << "Background: image ";
        out.Path(background.imagePath) << "\n";
    }
    ShowScenes(out, project);
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds)
        ShowTrack(out, track.title, project.*track.clips);
    return out.Finish() ? kExitOk : OutputFailed("show", std::cout);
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
        "  0   shown\n"
        "  1   the output failed, or memory ran out\n"
        "  3   a project cannot be read\n"
        "  64  wrong command line");
    return [projects] { return RunOnProjects("show", *projects, Show); };
}

}  // namespace ztpj
