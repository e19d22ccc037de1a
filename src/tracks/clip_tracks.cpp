// The clip tracks (ztdatamanager::kTrackKinds): every child element is a
// clip of the track of that kind.
#include <cstddef>
#include <cstdint>
#include <tinyxml.h>

#include "common/script_rules.h"
#include "driver/attributes.h"
#include "driver/converted_nodes.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

namespace {

// Only an audio clip is given its track when it is made; a video clip first meets its track in
// SS_Track_InsertClipItem.
ClipHandle NewClip(const ztdatamanager::TrackKindInfo& kind, const char* path, double startInFile,
                   double endInFile, TrackIndex track) {
    if (kind.media == ztdatamanager::ClipMedia::kAudio)
        return SS_AudioClip_New(path, startInFile, endInFile, track);
    return SS_VideoClip_New(path, startInFile, endInFile, 0, 0);
}

// Adds through unsigned because signed overflow is undefined, while a script may hold any
// integers: 2147483647 + 1 wraps to -2147483648.
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// "x", "y", "Width" and "Height": a size that is not set adds nothing.
ClipRect ReadPlacement(const TiXmlElement* clip, int depth) {
    AttributeReader read(clip, kPlacementRules, depth);
    ClipRect rect;
    rect.left = read.Integer(rules::kPlacementX);
    rect.top = read.Integer(rules::kPlacementY);
    // The script gives a size, the data manager takes edges: x 10 with Width 100 gives right 110.
    rect.right = Add32(rect.left, read.Integer(rules::kPlacementWidth));
    rect.bottom = Add32(rect.top, read.Integer(rules::kPlacementHeight));
    return rect;
}

}  // namespace

bool ConvertClipTrack(ProjectHandle project, const ztdatamanager::TrackKindInfo& kind,
                      const TiXmlNode* node, int depth) {
    const TrackIndex track =
        ztdatamanager::kTrackIndexOperations[static_cast<std::size_t>(kind.kind)](project);
    const int lookupDepth = depth + 1;
    int32_t position = 0;  // clips of this element the track has accepted
    ConvertedChildren children(node);
    for (const TiXmlNode* child = children.First(); child; child = children.Next(child)) {
        const TiXmlElement* clip = child->ToElement();
        AttributeReader read(clip, kClipRules, lookupDepth);
        const char* path = read.Path(rules::kClipFileName);
        if (!path) continue;
        const double startInFile = read.Real(rules::kClipStartTimeInFile);
        const double endInFile = read.Real(rules::kClipEndTimeInFile);
        const double startInTrack = read.Real(rules::kClipStartTimeInTrack);
        // Stays all zero for kinds that are not placed.
        ClipRect rect{};
        if (kind.placed) rect = ReadPlacement(clip, lookupDepth);
        const ClipHandle handle = NewClip(kind, path, startInFile, endInFile, track);
        if (handle == 0) continue;
        // Zero means the clip was accepted. A refused one leaves no gap: if the second of three is
        // refused, the third is inserted at position 1.
        if (SS_Track_InsertClipItem(project, track, position, handle, startInTrack) == 0)
            ++position;
        // A rectangle without width or height is not passed on, so a clip with no size set keeps
        // the placement it was made with. Equality is the test, so a negative size does go
        // through.
        if (kind.placed && rect.left != rect.right && rect.top != rect.bottom)
            SS_VideoClip_SetRectPos(handle, &rect);
    }
    return true;
}

}  // namespace xmltoztpj
