// Writing .ztpj files. Members are written in a fixed order with an indent
// of two spaces and "\n" line ends; doubles are written in the shortest form
// that reads back as the same value.
#include <cmath>
#include <new>
#include <string_view>
#include <utility>

#include "datamanager/project_writer.h"

#include "datamanager/atomic_file.h"
#include "datamanager/value_spelling.h"

namespace ztdatamanager {

namespace {

constexpr int kIndent = 2;

Json PathValue(const std::string& path) {
    if (IsUtf8(path)) return path;
    Json bytes = Json::object();
    bytes[kBytesMember] = ToHex(path);
    return bytes;
}

Json TimeValue(double time) {
    if (std::isfinite(time)) return time;
    if (std::isnan(time)) return kNotANumber;
    return time > 0 ? kInfinity : kMinusInfinity;
}

Json RectValue(const std::optional<Rect>& rect) {
    if (!rect) return nullptr;
    Json value = Json::object();
    value["left"] = rect->left;
    value["top"] = rect->top;
    value["right"] = rect->right;
    value["bottom"] = rect->bottom;
    return value;
}

void AddMediaClip(Json& value, const MediaClip& clip) {
    value["path"] = PathValue(clip.path);
    value["startInFile"] = TimeValue(clip.startInFile);
    value["endInFile"] = TimeValue(clip.endInFile);
    value["rect"] = RectValue(clip.rect);
}

Json BackgroundValue(const Background& background) {
    Json value = Json::object();
    value["red"] = background.red;
    value["green"] = background.green;
    value["blue"] = background.blue;
    value["image"] = background.imagePath.empty() ? Json(nullptr) : PathValue(background.imagePath);
    return value;
}

// The document is printed one scene and one track clip at a time, each as
// the JSON library prints it within the whole document, and handed on in
// pieces: the whole document as one JSON value, or as one string, would
// take several times the project's own memory and most of a save's time.
constexpr std::size_t kPieceSize = 1 << 20;

// The text printed so far, handed on to a sink whenever it has grown to a piece.
class Printer {
public:
    explicit Printer(const ContentSink& sink) : sink_(sink) {}

    std::string& text() { return text_; }

    void PassOnLargePiece() {
        if (text_.size() >= kPieceSize) PassOn();
    }

    // Hands on the rest; whether the sink took every piece.
    bool Finish() {
        PassOn();
        return taken_;
    }

private:
    void PassOn() {
        if (taken_) taken_ = sink_(text_);
        text_.clear();
    }

