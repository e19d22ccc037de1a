#include "driver/script.h"

#include <cstdio>
#include <tinyxml.h>

#include "common/element_names.h"
#include "driver/attributes.h"
#include "driver/converted_nodes.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

namespace {

constexpr int kTopLevelDepth = 2;

using TopLevelHandler = bool (*)(ProjectHandle, const TiXmlNode*, int);

// The handler of each kind before the clip tracks for a child of the root
// element; null: ignored.
constexpr TopLevelHandler kTopLevelHandlers[kFirstClipTrack] = {
    nullptr,                 // Slideshow
    nullptr,                 // Output
    ConvertBackgroundColor,  // BackgroundColor
    ConvertBackImage,        // BackImage
    nullptr,                 // FrameRate
    ConvertMainTrack,        // MainTrack
    nullptr,                 // PhotoScene: only inside a MainTrack
    nullptr,                 // image: only inside a PhotoScene
    nullptr,                 // SwfAction: only inside a PhotoScene
    nullptr,                 // Transition
    nullptr,                 // VideoScene: only inside a MainTrack
};

}  // namespace

bool ConvertScript(ProjectHandle project, const char* scriptPath, LoadOutcome& load) {
    ConvertedScript document(scriptPath);
    // Nothing reads the nodes' rows and columns: without their tracking the
    // parse takes a third less time and builds the same tree.
    document.SetTabSize(0);
    // A document that holds no element at all (only a declaration, say) has
    // nothing to convert and counts as not loaded. Nodes before the root
    // element (declaration, comment, document type) are passed over.
    load = LoadScript(document, scriptPath);
    const TiXmlElement* root = load.load == ScriptLoad::kLoaded ? document.RootElement() : nullptr;
    if (!root) {
        FlushTrace();
        std::printf("Failed to load file\"%s\"\n", scriptPath);
        return false;
    }
    ConvertedChildren children(root);
    for (const TiXmlNode* child = children.First(); child; child = children.Next(child)) {
        const ElementKind kind = LookupElementKind(child->Value());
        if (kind == kUnknownElement) continue;
        if (const ztdatamanager::TrackKindInfo* track = ClipTrackOf(kind))
            ConvertClipTrack(project, *track, child, kTopLevelDepth);
        else if (const TopLevelHandler handler = kTopLevelHandlers[kind])
            handler(project, child, kTopLevelDepth);
    }
    return true;
}

}  // namespace xmltoztpj
