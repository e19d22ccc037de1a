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

// Each template's settings file is read once per conversion run; this
// forgets what was read, so that the next run reads the files anew.
void ForgetTemplateCapacities();

}  // namespace xmltoztpj

#endif
