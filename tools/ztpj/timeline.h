// When everything of a project plays: the one timing model that the
// timeline picture (ztpj draw) and the preview (ztpj export, ztpj render)
// share, so that the picture and the video agree. Times are in seconds
// from the start of the slideshow; docs/preview.md gives the rules.
#ifndef ZTPJ_TIMELINE_H
#define ZTPJ_TIMELINE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ztdatamanager/project.h"
#include "ztdatamanager/track_kinds.h"

namespace ztpj {

// Each image of a template clip shows this long, one after another; the
// template animations themselves cannot be played.
constexpr double kImageSeconds = 3.0;
// A template clip without images shows (its template's name) this long.
constexpr double kEmptyTemplateSeconds = 2.0;
// A clip without an end in its file whose file's length cannot be had
// (missing, not decodable, or no probe) is given this length.
constexpr double kUnknownLengthSeconds = 5.0;

// How long a media file plays, as a probe of the file finds it.
struct MediaLength {
    enum Kind {
        kUnknown,  // the file could not be probed
        kTimed,    // a video or a sound, seconds long
        kStill,    // a still image: as long as it is shown
    };
    Kind kind = kUnknown;
    double seconds = 0;
};

// Finds a file's length from its path in the project. Where no probe is
// given (on Windows, in the browser) every length is unknown.
using LengthProbe = std::function<MediaLength(const std::string& path)>;

// A stretch of one file placed in time: from start to end in the
// slideshow, from inFile on in the file. lengthKnown is false when the
// file gives no end and its length could not be had: then the stretch is
// kUnknownLengthSeconds long.
struct TimedStretch {
    const std::string* path = nullptr;          // null for an empty template clip
    const std::string* templatePath = nullptr;  // of an empty template clip
    double start = 0;
    double end = 0;
    double inFile = 0;
    bool lengthKnown = true;
};

// A scene of the main track: a video scene is one stretch; a photo scene
// one for each image of its template clips in order, and one for each
// template clip without images (path null, a stand-in).
struct TimedScene {
    double start = 0;
    double end = 0;
    std::vector<TimedStretch> pieces;
};

// A track clip placed in time. placed is false for a clip whose start in
// the track is not a finite number: it is not played.
struct TimedClip {
    const ztdatamanager::TrackKindInfo* track = nullptr;
    std::size_t index = 0;  // in its track
    const ztdatamanager::TrackClip* clip = nullptr;
    TimedStretch stretch;
    bool placed = true;
};

struct Timeline {
    std::vector<TimedScene> scenes;  // in playing order, back to back from 0
    std::vector<TimedClip> clips;  // track by track as kTrackKinds lists them, each in track order
    double mainEnd = 0;            // where the main track ends
    double duration = 0;           // where the last thing ends
};

// The timeline of project; probe may be empty.
Timeline TimeProject(const ztdatamanager::Project& project, const LengthProbe& probe);

}  // namespace ztpj

#endif
