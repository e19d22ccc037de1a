// ztpj show: the project as an indented tree, scenes and clips numbered
// from 1 in playing order, slots from 1 by their index; or its summary as
// JSON.
#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "command.h"
#include "media_files.h"
#include "json_document.h"
#include "media_files.h"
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
    TreeText& operator<<(std::size_t number) { return Number(number); }
    TreeText& operator<<(int number) { return Number(number); }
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

    template <typename Integer>
    TreeText& Number(Integer number) {
        char digits[24];
        return *this << std::string_view(
                   digits, std::to_chars(digits, std::end(digits), number).ptr - digits);
    }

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
        out << "      Slot " << SlotNumber(slot) << ":";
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

// The project in figures: its background, its scenes by kind, their
// template clips and images, each track's clips, and the files it names.
int Summarize(const Project& project, Json& entry) {
    const ztdatamanager::Background& background = project.background;
    Json shown = {{"red", background.red}, {"green", background.green}, {"blue", background.blue}};
    if (!background.imagePath.empty()) shown["image"] = background.imagePath;
    std::size_t videoScenes = 0, templateClips = 0, images = 0;
    for (const ztdatamanager::Scene& scene : project.scenes) {
        if (std::holds_alternative<VideoScene>(scene)) {
            ++videoScenes;
            continue;
        }
        for (const TemplateClip& clip : std::get<PhotoScene>(scene).templates) {
            ++templateClips;
            for (const auto& slot : clip.slots) images += slot.second.size();
        }
    }
    Json tracks = Json::object();
    std::size_t trackClips = 0;
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds) {
        tracks[track.projectName] = (project.*track.clips).size();
        trackClips += (project.*track.clips).size();
    }
    std::set<std::string> files;
    for (const MediaUse& use : MediaUses(project)) files.insert(use.path);
    entry["background"] = std::move(shown);
    entry["scenes"] = project.scenes.size();
    entry["videoScenes"] = videoScenes;
    entry["photoScenes"] = project.scenes.size() - videoScenes;
    entry["templateClips"] = templateClips;
    entry["images"] = images;
    entry["tracks"] = std::move(tracks);
    entry["trackClips"] = trackClips;
    entry["files"] = files.size();
    return kExitOk;
}

}  // namespace

Run DefineShow(CLI::App& command) {
    command.description(
        "Prints each project as a tree: background, scenes, tracks.\n"
        "The scenes of the main track come in playing order, with their template clips\n"
        "and images; then the clips of the effect, illustration, music and text tracks.");
    auto projects = std::make_shared<Arguments>();
    AddProjects(command, *projects, "the .ztpj projects to show, in order", true);
    auto format = std::make_shared<std::string>("text");
    AddFormatOption(command, *format, "of each project's figures");
    command.footer(
        "Exit status (of the worst project when there are several):\n"
        "  0   shown\n"
        "  1   the output failed, or memory ran out\n"
        "  3   a project cannot be read\n"
        "  64  wrong command line");
    return [projects, format] {
        if (*format == "json")
            return WriteJsonDocument("show", *projects, Summarize,
                                     {"scenes", "templateClips", "images", "trackClips"});
        return RunOnProjects("show", *projects, Show);
    };
}

}  // namespace ztpj
