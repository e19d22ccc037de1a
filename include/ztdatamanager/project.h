// The project model: what a .ztpj file holds, as plain values.
//
// Paths are byte strings, kept exactly as they were given (any encoding,
// any byte but NUL). Times are doubles as the caller gave them; a time in
// file of kTimeNotGiven means that none was given.
#ifndef ZTDATAMANAGER_PROJECT_H
#define ZTDATAMANAGER_PROJECT_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace ztdatamanager {

constexpr double kTimeNotGiven = -1.0;

// Where a clip is placed on the picture.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A stretch of a media file.
struct MediaClip {
    std::string path;
    double startInFile = kTimeNotGiven;
    double endInFile = kTimeNotGiven;
    std::optional<Rect> rect;  // set only on video clips that were given one
};

// A clip of an effect, illustration, music or text track.
struct TrackClip {
    MediaClip clip;
    double startInTrack = 0.0;
};

// A template animation of a photo scene, with the images of its slots.
struct TemplateClip {
    std::string templatePath;
    std::string settingsPath;
    std::map<int32_t, std::vector<std::string>> slots;  // slot index -> images in order
};

struct VideoScene {
    MediaClip clip;
};

struct PhotoScene {
    std::vector<TemplateClip> templates;  // in the scene's order
};

using Scene = std::variant<VideoScene, PhotoScene>;

// A colour, or an image when imagePath is not empty (the colour is kept as
// it was given either way).
struct Background {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::string imagePath;
};

struct Project {
    Background background;
    std::vector<Scene> scenes;  // the main video track, in playing order
    std::vector<TrackClip> effectTrack;
    std::vector<TrackClip> illustrationTrack;
    std::vector<TrackClip> musicTrack;
    std::vector<TrackClip> textTrack;
};

// Equality of every field (times compare as doubles: NaN equals nothing).
inline bool operator==(const Rect& a, const Rect& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) == std::tie(b.left, b.top, b.right, b.bottom);
}
inline bool operator==(const MediaClip& a, const MediaClip& b) {
    return std::tie(a.path, a.startInFile, a.endInFile, a.rect) ==
           std::tie(b.path, b.startInFile, b.endInFile, b.rect);
}
inline bool operator==(const TrackClip& a, const TrackClip& b) {
    return a.clip == b.clip && a.startInTrack == b.startInTrack;
}
inline bool operator==(const TemplateClip& a, const TemplateClip& b) {
    return std::tie(a.templatePath, a.settingsPath, a.slots) ==
           std::tie(b.templatePath, b.settingsPath, b.slots);
}
inline bool operator==(const VideoScene& a, const VideoScene& b) { return a.clip == b.clip; }
inline bool operator==(const PhotoScene& a, const PhotoScene& b) {
    return a.templates == b.templates;
}
inline bool operator==(const Background& a, const Background& b) {
    return std::tie(a.red, a.green, a.blue, a.imagePath) ==
           std::tie(b.red, b.green, b.blue, b.imagePath);
}
inline bool operator==(const Project& a, const Project& b) {
    return std::tie(a.background, a.scenes, a.effectTrack, a.illustrationTrack, a.musicTrack,
                    a.textTrack) == std::tie(b.background, b.scenes, b.effectTrack,
                                             b.illustrationTrack, b.musicTrack, b.textTrack);
}

}  // namespace ztdatamanager

#endif
