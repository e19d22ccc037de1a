// The kinds of clip track beside the main video track, as one table: what
// the script calls each one, what the project file calls it, what its clips
// hold and which operation gives its index. The project model, the file's
// reader and writer, the converter's builders and the commands all go
// through this table; a new kind of track is a new row and its operation.
#ifndef ZTDATAMANAGER_TRACK_KINDS_H
#define ZTDATAMANAGER_TRACK_KINDS_H

#include <cstddef>
#include <vector>

#include "ztdatamanager/project.h"
#include "ztdatamanager/ztdatamanager.h"

namespace ztdatamanager {

// A kind of track, by its row in kTrackKinds.
enum class TrackKind { kEffect, kIllustration, kMusic, kText };

// What a track's clips are made as.
enum class ClipMedia {
    kVideo,  // SS_VideoClip_New
    kAudio,  // SS_AudioClip_New, for the track it is made for
};

struct TrackKindInfo {
    TrackKind kind;
    const char* scriptName;   // the script element whose children are its clips
    const char* projectName;  // its member of "tracks" in a .ztpj file
    const char* title;        // how the commands name it to a reader
    ClipMedia media;
    bool placed;  // its clips may carry a placement rectangle
    std::vector<TrackClip> Project::*clips;
};

// In the order a project holds, writes and shows them.
inline constexpr TrackKindInfo kTrackKinds[] = {
    {TrackKind::kEffect, "EffectTrack", "effect", "Effect", ClipMedia::kVideo, false,
     &Project::effectTrack},
    {TrackKind::kIllustration, "IllustrateTrack", "illustration", "Illustration", ClipMedia::kVideo,
     true, &Project::illustrationTrack},
    {TrackKind::kMusic, "MusicTrack", "music", "Music", ClipMedia::kAudio, false,
     &Project::musicTrack},
    {TrackKind::kText, "TextTrack", "text", "Text", ClipMedia::kVideo, false, &Project::textTrack},
};

constexpr std::size_t kTrackKindCount = sizeof kTrackKinds / sizeof kTrackKinds[0];

// The operation that gives each kind's track index, in the order of
// kTrackKinds: apart from the table, so that code that reads the table
// without calling a data manager links none.
using TrackIndexOperation = TrackIndex (*)(ProjectHandle project);
inline constexpr TrackIndexOperation kTrackIndexOperations[] = {
    SS_EffectTrack_GetTrackIndex,
    SS_IllutionTrack_GetTrackIndex,
    SS_MusicTrack_GetTrackIndex,
    SS_TextTrack_GetTrackIndex,
};
static_assert(sizeof kTrackIndexOperations / sizeof kTrackIndexOperations[0] == kTrackKindCount,
              "an operation per kind of track");

constexpr const TrackKindInfo& TrackKindOf(TrackKind kind) {
    return kTrackKinds[static_cast<std::size_t>(kind)];
}

// Each row stands at its kind's place.
constexpr bool RowsInKindOrder() {
    for (std::size_t row = 0; row < kTrackKindCount; ++row)
        if (static_cast<std::size_t>(kTrackKinds[row].kind) != row) return false;
    return true;
}
static_assert(RowsInKindOrder(), "kTrackKinds lists the kinds in TrackKind order");

}  // namespace ztdatamanager

#endif
