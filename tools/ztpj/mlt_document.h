// A project as an MLT XML document: what melt plays and renders and what
// the editors built on MLT open, laid out in time by the timing model.
// Writing it needs no MLT; knowing the files' lengths does (see
// media_probe.h).
#ifndef ZTPJ_MLT_DOCUMENT_H
#define ZTPJ_MLT_DOCUMENT_H

#include <cstdint>
#include <functional>
#include <string>

#include "timeline.h"
#include "ztdatamanager/project.h"

namespace ztpj {

// The picture of the preview. Rectangles of the project are in the
// coordinates of the reference canvas, kReferenceWidth by kReferenceHeight,
// and are scaled to the size.
constexpr int kReferenceWidth = 1280;
constexpr int kReferenceHeight = 720;
constexpr int kDefaultFps = 25;

struct Canvas {
    int width = kReferenceWidth;
    int height = kReferenceHeight;
    int fps = kDefaultFps;
};

// What the document knows of a file the project names.
struct MediaFile {
    bool missing = false;  // it is shown as a stand-in that names it
    std::string native;    // where it is, when it is not missing
    MediaLength length;
};

using MediaLookup = std::function<const MediaFile&(const std::string& path)>;

// The frame a time in seconds falls on, at fps frames a second.
int64_t FrameAt(double seconds, int fps);

// The longest a preview plays: 24 hours.
constexpr double kLongestPreviewSeconds = 24 * 3600;

struct MltDocument {
    std::string text;
    int64_t frames = 0;         // how long it plays
    std::size_t notPlaced = 0;  // track clips whose start is no finite number
};

// The document of project laid out by timeline on canvas; title names it.
// Every path of the timeline is looked up in media.
MltDocument WriteMltDocument(const ztdatamanager::Project& project, const Timeline& timeline,
                             const Canvas& canvas, const MediaLookup& media,
                             const std::string& title);

}  // namespace ztpj

#endif
