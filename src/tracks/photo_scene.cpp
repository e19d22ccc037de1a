// "PhotoScene": a scene of template clips whose image slots are filled with
// the scene's images, in document order, one template after the other.
// Images beyond the templates' slots get a default template clip each.
#include "tracks/photo_scene.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <vector>

#include "driver/attributes.h"
#include "driver/bounded_copy.h"
#include "driver/module_directory.h"
#include "driver/paths.h"
#include "driver/script.h"
#include "settings/ini_reader.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

std::deque<int32_t> TemplateSlotCounts;

namespace {

// The capacities read in this conversion run, by settings path. A script
// uses a few templates over and over; each settings file is read once.
std::map<std::string, int32_t, std::less<>> templateCapacities;

constexpr std::size_t kValueCapacity = 255;
constexpr std::size_t kSettingsPathCapacity = 255;
constexpr std::size_t kLongPathCapacity = 512;
constexpr char kSettingsSection[] = "SWFINOF";
constexpr char kCapacityKey[] = "nNumImages";

// The working state of one photo scene.
struct PhotoScene {
    PhotoScene(ProjectHandle project, int sceneIndex, int lookupDepth)
        : project(project), sceneIndex(sceneIndex), lookupDepth(lookupDepth) {
        CopyBounded(defaultTemplate, sizeof defaultTemplate, ModuleDirectory,
                    "Themes\\default.swf");
        CopyBounded(defaultSettings, sizeof defaultSettings, ModuleDirectory,
                    "Themes\\default.ini");
    }

    ProjectHandle project;
    int sceneIndex;
    int lookupDepth;
    char defaultTemplate[kLongPathCapacity];  // composed once per scene
    char defaultSettings[kLongPathCapacity];
    int32_t clipCount = 0;         // clips inserted so far: the next clip's index
    int32_t currentTemplate = 0;   // the template being filled with images
    int32_t currentSlot = 0;       // its slot that the next image takes
    std::vector<int32_t> templateClips;  // the clip index of each template

    int32_t TemplateCount() const { return static_cast<int32_t>(templateClips.size()); }
};

// The settings file of a template: its path with the last three characters
// replaced by "ini".
bool SettingsPathOf(const char* templatePath, char* settingsPath) {
    std::string_view stem(templatePath);
    stem.remove_suffix(stem.size() < 3 ? stem.size() : 3);
    return CopyBounded(settingsPath, kSettingsPathCapacity, stem, "ini");
}

// The number of images a template shows, from its settings file; 0 when
// they give none.
int32_t ReadTemplateCapacity(const char* settingsPath) {
    char text[kValueCapacity];
    return ReadIniValue(settingsPath, kSettingsSection, kCapacityKey, text, sizeof text)
               ? ConvertInteger(text)
               : 0;
}

// ReadTemplateCapacity, remembered for the rest of the run.
int32_t TemplateCapacity(const char* settingsPath) {
    const auto known = templateCapacities.find(std::string_view(settingsPath));
    if (known != templateCapacities.end()) return known->second;
    const int32_t capacity = ReadTemplateCapacity(settingsPath);
    templateCapacities.emplace(settingsPath, capacity);
    return capacity;
}

void InsertTemplateClip(PhotoScene& scene, const char* templatePath, const char* settingsPath) {
    SS_MainVideoTrack_InsertSwfImageClipToScene(scene.project, scene.sceneIndex, scene.clipCount,
                                                templatePath, settingsPath);
    ++scene.clipCount;
}

void AddTemplate(PhotoScene& scene, const TiXmlElement* element) {
    char value[kValueCapacity];
    char templatePath[kLongPathCapacity];
    char settingsPath[kSettingsPathCapacity];
    if (!FindSetAttribute(element, "FileName", value, sizeof value, scene.lookupDepth) ||
        !ResolveTemplatePath(value, templatePath, sizeof templatePath) ||
        !SettingsPathOf(templatePath, settingsPath))
        return;
    TemplateSlotCounts.push_back(TemplateCapacity(settingsPath));
    scene.templateClips.push_back(scene.clipCount);
    InsertTemplateClip(scene, templatePath, settingsPath);
}

struct ImagePlace {
    int32_t clip;
    int32_t slot;
    bool defaultClip;
};

// Where the next image goes: the current template's next slot while it has
// room, else slot 0 of the template after it (whose capacity is not
// compared), else a new default template clip.
ImagePlace PlaceNextImage(PhotoScene& scene) {
    if (scene.currentTemplate < scene.TemplateCount()) {
        if (scene.currentSlot < TemplateSlotCounts[scene.currentTemplate])
            return {scene.templateClips[scene.currentTemplate], scene.currentSlot, false};
        ++scene.currentTemplate;
        scene.currentSlot = 0;
        if (scene.currentTemplate < scene.TemplateCount())
            return {scene.templateClips[scene.currentTemplate], 0, false};
    }
    const ImagePlace place{scene.clipCount, 0, true};
    InsertTemplateClip(scene, scene.defaultTemplate, scene.defaultSettings);
    return place;
}

void AddImage(PhotoScene& scene, const TiXmlElement* element) {
    char value[kValueCapacity];
    char resolved[kLongPathCapacity];
    if (!FindSetAttribute(element, "name", value, sizeof value, scene.lookupDepth) ||
        !ResolveMediaPath(value, resolved, sizeof resolved) ||
        !CopyBounded(value, sizeof value, resolved))
        return;
    const ImagePlace place = PlaceNextImage(scene);
    const char* images[1] = {value};
    SS_MainVideoTrack_InsertImagesToClip(scene.project, scene.sceneIndex, place.clip, place.slot,
                                         images, 1);
    // A default clip holds one image; a template that comes after it starts at slot 0.
    scene.currentSlot = place.defaultClip ? 0 : place.slot + 1;
}

}  // namespace

void ForgetTemplateCapacities() { templateCapacities.clear(); }

bool ConvertPhotoScene(ProjectHandle project, const TiXmlNode* node, int sceneIndex, int depth) {
    PhotoScene scene(project, sceneIndex, depth + 1);
    TemplateSlotCounts.clear();
    const SceneHandle handle = SS_MainVideoTrack_NewScene(project);
    if (handle == 0) return false;
    SS_MainVideoTrack_InsertScene(project, sceneIndex, handle);
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        switch (LookupElementKind(child->Value())) {
            case kSwfAction:
                AddTemplate(scene, child->ToElement());
                break;
            case kImage:
                AddImage(scene, child->ToElement());
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace xmltoztpj

