/*
 * Decides which clip and slot each image of a photo scene takes, and reads how many images a
 * template holds. AddTemplate and PlaceImage draw on one count of clips, so they must be called in
 * document order.
 */
#include "tracks/photo_scene_layout.h"

#include <string_view>

#include "common/bounded_copy.h"
#include "common/numbers.h"
#include "settings/ini_reader.h"

namespace xmltoztpj {

bool SettingsPathOf(const char* templatePath, char* settingsPath) {
    std::string_view stem(templatePath);
    // "a.swf" becomes "a.ini"; a path under three characters becomes just "ini".
    stem.remove_suffix(stem.size() < 3 ? stem.size() : 3);
    return CopyBounded(settingsPath, kSettingsPathCapacity, stem, "ini");
}

TemplateCapacity ReadTemplateCapacity(const char* settingsPath) {
    TemplateCapacity result;
    result.given =
        ReadIniValue(settingsPath, kSettingsSection, kCapacityKey, result.text, sizeof result.text);
    if (result.given) result.capacity = ConvertInteger(result.text);
    return result;
}

int32_t PhotoSceneLayout::AddTemplate() {
    templateClips_.push_back(clipCount_);
    return clipCount_++;
}

ImagePlace PhotoSceneLayout::PlaceImage(const std::vector<int32_t>& capacities) {
    const ImagePlace place = NextPlace(capacities);
    // A default clip holds one image; a template that comes after it starts at slot 0.
    if (place.defaultClip) ++clipCount_;
    currentSlot_ = place.defaultClip ? 0 : place.slot + 1;
    return place;
}

ImagePlace PhotoSceneLayout::NextPlace(const std::vector<int32_t>& capacities) {
    // The caller must add a template's capacity before placing an image, since the index is
    // unchecked. With capacities 2 and 0, images go to clip 0 slots 0 and 1, clip 1 slot 0, then
    // default clip 2.
    if (currentTemplate_ < TemplateCount()) {
        if (currentSlot_ < capacities[static_cast<std::size_t>(currentTemplate_)])
            return {templateClips_[static_cast<std::size_t>(currentTemplate_)], currentSlot_,
                    false};
        ++currentTemplate_;
        currentSlot_ = 0;
        if (currentTemplate_ < TemplateCount())
            return {templateClips_[static_cast<std::size_t>(currentTemplate_)], 0, false};
    }
    // currentTemplate_ now equals the template count, so a template added later is the next one
    // filled.
    return {clipCount_, 0, true};
}

}  // namespace xmltoztpj
