// The members of a .ztpj file's objects: their names, which the writer and
// the reader spell every member through, and for each kind of object its
// members in the order in which the writer writes them and the reader
// reports them missing, with what each value must be and where the reader
// puts it. The members of "tracks" are the kinds of track (kTrackKinds).
#ifndef ZTDATAMANAGER_PROJECT_KEYS_H
#define ZTDATAMANAGER_PROJECT_KEYS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ztdatamanager/project.h"
#include "ztdatamanager/track_kinds.h"

namespace ztdatamanager::keys {

// The root object.
inline constexpr std::string_view kFormat = "format";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kBackground = "background";
inline constexpr std::string_view kScenes = "scenes";
inline constexpr std::string_view kTracks = "tracks";

// The background: a colour, and an image or null.
inline constexpr std::string_view kRed = "red";
inline constexpr std::string_view kGreen = "green";
inline constexpr std::string_view kBlue = "blue";
inline constexpr std::string_view kImage = "image";

// A scene of the main track: its kind, then the clip of a video scene or
// the template clips of a photo scene.
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kClip = "clip";
inline constexpr std::string_view kTemplates = "templates";
inline constexpr std::string_view kVideoKind = "video";  // values of "kind"
inline constexpr std::string_view kPhotoKind = "photo";

// A stretch of a media file; a clip of a track is one with its time in the
// track after it.
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kStartInFile = "startInFile";
inline constexpr std::string_view kEndInFile = "endInFile";
inline constexpr std::string_view kRect = "rect";
inline constexpr std::string_view kStartInTrack = "startInTrack";

// A placement rectangle.
inline constexpr std::string_view kLeft = "left";
inline constexpr std::string_view kTop = "top";
inline constexpr std::string_view kRight = "right";
inline constexpr std::string_view kBottom = "bottom";

// A template clip, and each of its slots with the slot's images.
inline constexpr std::string_view kTemplate = "template";
inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kSlots = "slots";
inline constexpr std::string_view kSlot = "slot";
inline constexpr std::string_view kImages = "images";

// A path that is not UTF-8: an object of this one member (value_spelling.h).
inline constexpr std::string_view kBytes = "bytes";

}  // namespace ztdatamanager::keys

