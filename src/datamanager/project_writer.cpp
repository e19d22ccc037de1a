// Writing .ztpj files. Members are written in a fixed order with an indent
// of two spaces and "\n" line ends; doubles are written in the shortest form
// that reads back as the same value.
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>

#include "datamanager/atomic_file.h"
#include "datamanager/value_spelling.h"
#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

namespace {

using Json = nlohmann::ordered_json;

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

Json SceneValue(const Scene& scene) {
    Json value = Json::object();
    if (const auto* video = std::get_if<VideoScene>(&scene)) {
        Json clip = Json::object();
        AddMediaClip(clip, video->clip);
        value["kind"] = "video";
        value["clip"] = std::move(clip);
    } else {
        Json templates = Json::array();
        for (const TemplateClip& clip : std::get<PhotoScene>(scene).templates)
            templates.push_back(TemplateValue(clip));
        value["kind"] = "photo";
        value["templates"] = std::move(templates);
    }
    return value;
}

Json TrackValue(const std::vector<TrackClip>& clips) {
    Json value = Json::array();
    for (const TrackClip& clip : clips) {
        Json entry = Json::object();
        AddMediaClip(entry, clip.clip);
        entry["startInTrack"] = TimeValue(clip.startInTrack);
        value.push_back(std::move(entry));
    }
    return value;
}

}  // namespace

std::string FormatProjectText(const Project& project) {
    Json file = Json::object();
    file["format"] = kFormatName;
    file["version"] = kFormatVersion;
    file["background"] = BackgroundValue(project.background);
    Json scenes = Json::array();
    for (const Scene& scene : project.scenes) scenes.push_back(SceneValue(scene));
    file["scenes"] = std::move(scenes);
    Json tracks = Json::object();
    tracks["effect"] = TrackValue(project.effectTrack);
    tracks["illustration"] = TrackValue(project.illustrationTrack);
    tracks["music"] = TrackValue(project.musicTrack);
    tracks["text"] = TrackValue(project.textTrack);
    file["tracks"] = std::move(tracks);
    return file.dump(kIndent) + "\n";
}

SaveResult SaveProjectFile(const Project& project, const std::string& path) {
    try {
        std::string error;
        if (ReplaceFileContents(path, FormatProjectText(project), error)) return {};
        return {"cannot save \"" + path + "\": " + error};
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

}  // namespace ztdatamanager
