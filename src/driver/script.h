// Loading a script and recognising its elements by name.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_H
#define XMLTOZTPJ_DRIVER_SCRIPT_H

#include "ztdatamanager/ztdatamanager.h"

namespace xmltoztpj {

// A script element's position in ElementNameTable.
enum ElementKind : int {
    kSlideshow = 0,
    kOutput,
    kBackgroundColor,
    kBackImage,
    kFrameRate,
    kMainTrack,
    kPhotoScene,
    kImage,
    kSwfAction,
    kTransition,
    kVideoScene,
    kTextTrack,
    kEffectTrack,
    kIllustrateTrack,
    kMusicTrack,
    kUnknownElement,  // a name that is not in the table
};

constexpr int kElementNameCount = kUnknownElement;
constexpr int kElementNameCapacity = 20;

// The names of the script vocabulary, each NUL-padded to 20 characters, in
// ElementKind order.
extern const char ElementNameTable[kElementNameCount][kElementNameCapacity];

// The kind of the table entry equal to value (exact, case-sensitive), or
// kUnknownElement.
ElementKind LookupElementKind(const char* value);

// Loads the script at scriptPath and hands each child of its root element to
// the handler of its kind, in document order. Returns false, after writing
// the failure line, when the script cannot be loaded.
bool ConvertScript(ProjectHandle project, const char* scriptPath);

}  // namespace xmltoztpj

#endif
