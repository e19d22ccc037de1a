#include "common/element_names.h"

#include <cstring>

namespace xmltoztpj {

const char ElementNameTable[kElementNameCount][kElementNameCapacity] = {
    "Slideshow",  "Output",     "BackgroundColor", "BackImage",       "FrameRate",
    "MainTrack",  "PhotoScene", "image",           "SwfAction",       "Transition",
    "VideoScene", "TextTrack",  "EffectTrack",     "IllustrateTrack", "MusicTrack",
};

ElementKind LookupElementKind(const char* value) {
    // Every node of a script is looked up, so the first characters are
    // compared in line: most entries are passed over without a call.
    for (int kind = 0; kind < kElementNameCount; ++kind) {
        const char* entry = ElementNameTable[kind];
        if (entry[0] == value[0] && std::strcmp(entry, value) == 0)
            return static_cast<ElementKind>(kind);
    }
    return kUnknownElement;
}

}  // namespace xmltoztpj