    const ContentSink& sink_;
    std::string text_;
    bool taken_ = true;
};

void AppendIndent(std::string& text, int level) {
    text.append(static_cast<std::size_t>(level * kIndent), ' ');
}

// value as printed nested level deep: its lines after the first indented.
void AppendNested(std::string& text, const Json& value, int level) {
    const std::string printed = value.dump(kIndent);
    std::size_t from = 0;
    for (std::size_t end; (end = printed.find('\n', from)) != std::string::npos; from = end + 1) {
        text.append(printed, from, end + 1 - from);
        AppendIndent(text, level);
    }
    text.append(printed, from, std::string::npos);
}

// The start of a member of an object nested level - 1 deep.
void AppendKey(std::string& text, const char* key, int level) {
    text += '\n';
    AppendIndent(text, level);
    text += Json(key).dump() + ": ";
}

// An array of items nested level deep.
void AppendArray(Printer& printer, const JsonItems& items, int level) {
    std::string& text = printer.text();
    if (items.count == 0) {
        text += "[]";
        return;
    }
    text += '[';
    for (std::size_t i = 0; i < items.count; ++i) {
        text += i == 0 ? "\n" : ",\n";
        AppendIndent(text, level + 1);
        AppendNested(text, items.next(), level + 1);
        printer.PassOnLargePiece();
    }
    text += '\n';
    AppendIndent(text, level);
    text += ']';
}

// Prints the file's text into sink; whether the sink took all of it.
bool PrintProject(const ProjectParts& project, const ContentSink& sink) {
    Printer printer(sink);
    std::string& text = printer.text();
    text += '{';
    AppendKey(text, "format", 1);
    AppendNested(text, kFormatName, 1);
    text += ',';
    AppendKey(text, "version", 1);
    AppendNested(text, kFormatVersion, 1);
    text += ',';
    AppendKey(text, "background", 1);
    AppendNested(text, BackgroundValue(project.background), 1);
    text += ',';
    AppendKey(text, "scenes", 1);
    AppendArray(printer, project.scenes, 1);
    text += ',';
    AppendKey(text, "tracks", 1);
    const char* const trackNames[] = {"effect", "illustration", "music", "text"};
    text += '{';
    for (std::size_t track = 0; track < project.tracks.size(); ++track) {
        if (track > 0) text += ',';
        AppendKey(text, trackNames[track], 2);
        AppendArray(printer, project.tracks[track], 2);
    }
    text += "\n  }\n}\n";
    return printer.Finish();
}

// The items of a vector, each made into a value by toValue.
template <typename Item, typename ToValue>
JsonItems ItemsOf(const std::vector<Item>& items, ToValue toValue) {
    return {items.size(),
            [&items, toValue, i = std::size_t{0}]() mutable { return toValue(items[i++]); }};
}

Json SceneValue(const Scene& scene) {
    if (const auto* video = std::get_if<VideoScene>(&scene)) return VideoSceneValue(video->clip);
    return PhotoSceneValue(std::get<PhotoScene>(scene).templates);
}

Json ProjectTrackClipValue(const TrackClip& clip) {
    return TrackClipValue(clip.clip, clip.startInTrack);
}

// The parts of project, read from it as the writer goes.
ProjectParts PartsOf(const Project& project) {
    return {project.background,
            ItemsOf(project.scenes, SceneValue),
            {ItemsOf(project.effectTrack, ProjectTrackClipValue),
             ItemsOf(project.illustrationTrack, ProjectTrackClipValue),
             ItemsOf(project.musicTrack, ProjectTrackClipValue),
             ItemsOf(project.textTrack, ProjectTrackClipValue)}};
}

}  // namespace

Json VideoSceneValue(const MediaClip& clip) {
    Json value = Json::object();
    Json clipValue = Json::object();
    AddMediaClip(clipValue, clip);
    value["kind"] = "video";
    value["clip"] = std::move(clipValue);
    return value;
}

Json TemplateValue(const TemplateClip& clip) {
    Json value = Json::object();
    value["template"] = PathValue(clip.templatePath);
    value["settings"] = PathValue(clip.settingsPath);
    Json slots = Json::array();
    for (const auto& [slot, images] : clip.slots) {
        Json paths = Json::array();
        for (const std::string& image : images) paths.push_back(PathValue(image));
        Json entry = Json::object();
        entry["slot"] = slot;
        entry["images"] = std::move(paths);
        slots.push_back(std::move(entry));
    }
    value["slots"] = std::move(slots);
    return value;
}

Json TrackClipValue(const MediaClip& clip, double startInTrack) {
    Json value = Json::object();
    AddMediaClip(value, clip);
    value["startInTrack"] = TimeValue(startInTrack);
    return value;
}

// The sink accepts every piece, so the result of PrintProject is not looked at. Running out of
// memory reaches the caller as std::bad_alloc, unlike in the save functions, which turn it into a
// message.
std::string FormatProjectText(const Project& project) {
    std::string text;
    PrintProject(PartsOf(project), [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

// Hands the printing to ReplaceFileContents as a callback, so the text goes to the sink it
// supplies and is not first gathered in one string. A default SaveResult is returned on success; a
// failure gives the path and the reason.
SaveResult SaveProjectParts(const ProjectParts& parts, const std::string& path) {
    try {
        std::string error;
        const auto print = [&parts](const ContentSink& sink) { return PrintProject(parts, sink); };
        if (ReplaceFileContents(path, print, error)) return {};
        return {"cannot save \"" + path + "\": " + error};
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

SaveResult SaveProjectFile(const Project& project, const std::string& path) {
    // PartsOf builds std::function objects, which may allocate before SaveProjectParts has entered
    // its own try block, so std::bad_alloc is caught here too.
    try {
        return SaveProjectParts(PartsOf(project), path);
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

}  // namespace ztdatamanager
