// "EffectTrack", "IllustrateTrack", "MusicTrack" and "TextTrack": every child
// element is a clip of the track of that kind.
#include <cstdint>
#include <tinyxml.h>

#include "common/script_rules.h"
#include "driver/attributes.h"
#include "driver/converted_nodes.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

namespace {

// What sets one kind of clip track apart from the others.
struct ClipTrackKind {
    TrackIndex (*trackIndex)(ProjectHandle);
    ClipHandle (*newClip)(const char* path, double startInFile, double endInFile, TrackIndex track);
    bool placed;  // the clips carry a placement rectangle
};

// Drops the track argument so that video clips fit the newClip signature, which SS_AudioClip_New
// has by itself.
ClipHandle NewVideoClip(const char* path, double startInFile, double endInFile, TrackIndex) {
    return SS_VideoClip_New(path, startInFile, endInFile, 0, 0);
}

const ClipTrackKind kEffectTrack{SS_EffectTrack_GetTrackIndex, NewVideoClip, false};
const ClipTrackKind kIllustrateTrack{SS_IllutionTrack_GetTrackIndex, NewVideoClip, true};
const ClipTrackKind kMusicTrack{SS_MusicTrack_GetTrackIndex, SS_AudioClip_New, false};
const ClipTrackKind kTextTrack{SS_TextTrack_GetTrackIndex, NewVideoClip, false};

// Adds in unsigned arithmetic, where overflow wraps, since signed overflow is undefined:
// 2147483647 + 1 gives -2147483648.
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// "x", "y", "Width" and "Height": a size that is not set adds nothing.
ClipRect ReadPlacement(const TiXmlElement* clip, int depth) {
    AttributeReader read(clip, kPlacementRules, depth);
    ClipRect rect;
    rect.left = read.Integer("x");
    rect.top = read.Integer("y");
    // Turns a size into a far edge: x 10 with Width 100 gives right 110, and a Width of 0 leaves
    // right equal to left, which ConvertClipTrack takes as no placement.
    rect.right = Add32(rect.left, read.Integer("Width"));
    rect.bottom = Add32(rect.top, read.Integer("Height"));
    return rect;
}

// Builds a clip from each child it visits and inserts it, with kind supplying the track lookup,
// the clip constructor and whether a rectangle is read. A child that yields no path or no clip is
// skipped without ending the loop, and the result is true even then.
bool ConvertClipTrack(const ClipTrackKind& kind, ProjectHandle project, const TiXmlNode* node,
                      int depth) {
    const TrackIndex track = kind.trackIndex(project);
    const int lookupDepth = depth + 1;
    int32_t position = 0;  // clips of this element the track has accepted
    for (const TiXmlNode* child = node->FirstChild(); child; child = NextAfterConverted(child)) {
        const TiXmlElement* clip = child->ToElement();
        AttributeReader read(clip, kClipRules, lookupDepth);
        const char* path = read.Path("FileName");
        if (!path) continue;
        const double startInFile = read.Real("StartTimeInFile");
        const double endInFile = read.Real("EndTimeInFile");
        const double startInTrack = read.Real("StartTimeInTrack");
        ClipRect rect{};
        if (kind.placed) rect = ReadPlacement(clip, lookupDepth);
        const ClipHandle handle = kind.newClip(path, startInFile, endInFile, track);
        if (handle == 0) continue;
        // A result of 0 means the clip was inserted. Only then does position advance, so accepted
        // clips are numbered without gaps: if the second of three is refused, the third is tried
        // at position 1.
        if (SS_Track_InsertClipItem(project, track, position, handle, startInTrack) == 0)
            ++position;
        // Needs an extent on both axes; otherwise no rectangle is set. The test is for inequality,
        // so a negative Width or Height still sets one.
        if (kind.placed && rect.left != rect.right && rect.top != rect.bottom)
            SS_VideoClip_SetRectPos(handle, &rect);
    }
    return true;
}

}  // namespace

bool ConvertEffectTrack(ProjectHandle project, const TiXmlNode* node, int depth) {
    return ConvertClipTrack(kEffectTrack, project, node, depth);
}

bool ConvertIllustrateTrack(ProjectHandle project, const TiXmlNode* node, int depth) {
    return ConvertClipTrack(kIllustrateTrack, project, node, depth);
}

bool ConvertMusicTrack(ProjectHandle project, const TiXmlNode* node, int depth) {
    return ConvertClipTrack(kMusicTrack, project, node, depth);
}

bool ConvertTextTrack(ProjectHandle project, const TiXmlNode* node, int depth) {
    return ConvertClipTrack(kTextTrack, project, node, depth);
}

}  // namespace xmltoztpj
