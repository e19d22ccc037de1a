// "MainTrack" and its "VideoScene" children.
#include <tinyxml.h>

#include "common/element_names.h"
#include "common/script_rules.h"
#include "driver/attributes.h"
#include "driver/converted_nodes.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

bool ConvertMainTrack(ProjectHandle project, const TiXmlNode* node, int depth) {
    // Scenes are numbered in document order; a scene that inserts nothing
    // still uses up its index.
    int sceneIndex = 0;
    ConvertedChildren children(node);
    for (const TiXmlNode* child = children.First(); child; child = children.Next(child)) {
        // Children of other kinds are passed over without using up an index. With a photo scene, a
        // video scene that has no path and another video scene, the indexes handed out are 0, 1
        // and 2.
        switch (LookupElementKind(child->Value())) {
            case kPhotoScene: ConvertPhotoScene(project, child, sceneIndex++, depth + 1); break;
            case kVideoScene: ConvertVideoScene(project, child, sceneIndex++, depth + 1); break;
            default: break;
        }
    }
    return true;
}

// Here the clip handle itself is inserted as the scene, whereas a photo scene makes an empty scene
// and fills it. The project is touched only by the last call, so a missing path or a clip that
// could not be made leaves it unchanged.
bool ConvertVideoScene(ProjectHandle project, const TiXmlNode* node, int sceneIndex, int depth) {
    AttributeReader read(node->ToElement(), kVideoSceneRules, depth + 1);
    const char* path = read.Path(rules::kVideoSceneFileName);
    if (!path) return false;
    const double start = read.Real(rules::kVideoSceneStartTimeInFile);
    const double end = read.Real(rules::kVideoSceneEndTimeInFile);
    const ClipHandle clip = SS_VideoClip_New(path, start, end, 0, 0);
    if (clip == 0) return false;
    SS_MainVideoTrack_InsertScene(project, sceneIndex, clip);
    return true;
}

}  // namespace xmltoztpj
