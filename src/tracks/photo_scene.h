// The template capacities of the photo scene being converted.
#ifndef XMLTOZTPJ_TRACKS_PHOTO_SCENE_H
#define XMLTOZTPJ_TRACKS_PHOTO_SCENE_H

#include <cstdint>
#include <deque>

namespace xmltoztpj {

// One entry per template clip of the scene, in template order: the number
// of images the template shows (0 when its settings file gives none).
// Emptied at the start of every photo scene.
extern std::deque<int32_t> TemplateSlotCounts;

}  // namespace xmltoztpj

#endif
