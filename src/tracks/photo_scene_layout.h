// Where the clips and images of a photo scene go: the decisions of the photo
// scene builder, apart from the data manager calls that carry them out, so
// that the script check can make them the same way.
#ifndef XMLTOZTPJ_TRACKS_PHOTO_SCENE_LAYOUT_H
#define XMLTOZTPJ_TRACKS_PHOTO_SCENE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xmltoztpj/default_template.h"

namespace xmltoztpj {

// A template's capacity text, as its settings file gives it: 254 characters.
constexpr std::size_t kPhotoSceneValueCapacity = 255;
// Settings paths: 254 characters, and so template paths too, since a
// settings path is exactly as long as its template's.
constexpr std::size_t kSettingsPathCapacity = 255;

// The settings file of a template: its path with the last three characters
// replaced by "ini". False, settingsPath untouched, when it does not fit in
// kSettingsPathCapacity characters with its terminator.
bool SettingsPathOf(const char* templatePath, char* settingsPath);

// A template's image capacity, as its settings file gives it: the value of
// kCapacityKey in section [kSettingsSection].
inline constexpr char kSettingsSection[] = "SWFINOF";
inline constexpr char kCapacityKey[] = "nNumImages";
struct TemplateCapacity {
    bool given = false;                        // the settings file gives a value
    char text[kPhotoSceneValueCapacity] = {};  // that value's text
    int32_t capacity = 0;                      // its leading integer; 0 when not given
};
TemplateCapacity ReadTemplateCapacity(const char* settingsPath);

// Where an image goes. A default clip is a new default template clip that
// is inserted at position clip before the image goes into its slot 0.
struct ImagePlace {
    int32_t clip;
    int32_t slot;
    bool defaultClip;
};

// The clip positions of one photo scene. Templates take the next clip
// position; images fill the current template while it has room, then slot 0
// of the template after it (whose capacity is not compared), and beyond the
// templates each gets a default template clip of its own. A template added
// after a default clip takes the images that follow it.
class PhotoSceneLayout {
public:
    // A template clip goes at the returned position.
    int32_t AddTemplate();

    // Where the next image goes. capacities holds one entry per template
    // added so far, in order.
    ImagePlace PlaceImage(const std::vector<int32_t>& capacities);

private:
    ImagePlace NextPlace(const std::vector<int32_t>& capacities);
    int32_t TemplateCount() const { return static_cast<int32_t>(templateClips_.size()); }

    int32_t clipCount_ = 0;               // clips so far: the next clip's position
    int32_t currentTemplate_ = 0;         // the template being filled with images
    int32_t currentSlot_ = 0;             // its slot that the next image takes
    std::vector<int32_t> templateClips_;  // the clip position of each template
};

}  // namespace xmltoztpj

#endif
