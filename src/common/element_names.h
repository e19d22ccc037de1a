// The script vocabulary: the names of the elements a script may hold.
#ifndef XMLTOZTPJ_COMMON_ELEMENT_NAMES_H
#define XMLTOZTPJ_COMMON_ELEMENT_NAMES_H

#include "ztdatamanager/track_kinds.h"

namespace xmltoztpj {

// A script element's position in ElementNameTable.
enum ElementKind : int {
    kSlideshow = 0,
    kOutput,
    kBackgroundColor,
    kBackImage,
    kFrameRate,
    kMainTrack,
    kPhotoScene,
    kImage,
    kSwfAction,
    kTransition,
    kVideoScene,
    kFirstClipTrack,  // the clip tracks, in the order of ztdatamanager::kTrackKinds
    kUnknownElement = kFirstClipTrack + int{ztdatamanager::kTrackKindCount},  // not in the table
};

constexpr int kElementNameCount = kUnknownElement;
constexpr int kElementNameCapacity = 20;

// The names of the script vocabulary, each NUL-padded to 20 characters, in
// ElementKind order.
extern const char (&ElementNameTable)[kElementNameCount][kElementNameCapacity];

// The track whose clips the children of an element of kind are, or null
// when kind is not a clip track.
constexpr const ztdatamanager::TrackKindInfo* ClipTrackOf(ElementKind kind) {
    if (kind < kFirstClipTrack || kind >= kUnknownElement) return nullptr;
    return &ztdatamanager::kTrackKinds[kind - kFirstClipTrack];
}

// The kind of the table entry equal to value (exact, case-sensitive), or
// kUnknownElement.
ElementKind LookupElementKind(const char* value);

}  // namespace xmltoztpj

#endif
