// ztpj show: the project as an indented tree, scenes and clips numbered
// from 1 in playing order, slots from 1 by their index; or its summary as
// JSON.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "json_document.h"
#include "media_files.h"
#include "printable/printable.h"
#include "ztdatamanager/track_kinds.h"

namespace ztpj {

namespace {

using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// Only the exact marker kTimeNotGiven is replaced by notGiven, so a clip with neither end set
// reads "file start to end"; any other time goes through TimeText.
std::string FileTimeText(double time, const char* notGiven) {
    return time == ztdatamanager::kTimeNotGiven ? notGiven : TimeText(time);
}

// Text built in pieces that are never moved as it grows, each written
// straight into its room: a big project's tree takes few writes, no
// formatting by the stream and no string's growth.
class TreeText {
public:
    TreeText& operator<<(std::string_view text) {
        Room(text.size());
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
        return *this;
    }
    TreeText& operator<<(std::size_t number) { return Number(number); }
    TreeText& operator<<(int number) { return Number(number); }
    TreeText& Path(const std::string& path) {
        Room(path.size() * kPrintableBytesPerByte + 2);
        *end_++ = '"';
        end_ = WritePrintable(end_, path);
        *end_++ = '"';
        return *this;
    }
    // Writes the text to out; false when the output failed.
    bool WriteTo(std::ostream& out) const {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const char* const start = pieces_[i].bytes.get();
            const char* const end = i + 1 < pieces_.size() ? start + pieces_[i].size : end_;
            out.write(start, static_cast<std::streamsize>(end - start));
        }
        return static_cast<bool>(out);
    }

private:
    static constexpr std::size_t kPieceSize = 1 << 20;
    static constexpr std::size_t kNumberSize = 24;  // the digits of any number shown

    struct Piece {
        std::unique_ptr<char[]> bytes;
        std::size_t size;  // of the last piece, end_ tells
    };

    // Makes room for bytes more at end_: a fresh piece once the last is full.
    void Room(std::size_t bytes) {
        if (static_cast<std::size_t>(limit_ - end_) >= bytes) return;
        if (!pieces_.empty()) pieces_.back().size = end_ - pieces_.back().bytes.get();
        const std::size_t size = std::max(kPieceSize, bytes);
        pieces_.push_back({std::unique_ptr<char[]>(new char[size]), 0});
        end_ = pieces_.back().bytes.get();
        limit_ = end_ + size;
    }

    template <typename Integer>
    TreeText& Number(Integer number) {
        Room(kNumberSize);
        end_ = std::to_chars(end_, end_ + kNumberSize, number).ptr;
        return *this;
    }

    std::vector<Piece> pieces_;
    char* end_ = nullptr;    // where the next byte goes
    char* limit_ = nullptr;  // the end of the last piece's room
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

void ShowScene(TreeText& out, std::size_t number, const ztdatamanager::Scene& scene) {
    out << "  Scene " << number << ": ";
    if (const auto* video = std::get_if<VideoScene>(&scene)) {
        out << "video ";
        ShowClip(out, video->clip);
        out << "\n";
        return;
    }
    const PhotoScene& photo = std::get<PhotoScene>(scene);
    out << "photo, " << CountText(photo.templates.size(), "template clip") << "\n";
    std::size_t templateNumber = 0;
    for (const TemplateClip& clip : photo.templates) ShowTemplate(out, ++templateNumber, clip);
}

void ShowTrackClip(TreeText& out, std::size_t number, const TrackClip& clip) {
    out << "  Clip " << number << ": ";
    ShowClip(out, clip.clip);
    out << ", track at " << TimeText(clip.startInTrack) << "\n";
}

// The tree of a project, made as its file is read: each scene and track
// clip is shown as it comes and then dropped, so that no project is built.
// The tree is written only once the file was read whole: a file that turns
// out not to be a project shows nothing but why.
class ShownProject final : public ztdatamanager::ProjectReceiver {
public:
    void TakeBackground(ztdatamanager::Background&& background) override {
        background_ = std::move(background);
    }
    void TakeScene(ztdatamanager::Scene&& scene) override {
        ShowScene(scenes_.text, ++scenes_.count, scene);
    }
    void TakeTrackClip(std::size_t track, TrackClip&& clip) override {
        ShowTrackClip(tracks_[track].text, ++tracks_[track].count, clip);
    }

    // Writes the tree of the project read, which is at path, to out.
    int Write(const std::string& path, std::ostream& out) const {
        TreeText head;
        head << "Project ";
        head.Path(path) << "\n";
        if (background_.imagePath.empty()) {
            head << "Background: colour " << int{background_.red} << ", " << int{background_.green}
                 << ", " << int{background_.blue} << "\n";
        } else {
            head << "Background: image ";
            head.Path(background_.imagePath) << "\n";
        }
        head << "Main track: " << CountText(scenes_.count, "scene") << "\n";
        bool written = head.WriteTo(out) && scenes_.text.WriteTo(out);
        for (std::size_t kind = 0; kind < ztdatamanager::kTrackKindCount; ++kind) {
            TreeText title;
            title << ztdatamanager::kTrackKinds[kind].title
                  << " track: " << CountText(tracks_[kind].count, "clip") << "\n";
            written = written && title.WriteTo(out) && tracks_[kind].text.WriteTo(out);
        }
        return written && out.flush() ? kExitOk : OutputFailed("show", out);
    }

private:
    struct Shown {
        TreeText text;
        std::size_t count = 0;
    };

    ztdatamanager::Background background_;
    Shown scenes_;
    std::array<Shown, ztdatamanager::kTrackKindCount> tracks_;
};

// Shows each project as its file is read.
int ShowProjects(const Arguments& projects) {
    std::optional<ShownProject> shown;
    return RunOnProjects(
        "show", projects,
        [&shown](const Project&, const std::string& path) { return shown->Write(path, std::cout); },
        [&shown](const std::string& path) {
            shown.reset();  // the last project's tree goes before the next one's is made
            return ztdatamanager::ReadProjectFile(path, shown.emplace());
        });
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
        return ShowProjects(*projects);
    };
}

}  // namespace ztpj
