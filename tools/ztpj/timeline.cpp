#include "timeline.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace ztpj {

namespace {

using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::VideoScene;

// A time in the file that was given: a finite number other than "not given".
bool Given(double time) { return std::isfinite(time) && time != ztdatamanager::kTimeNotGiven; }

// How long a file's stretch from inFile plays when the file gives no end:
// its length from the probe, or what a still image is shown for.
struct OpenLength {
    double seconds;
    bool known;
};

OpenLength LengthToFileEnd(const std::string& path, double inFile, const LengthProbe& probe,
                           double stillSeconds) {
    const MediaLength length = probe ? probe(path) : MediaLength{};
    switch (length.kind) {
        case MediaLength::kTimed: return {std::max(0.0, length.seconds - inFile), true};
        case MediaLength::kStill:
            if (stillSeconds > 0) return {stillSeconds, true};
            break;
        case MediaLength::kUnknown: break;
    }
    return {kUnknownLengthSeconds, false};
}

// The stretch of clip that starts at start: from its start in the file (0
// when none is given) to its end in the file, or to the file's end.
TimedStretch Stretch(const MediaClip& clip, double start, const LengthProbe& probe,
                     double stillSeconds) {
    TimedStretch stretch;
    stretch.path = &clip.path;
    stretch.start = start;
    stretch.inFile = Given(clip.startInFile) && clip.startInFile > 0 ? clip.startInFile : 0;
    double length = 0;
    if (Given(clip.endInFile)) {
        length = std::max(0.0, clip.endInFile - stretch.inFile);
    } else {
        const OpenLength open = LengthToFileEnd(clip.path, stretch.inFile, probe, stillSeconds);
        length = open.seconds;
        stretch.lengthKnown = open.known;
    }
    stretch.end = start + length;
    return stretch;
}

TimedScene TimeVideoScene(const VideoScene& scene, double start, const LengthProbe& probe) {
    TimedScene timed;
    timed.start = start;
    timed.pieces.push_back(Stretch(scene.clip, start, probe, kImageSeconds));
    timed.end = timed.pieces.back().end;
    return timed;
}

TimedScene TimePhotoScene(const PhotoScene& scene, double start) {
    TimedScene timed;
    timed.start = start;
    double at = start;
    const auto add = [&](const std::string* path, const std::string* templatePath, double seconds) {
        timed.pieces.push_back({path, templatePath, at, at + seconds, 0, true});
        at += seconds;
    };
    for (const ztdatamanager::TemplateClip& clip : scene.templates) {
        const std::size_t before = timed.pieces.size();
        for (const auto& slot : clip.slots)
            for (const std::string& image : slot.second) add(&image, nullptr, kImageSeconds);
        if (timed.pieces.size() == before) add(nullptr, &clip.templatePath, kEmptyTemplateSeconds);
    }
    timed.end = at;
    return timed;
}

}  // namespace

Timeline TimeProject(const Project& project, const LengthProbe& probe) {
    Timeline timeline;
    double at = 0;
    for (const ztdatamanager::Scene& scene : project.scenes) {
        if (const auto* video = std::get_if<VideoScene>(&scene))
            timeline.scenes.push_back(TimeVideoScene(*video, at, probe));
        else
            timeline.scenes.push_back(TimePhotoScene(std::get<PhotoScene>(scene), at));
        at = timeline.scenes.back().end;
    }
    timeline.mainEnd = at;
    timeline.duration = at;
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds) {
        const auto& clips = project.*track.clips;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            TimedClip timed;
            timed.track = &track;
            timed.index = i;
            timed.clip = &clips[i];
            const double start = clips[i].startInTrack;
            timed.placed = std::isfinite(start);
            // A still image without an end stays until the main track ends.
            const double still = timed.placed ? timeline.mainEnd - start : 0;
            timed.stretch = Stretch(clips[i].clip, timed.placed ? start : 0, probe, still);
            if (timed.placed) timeline.duration = std::max(timeline.duration, timed.stretch.end);
            timeline.clips.push_back(timed);
        }
    }
    return timeline;
}

}  // namespace ztpj
