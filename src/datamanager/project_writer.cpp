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

Json TrackClipValue(const TrackClip& clip) {
    Json value = Json::object();
    AddMediaClip(value, clip.clip);
    value["startInTrack"] = TimeValue(clip.startInTrack);
    return value;
}

// The document is printed one scene and one track clip at a time, each as
// the JSON library prints it within the whole document: the whole document
// as one JSON value would take several times the project's own memory and
// most of the time of a save.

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

// An array of items nested level deep, each printed as toValue makes it.
template <typename Item, typename ToValue>
void AppendArray(std::string& text, const std::vector<Item>& items, ToValue toValue, int level) {
    if (items.empty()) {
        text += "[]";
        return;
    }
    text += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += i == 0 ? "\n" : ",\n";
        AppendIndent(text, level + 1);
        AppendNested(text, toValue(items[i]), level + 1);
    }
    text += '\n';
    AppendIndent(text, level);
    text += ']';
}

}  // namespace

std::string FormatProjectText(const Project& project) {
    std::string text = "{";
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
    AppendArray(text, project.scenes, SceneValue, 1);
    text += ',';
    AppendKey(text, "tracks", 1);
    const std::pair<const char*, const std::vector<TrackClip>*> tracks[] = {
        {"effect", &project.effectTrack},
        {"illustration", &project.illustrationTrack},
        {"music", &project.musicTrack},
        {"text", &project.textTrack}};
    text += '{';
    for (const auto& [name, clips] : tracks) {
        if (name != tracks[0].first) text += ',';
        AppendKey(text, name, 2);
        AppendArray(text, *clips, TrackClipValue, 2);
    }
    text += "\n  }\n}\n";
    return text;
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
