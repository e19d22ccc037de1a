#include "common/element_names.h"

#include <cstring>

namespace xmltoztpj {

namespace {

struct ElementNames {
    char names[kElementNameCount][kElementNameCapacity];
};

// The names up to the clip tracks, then each track's element.
constexpr ElementNames MakeElementNames() {
    const char* const leading[kFirstClipTrack] = {
        "Slideshow",  "Output", "BackgroundColor", "BackImage",  "FrameRate",  "MainTrack",
        "PhotoScene", "image",  "SwfAction",       "Transition", "VideoScene",
    };
    ElementNames table{};
    for (int kind = 0; kind < kElementNameCount; ++kind) {
        const char* name = kind < kFirstClipTrack
                               ? leading[kind]
                               : ztdatamanager::kTrackKinds[kind - kFirstClipTrack].scriptName;
        for (int at = 0; name[at] != '\0'; ++at) {
            if (at + 1 >= kElementNameCapacity) throw "an element name longer than its entry";
            table.names[kind][at] = name[at];
        }
    }
    return table;
}

constexpr ElementNames kElementNames = MakeElementNames();

}  // namespace

const char (&ElementNameTable)[kElementNameCount][kElementNameCapacity] = kElementNames.names;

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
