// "PhotoScene": a scene of template clips whose image slots are filled with
// the scene's images, in document order, one template after the other.
// Images beyond the templates' slots get a default template clip each.
#include "tracks/photo_scene.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tinyxml.h>

#include "common/bounded_copy.h"
#include "common/element_names.h"
#include "common/script_rules.h"
#include "driver/attributes.h"
#include "driver/module_directory.h"
#include "tracks/photo_scene_layout.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

std::vector<int32_t> TemplateSlotCounts;

namespace {

// The capacities read in this conversion run, by settings path. A script
// uses a few templates over and over; each settings file is read once.
std::map<std::string, int32_t, std::less<>> templateCapacities;

constexpr std::size_t kLongPathCapacity = 512;

// The working state of one photo scene.
struct PhotoScene {
    PhotoScene(ProjectHandle project, int sceneIndex, int lookupDepth)
        : project(project), sceneIndex(sceneIndex), lookupDepth(lookupDepth) {
        CopyBounded(defaultTemplate, sizeof defaultTemplate, ModuleDirectory, kDefaultTemplateName);
        CopyBounded(defaultSettings, sizeof defaultSettings, ModuleDirectory, kDefaultSettingsName);
    }

    ProjectHandle project;
    int sceneIndex;
    int lookupDepth;
    char defaultTemplate[kLongPathCapacity];  // composed once per scene
    char defaultSettings[kLongPathCapacity];
    PhotoSceneLayout layout;
};

// ReadTemplateCapacity, remembered for the rest of the run.
int32_t TemplateCapacity(const char* settingsPath) {
    const auto known = templateCapacities.find(std::string_view(settingsPath));
    if (known != templateCapacities.end()) return known->second;
    const int32_t capacity = ReadTemplateCapacity(settingsPath).capacity;
    templateCapacities.emplace(settingsPath, capacity);
    return capacity;
}

void InsertTemplateClip(const PhotoScene& scene, int32_t clip, const char* templatePath,
                        const char* settingsPath) {
    SS_MainVideoTrack_InsertSwfImageClipToScene(scene.project, scene.sceneIndex, clip, templatePath,
                                                settingsPath);
}

void AddTemplate(PhotoScene& scene, const TiXmlElement* element) {
    AttributeReader read(element, kTemplateRules, scene.lookupDepth);
    const char* templatePath = read.Path(rules::kTemplateFileName);
    char settingsPath[kSettingsPathCapacity];
    if (!templatePath || !SettingsPathOf(templatePath, settingsPath)) return;
    TemplateSlotCounts.push_back(TemplateCapacity(settingsPath));
    InsertTemplateClip(scene, scene.layout.AddTemplate(), templatePath, settingsPath);
}

void AddImage(PhotoScene& scene, const TiXmlElement* element) {
    AttributeReader read(element, kImageRules, scene.lookupDepth);
    const char* path = read.Path(rules::kImageName);
    if (!path) return;
    const ImagePlace place = scene.layout.PlaceImage(TemplateSlotCounts);
    if (place.defaultClip)
        InsertTemplateClip(scene, place.clip, scene.defaultTemplate, scene.defaultSettings);
    const char* images[1] = {path};
    SS_MainVideoTrack_InsertImagesToClip(scene.project, scene.sceneIndex, place.clip, place.slot,
                                         images, 1);
}

}  // namespace

void ForgetPreviousRun() { templateCapacities.clear(); }

bool ConvertPhotoScene(ProjectHandle project, const TiXmlNode* node, int sceneIndex, int depth) {
    PhotoScene scene(project, sceneIndex, depth + 1);
    TemplateSlotCounts.clear();
    const SceneHandle handle = SS_MainVideoTrack_NewScene(project);
    if (handle == 0) return false;
    SS_MainVideoTrack_InsertScene(project, sceneIndex, handle);
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        switch (LookupElementKind(child->Value())) {
            case kSwfAction: AddTemplate(scene, child->ToElement()); break;
            case kImage: AddImage(scene, child->ToElement()); break;
            default: break;
        }
    }
    return true;
}

}  // namespace xmltoztpj
