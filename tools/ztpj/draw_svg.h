// ztpj draw: a picture of a project's timeline as an SVG document.
#ifndef ZTPJ_DRAW_SVG_H
#define ZTPJ_DRAW_SVG_H

#include <string>

#include "ztdatamanager/project.h"

namespace ztpj {

// The SVG text of the project: its background, the main track as a row of
// scenes in playing order, and one lane per effect, illustration, music and
// text track with the clips on a time axis, with a legend. title heads the
// picture (the project's file name, say). Groups carry classes for tools:
// "scene video"/"scene photo" (data-index from 1), "template" (data-images),
// "lane" (data-track, data-clips), "clip" and "clip open-end".
// How every picture DrawTimelineSvg gives begins.
inline constexpr char kTimelineSvgStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ";

std::string DrawTimelineSvg(const ztdatamanager::Project& project, const std::string& title);

}  // namespace ztpj

#endif
