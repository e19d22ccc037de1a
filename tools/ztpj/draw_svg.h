// ztpj draw: a picture of a project's timeline as an SVG document.
#ifndef ZTPJ_DRAW_SVG_H
#define ZTPJ_DRAW_SVG_H

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "timeline.h"
#include "ztdatamanager/project.h"

namespace ztpj {

// Scenes numbered from 1, as the picture numbers them; both ends drawn.
struct SceneRange {
    std::size_t first = 1;
    std::size_t last = 1;
};

// A stretch of time in the tracks, start below end, both finite.
struct TimeRange {
    double start = 0;
    double end = 0;
};

// "A-B" (1 <= A <= B) or "N"; nothing for any other text.
std::optional<SceneRange> ParseSceneRange(std::string_view text);
// "T1-T2" with T1 < T2, each a decimal number (T1 may be negative).
std::optional<TimeRange> ParseTimeRange(std::string_view text);

// A project of more scenes, or of more track clips, than these is drawn in
// part unless a range is given: the first this many scenes, and the first
// this many clips by their start in the track.
constexpr std::size_t kMostScenesDrawn = 200;
constexpr std::size_t kMostClipsDrawn = 200;

struct DrawOptions {
    // Whether a path of the project names no file; without it nothing is
    // marked missing.
    std::function<bool(const std::string& path)> isMissing;
    // The length of a file without an end in the project; without it such
    // clips are drawn with a ragged edge, their length not known.
    LengthProbe probe;
    std::optional<SceneRange> scenes;  // the scenes drawn
    std::optional<TimeRange> time;     // the tracks' time axis: the clips over it are drawn
};

// The SVG text of the project: its background, the main track as a row of
// scenes in playing order, and one lane per effect, illustration, music and
// text track with the clips on a time axis, with a legend. title heads the
// picture (the project's file name, say). Every file's full path is in a
// tooltip; a missing file gets a mark. What the picture leaves out of a big
// project, or outside the ranges, it says, with the option that draws it.
// Groups carry classes for tools: "main-track" (data-scenes, data-drawn),
// "scene video"/"scene photo" (data-index from 1), "template" (data-clips,
// data-images), "lane" (data-track, data-clips, data-drawn), "clip" and
// "clip open-end", "missing" on a group whose file (or one of whose files)
// is missing, "missing-mark" and "left-out" (data-scenes or data-clips).
// How every picture DrawTimelineSvg gives begins.
inline constexpr char kTimelineSvgStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ";

std::string DrawTimelineSvg(const ztdatamanager::Project& project, const std::string& title,
                            const DrawOptions& options = {});

}  // namespace ztpj

#endif
