// "MainTrack" and its "VideoScene" children.
#include <tinyxml.h>

#include "common/element_names.h"
#include "driver/attributes.h"
#include "driver/converted_nodes.h"
#include "driver/paths.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

namespace {

constexpr std::size_t kValueCapacity = 255;
constexpr std::size_t kPathCapacity = 255;
constexpr double kTimeNotGiven = -1.0;

}  // namespace

bool ConvertMainTrack(ProjectHandle project, const TiXmlNode* node, int depth) {
    // Scenes are numbered in document order; a scene that inserts nothing
    // still uses up its index.
    int sceneIndex = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = NextAfterConverted(child)) {
        switch (LookupElementKind(child->Value())) {
            case kPhotoScene:
                ConvertPhotoScene(project, child, sceneIndex++, depth + 1);
                break;
            case kVideoScene:
                ConvertVideoScene(project, child, sceneIndex++, depth + 1);
                break;
            default:
                break;
        }
    }
    return true;
}

bool ConvertVideoScene(ProjectHandle project, const TiXmlNode* node, int sceneIndex, int depth) {
    const TiXmlElement* element = node->ToElement();
    char value[kValueCapacity];
    char path[kPathCapacity];
    if (!FindSetAttribute(element, "FileName", value, sizeof value, depth + 1) ||
        !ResolveVideoScenePath(value, path, sizeof path))
        return false;
    const double start =
        RealAttribute(element, "StartTimeInFile", value, sizeof value, depth + 1, kTimeNotGiven);
    const double end =
        RealAttribute(element, "EndTimeInFile", value, sizeof value, depth + 1, kTimeNotGiven);
    const ClipHandle clip = SS_VideoClip_New(path, start, end, 0, 0);
    if (clip == 0) return false;
    SS_MainVideoTrack_InsertScene(project, sceneIndex, clip);
    return true;
}

}  // namespace xmltoztpj
