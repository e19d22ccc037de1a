// The .ztpj writer's inside, for writing a project that is not held as a
// Project: the registry has its own state written without first copying it.
#ifndef ZTDATAMANAGER_PROJECT_WRITER_H
#define ZTDATAMANAGER_PROJECT_WRITER_H

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <nlohmann/json.hpp>

#include "ztdatamanager/project.h"
#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

using Json = nlohmann::ordered_json;

// The items of one of the file's arrays: how many, and a function that
// makes the value of each next item, in order (so the items are read once).
struct JsonItems {
    std::size_t count;
    std::function<Json()> next;
};

// A project's parts as the writer takes them; the tracks in the order
// effect, illustration, music, text.
struct ProjectParts {
    const Background& background;
    JsonItems scenes;
    std::array<JsonItems, 4> tracks;
};

Json VideoSceneValue(const MediaClip& clip);
Json TemplateValue(const TemplateClip& clip);
Json TrackClipValue(const MediaClip& clip, double startInTrack);

// A photo scene's value from its template clips in order.
template <typename Templates>
Json PhotoSceneValue(const Templates& templates) {
    Json values = Json::array();
    for (const TemplateClip& clip : templates) values.push_back(TemplateValue(clip));
    Json value = Json::object();
    value["kind"] = "photo";
    value["templates"] = std::move(values);
    return value;
}

// Writes the project file at a native path, as SaveProjectFile does.
SaveResult SaveProjectParts(const ProjectParts& parts, const std::string& path);

}  // namespace ztdatamanager

#endif
