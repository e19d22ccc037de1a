// The template capacities of the photo scene being converted.
#ifndef XMLTOZTPJ_TRACKS_PHOTO_SCENE_H
#define XMLTOZTPJ_TRACKS_PHOTO_SCENE_H

#include <cstdint>
#include <vector>

namespace xmltoztpj {

// One entry per template clip of the scene, in template order: the number
// of images the template shows (0 when its settings file gives none).
// Emptied at the start of every photo scene. A vector, since an empty one
// holds no memory: it is made while the library loads, where no failure
// could be handled.
extern std::vector<int32_t> TemplateSlotCounts;

}  // namespace xmltoztpj

#endif
