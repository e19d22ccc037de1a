// The member names of a .ztpj file's objects, each object's in the order in
// which the writer writes them and the reader reports them missing. The
// writer and the reader spell every member through these; the members of
// "tracks" are the kinds of track (kTrackKinds' projectName).
#ifndef ZTDATAMANAGER_PROJECT_KEYS_H
#define ZTDATAMANAGER_PROJECT_KEYS_H

#include <string_view>

namespace ztdatamanager::keys {

// The root object.
inline constexpr std::string_view kFormat = "format";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kBackground = "background";
inline constexpr std::string_view kScenes = "scenes";
inline constexpr std::string_view kTracks = "tracks";
inline constexpr std::string_view kRoot[] = {kFormat, kVersion, kBackground, kScenes, kTracks};

// The background: a colour, and an image or null.
inline constexpr std::string_view kRed = "red";
inline constexpr std::string_view kGreen = "green";
inline constexpr std::string_view kBlue = "blue";
inline constexpr std::string_view kImage = "image";
inline constexpr std::string_view kBackgroundMembers[] = {kRed, kGreen, kBlue, kImage};

// A scene of the main track: its kind, then the clip of a video scene or
// the template clips of a photo scene.
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kClip = "clip";
inline constexpr std::string_view kTemplates = "templates";
inline constexpr std::string_view kScene[] = {kKind, kClip, kTemplates};
inline constexpr std::string_view kVideoKind = "video";  // values of "kind"
inline constexpr std::string_view kPhotoKind = "photo";

// A stretch of a media file; a clip of a track is one with its time in the
// track after it.
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kStartInFile = "startInFile";
inline constexpr std::string_view kEndInFile = "endInFile";
inline constexpr std::string_view kRect = "rect";
inline constexpr std::string_view kStartInTrack = "startInTrack";
inline constexpr std::string_view kMediaClip[] = {kPath, kStartInFile, kEndInFile, kRect};
inline constexpr std::string_view kTrackClip[] = {kPath, kStartInFile, kEndInFile, kRect,
                                                  kStartInTrack};

// A placement rectangle.
inline constexpr std::string_view kLeft = "left";
inline constexpr std::string_view kTop = "top";
inline constexpr std::string_view kRight = "right";
inline constexpr std::string_view kBottom = "bottom";
inline constexpr std::string_view kRectMembers[] = {kLeft, kTop, kRight, kBottom};

// A template clip, and each of its slots with the slot's images.
inline constexpr std::string_view kTemplate = "template";
inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kSlots = "slots";
inline constexpr std::string_view kTemplateClip[] = {kTemplate, kSettings, kSlots};
inline constexpr std::string_view kSlot = "slot";
inline constexpr std::string_view kImages = "images";
inline constexpr std::string_view kSlotMembers[] = {kSlot, kImages};

// A path that is not UTF-8: an object of this one member (value_spelling.h).
inline constexpr std::string_view kBytes = "bytes";
inline constexpr std::string_view kBytesMembers[] = {kBytes};

}  // namespace ztdatamanager::keys

#endif