namespace ztdatamanager {

// What a value must be, by where it stands.
enum class Expect {
    kFormat,
    kVersion,
    kColour,
    kInt32,
    kSlotIndex,
    kTime,
    kKind,
    kPath,
    kPathOrNull,
    kHexBytes,
    kRectOrNull,
    kBackground,
    kScenes,
    kTracks,
    kScene,
    kClip,
    kTemplates,
    kTemplate,
    kSlots,
    kSlot,
    kImages,
    kTrack,
    kTrackClip,
};

using Slots = std::map<int32_t, std::vector<std::string>>;

// A scene as it is read: its members are kept until its kind is known.
struct SceneDraft {
    enum class Kind { kUnknown, kVideo, kPhoto } kind = Kind::kUnknown;
    MediaClip clip;
    std::vector<TemplateClip> templates;
};

// A slot as it is read, until it goes into its template clip's slots.
struct SlotDraft {
    int32_t index = 0;
    std::string indexText;  // as written, for messages
    std::vector<std::string> images;
};

// Where the value of a member goes in the object that holds it: a function
// that gives the place, or nothing for a value that the handler reads
// itself (the format's name and version, a scene's kind, a slot's index,
// the scenes, the tracks object).
template <typename Holder>
using Into =
    std::variant<std::monostate, uint8_t& (*)(Holder&), int32_t& (*)(Holder&), double& (*)(Holder&),
                 std::string& (*)(Holder&), std::optional<Rect>& (*)(Holder&),
                 Background& (*)(Holder&), MediaClip& (*)(Holder&),
                 std::vector<TemplateClip>& (*)(Holder&), Slots& (*)(Holder&),
                 std::vector<std::string>& (*)(Holder&), std::vector<TrackClip>& (*)(Holder&)>;

// A member of an object: its name, what its value must be and where it goes.
template <typename Holder>
struct Field {
    using HolderType = Holder;
    std::string_view key;
    Expect value;
    Into<Holder> into;
};

template <typename>
struct MemberPointer;
template <typename Holder, typename Value>
struct MemberPointer<Value Holder::*> {
    using HolderType = Holder;
};

// The place of a member (of a member) of the holder.
template <auto member>
auto& At(typename MemberPointer<decltype(member)>::HolderType& holder) {
    return holder.*member;
}
template <auto outer, auto inner>
auto& At(typename MemberPointer<decltype(outer)>::HolderType& holder) {
    return (holder.*outer).*inner;
}

template <std::size_t kind>
std::vector<TrackClip>& TrackAt(Project& project) {
    return project.*kTrackKinds[kind].clips;
}

// The members of each object, in the order in which the writer writes them
// and the reader reports them missing.
constexpr Field<Project> kRootFields[] = {
    {keys::kFormat, Expect::kFormat, {}},
    {keys::kVersion, Expect::kVersion, {}},
    {keys::kBackground, Expect::kBackground, At<&Project::background>},
    {keys::kScenes, Expect::kScenes, {}},
    {keys::kTracks, Expect::kTracks, {}},
};
constexpr Field<Background> kBackgroundFields[] = {
    {keys::kRed, Expect::kColour, At<&Background::red>},
    {keys::kGreen, Expect::kColour, At<&Background::green>},
    {keys::kBlue, Expect::kColour, At<&Background::blue>},
    {keys::kImage, Expect::kPathOrNull, At<&Background::imagePath>},
};
// The path that the object of "bytes" spells goes where the object stands.
constexpr Field<std::monostate> kBytesFields[] = {{keys::kBytes, Expect::kHexBytes, {}}};
constexpr Field<SceneDraft> kSceneFields[] = {
    {keys::kKind, Expect::kKind, {}},
    {keys::kClip, Expect::kClip, At<&SceneDraft::clip>},
    {keys::kTemplates, Expect::kTemplates, At<&SceneDraft::templates>},
};
constexpr Field<MediaClip> kClipFields[] = {
    {keys::kPath, Expect::kPath, At<&MediaClip::path>},
    {keys::kStartInFile, Expect::kTime, At<&MediaClip::startInFile>},
    {keys::kEndInFile, Expect::kTime, At<&MediaClip::endInFile>},
    {keys::kRect, Expect::kRectOrNull, At<&MediaClip::rect>},
};
constexpr Field<Rect> kRectFields[] = {
    {keys::kLeft, Expect::kInt32, At<&Rect::left>},
    {keys::kTop, Expect::kInt32, At<&Rect::top>},
    {keys::kRight, Expect::kInt32, At<&Rect::right>},
    {keys::kBottom, Expect::kInt32, At<&Rect::bottom>},
};
constexpr Field<TemplateClip> kTemplateFields[] = {
    {keys::kTemplate, Expect::kPath, At<&TemplateClip::templatePath>},
    {keys::kSettings, Expect::kPath, At<&TemplateClip::settingsPath>},
    {keys::kSlots, Expect::kSlots, At<&TemplateClip::slots>},
};
constexpr Field<SlotDraft> kSlotFields[] = {
    {keys::kSlot, Expect::kSlotIndex, {}},
    {keys::kImages, Expect::kImages, At<&SlotDraft::images>},
};
constexpr Field<TrackClip> kTrackClipFields[] = {
    {keys::kPath, Expect::kPath, At<&TrackClip::clip, &MediaClip::path>},
    {keys::kStartInFile, Expect::kTime, At<&TrackClip::clip, &MediaClip::startInFile>},
    {keys::kEndInFile, Expect::kTime, At<&TrackClip::clip, &MediaClip::endInFile>},
    {keys::kRect, Expect::kRectOrNull, At<&TrackClip::clip, &MediaClip::rect>},
    {keys::kStartInTrack, Expect::kTime, At<&TrackClip::startInTrack>},
};
template <std::size_t... kinds>
constexpr std::array<Field<Project>, sizeof...(kinds)> TracksFields(std::index_sequence<kinds...>) {
    return {{{kTrackKinds[kinds].projectName, Expect::kTrack, TrackAt<kinds>}...}};
}
constexpr auto kTracksFields = TracksFields(std::make_index_sequence<kTrackKindCount>());

// The place in Into of what a value must be, when the value has a place.
constexpr std::size_t PlaceOf(Expect value) {
    switch (value) {
        case Expect::kColour: return 1;
        case Expect::kInt32: return 2;
        case Expect::kTime: return 3;
        case Expect::kPath:
        case Expect::kPathOrNull: return 4;
        case Expect::kRectOrNull: return 5;
        case Expect::kBackground: return 6;
        case Expect::kClip: return 7;
        case Expect::kTemplates: return 8;
        case Expect::kSlots: return 9;
        case Expect::kImages: return 10;
        case Expect::kTrack: return 11;
        default: return 0;
    }
}

// Whether each member's place holds what its value must be.
template <typename Fields>
constexpr bool PlacesFit(const Fields& fields) {
    for (const auto& field : fields)
        if (field.into.index() != PlaceOf(field.value)) return false;
    return true;
}
static_assert(PlacesFit(kRootFields) && PlacesFit(kBackgroundFields) && PlacesFit(kBytesFields) &&
              PlacesFit(kSceneFields) && PlacesFit(kClipFields) && PlacesFit(kRectFields) &&
              PlacesFit(kTemplateFields) && PlacesFit(kSlotFields) && PlacesFit(kTrackClipFields) &&
              PlacesFit(kTracksFields));
static_assert(kTrackKindCount <= 32, "a bit per member of an object");

}  // namespace ztdatamanager

#endif
