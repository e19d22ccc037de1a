// The timeline picture. Sizes are in SVG user units (pixels at 100%); text
// widths are estimated from the number of characters, generously, since the
// renderer's fonts are not known here.
#include "draw_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <variant>
#include <vector>

#include "svg_writer.h"
#include "tracks/photo_scene_layout.h"

namespace ztpj {

namespace {

using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::Scene;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

constexpr double kWidth = 1200;
constexpr double kMargin = 32;
constexpr double kRight = kWidth - kMargin;
constexpr char kFont[] = "DejaVu Sans, Verdana, Helvetica, Arial, sans-serif";
constexpr double kGlyphWidth = 0.6;  // average character width, in font sizes

constexpr char kInk[] = "#0f172a";
constexpr char kMuted[] = "#64748b";
constexpr char kRule[] = "#e2e8f0";
constexpr char kPanel[] = "#f8fafc";

struct Palette {
    const char* stroke;
    const char* fill;
    const char* ink;  // text on the fill
};

constexpr Palette kVideoColours{"#2563eb", "#dbeafe", "#1e40af"};
constexpr Palette kPhotoColours{"#d97706", "#fef3c7", "#92400e"};
constexpr Palette kNeutralColours{"#64748b", "#e2e8f0", "#334155"};

struct Lane {
    const char* key;   // data-track
    const char* name;  // its label
    Palette colours;
    const std::vector<TrackClip>& clips;
};

// The default template clip that the converter gives an image beyond the
// templates' slots.

// Main track cards.
constexpr double kVideoCardWidth = 200;
constexpr double kPhotoCardWidth = 244;
constexpr double kCardGap = 28;
constexpr double kCardRowGap = 20;
constexpr double kVideoCardHeight = 78;
constexpr double kPhotoCardTop = 50;  // the chips start below header and summary
constexpr double kChipHeight = 24;
constexpr double kChipGap = 6;
constexpr std::size_t kMostDots = 6;

// Track lanes.
constexpr double kLabelColumn = 150;
constexpr double kPlotLeft = kMargin + kLabelColumn;
constexpr double kPlotRight = kRight - 12;
constexpr double kClipHeight = 36;
constexpr double kRowPitch = 42;
constexpr double kLanePadding = 8;
constexpr double kLaneMinimum = 52;
constexpr double kThinnestClip = 4;

std::size_t FittingCharacters(double width, double fontSize) {
    return width <= 0 ? 0 : static_cast<std::size_t>(width / (fontSize * kGlyphWidth));
}

std::string Fitted(const std::string& text, double width, double fontSize) {
    return Ellipsized(ValidText(text), FittingCharacters(width, fontSize));
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Counted(std::size_t count, const char* singular, const char* plural) {
    if (count == 0) return std::string("no ") + plural;
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string FileTime(double time, const char* notGiven) {
    return time == ztdatamanager::kTimeNotGiven ? notGiven : Number(time);
}

// "file 0 – 2", "file start – end".
std::string FileSpan(const MediaClip& clip) {
    return "file " + FileTime(clip.startInFile, "start") + " \xE2\x80\x93 " +
           FileTime(clip.endInFile, "end");
}

std::size_t ImageCount(const TemplateClip& clip) {
    std::size_t count = 0;
    for (const auto& slot : clip.slots) count += slot.second.size();
    return count;
}

// The converter's default template: its name below the host directory.
bool IsDefaultTemplate(const TemplateClip& clip) {
    const std::string_view path = clip.templatePath;
    const std::string_view name = xmltoztpj::kDefaultTemplateName;
    return path.size() > name.size() && path.substr(path.size() - name.size()) == name &&
           path[path.size() - name.size() - 1] == '\\';
}

void Label(SvgWriter& svg, double x, double y, const std::string& text, double size,
           const char* colour, const char* weight = "400", const char* anchor = "start") {
    Attributes attributes{{"x", Number(x)}, {"y", Number(y)}, {"font-size", Number(size)},
                          {"fill", colour}};
    if (std::string_view(weight) != "400") attributes.push_back({"font-weight", weight});
    if (std::string_view(anchor) != "start") attributes.push_back({"text-anchor", anchor});
    svg.Text(attributes, text);
}

void Box(SvgWriter& svg, double x, double y, double width, double height, double radius,
         const char* fill, const char* stroke, const char* dash = nullptr) {
    Attributes attributes{{"x", Number(x)},         {"y", Number(y)},
                          {"width", Number(width)}, {"height", Number(height)},
                          {"rx", Number(radius)},   {"fill", fill}};
    if (stroke) {
        attributes.push_back({"stroke", stroke});
        attributes.push_back({"stroke-width", "1.5"});
    }
    if (dash) attributes.push_back({"stroke-dasharray", dash});
    svg.Empty("rect", attributes);
}

// ---- header -------------------------------------------------------------

std::string Summary(const Project& project) {
    std::size_t templates = 0;
    std::size_t images = 0;
    for (const Scene& scene : project.scenes)
        if (const auto* photo = std::get_if<PhotoScene>(&scene)) {
            templates += photo->templates.size();
            for (const TemplateClip& clip : photo->templates) images += ImageCount(clip);
        }
    const std::size_t clips = project.effectTrack.size() + project.illustrationTrack.size() +
                              project.musicTrack.size() + project.textTrack.size();
    const char* dot = " \xC2\xB7 ";
    return Counted(project.scenes.size(), "scene", "scenes") + dot +
           Counted(templates, "template clip", "template clips") + dot +
           Counted(images, "image", "images") + dot + Counted(clips, "track clip", "track clips");
}

std::string HexColour(const ztdatamanager::Background& background) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", background.red, background.green,
                  background.blue);
    return text;
}

// A small picture of a picture: the swatch of an image background.
void ImageIcon(SvgWriter& svg, double x, double y, double width, double height) {
    Box(svg, x, y, width, height, 4, "#e2e8f0", "#94a3b8");
    svg.Empty("circle", {{"cx", Number(x + width * 0.72)}, {"cy", Number(y + height * 0.32)},
                         {"r", Number(height * 0.14)}, {"fill", "#f59e0b"}});
    svg.Empty("path", {{"d", "M" + Number(x + 3) + " " + Number(y + height - 3) + " L" +
                                 Number(x + width * 0.38) + " " + Number(y + height * 0.4) +
                                 " L" + Number(x + width * 0.62) + " " +
                                 Number(y + height * 0.72) + " L" + Number(x + width * 0.75) +
                                 " " + Number(y + height * 0.56) + " L" +
                                 Number(x + width - 3) + " " + Number(y + height - 3) + " Z"},
                       {"fill", "#64748b"}});
}

void DrawBackground(SvgWriter& svg, const ztdatamanager::Background& background, double y) {
    const double width = 300;
    const double x = kRight - width;
    const bool image = !background.imagePath.empty();
    svg.Open("g", {{"class", "background"}, {"data-kind", image ? "image" : "colour"}});
    svg.Title(image ? "Background image " + background.imagePath
                    : "Background colour " + HexColour(background));
    Box(svg, x, y, width, 54, 8, kPanel, kRule);
    const double swatchX = x + 12;
    if (image)
        ImageIcon(svg, swatchX, y + 11, 44, 32);
    else
        Box(svg, swatchX, y + 11, 44, 32, 4, HexColour(background).c_str(), "#94a3b8");
    const double textX = swatchX + 58;
    Label(svg, textX, y + 22, image ? "BACKGROUND IMAGE" : "BACKGROUND COLOUR", 9.5, kMuted, "700");
    const std::string value =
        image ? BaseName(background.imagePath)
              : "rgb(" + std::to_string(background.red) + ", " + std::to_string(background.green) +
                    ", " + std::to_string(background.blue) + ") \xC2\xB7 " + HexColour(background);
    Label(svg, textX, y + 41, Fitted(value, kRight - 12 - textX, 13), 13, kInk, "600");
    svg.Close();
}

double DrawHeader(SvgWriter& svg, const Project& project, const std::string& title) {
    Label(svg, kMargin, 58, Fitted(title, 480, 22), 22, kInk, "700");
    Label(svg, kMargin, 82, Summary(project), 13, kMuted);
    DrawBackground(svg, project.background, 32);
    return 112;
}

double SectionHeading(SvgWriter& svg, double y, const char* name, const std::string& caption) {
    Label(svg, kMargin, y + 16, name, 16, kInk, "700");
    Label(svg, kMargin + 16 * kGlyphWidth * std::char_traits<char>::length(name) + 14, y + 16,
          caption, 12, kMuted);
    svg.Empty("line", {{"x1", Number(kMargin)}, {"y1", Number(y + 26)}, {"x2", Number(kRight)},
                       {"y2", Number(y + 26)}, {"stroke", kRule}});
    return y + 42;
}

// ---- main track ---------------------------------------------------------

// A template clip of a photo card, or a run of default template clips
// shown as one.
struct Chip {
    const TemplateClip* clip;  // the first of the run
    std::size_t clips = 1;
    std::size_t images = 0;
    bool isDefault = false;
};

std::vector<Chip> ChipsOf(const PhotoScene& scene) {
    std::vector<Chip> chips;
    for (const TemplateClip& clip : scene.templates) {
        const bool isDefault = IsDefaultTemplate(clip);
        if (isDefault && !chips.empty() && chips.back().isDefault) {
            ++chips.back().clips;
            chips.back().images += ImageCount(clip);
        } else {
            chips.push_back({&clip, 1, ImageCount(clip), isDefault});
        }
    }
    return chips;
}

double CardWidth(const Scene& scene) {
    return std::holds_alternative<VideoScene>(scene) ? kVideoCardWidth : kPhotoCardWidth;
}

double CardHeight(const Scene& scene) {
    const auto* photo = std::get_if<PhotoScene>(&scene);
    if (!photo) return kVideoCardHeight;
    const std::size_t rows = std::max<std::size_t>(ChipsOf(*photo).size(), 1);
    return kPhotoCardTop + rows * (kChipHeight + kChipGap) + 6;
}

void DrawVideoCard(SvgWriter& svg, const VideoScene& scene, std::size_t number, double x,
                   double y) {
    svg.Open("g", {{"class", "scene video"}, {"data-index", std::to_string(number)}});
    svg.Title("Scene " + std::to_string(number) + ": video " + scene.clip.path + ", " +
              FileSpan(scene.clip));
    Box(svg, x, y, kVideoCardWidth, kVideoCardHeight, 8, kVideoColours.fill, kVideoColours.stroke);
    Label(svg, x + 12, y + 20, std::to_string(number) + "  VIDEO", 10.5, kVideoColours.ink, "700");
    Label(svg, x + 12, y + 44, Fitted(BaseName(scene.clip.path), kVideoCardWidth - 24, 13), 13,
          kInk, "600");
    Label(svg, x + 12, y + 63, FileSpan(scene.clip), 11.5, kVideoColours.ink);
    svg.Close();
}

void ImageDots(SvgWriter& svg, std::size_t images, double right, double y, const char* colour) {
    const std::size_t dots = std::min(images, kMostDots);
    double x = right;
    if (images > kMostDots) {
        Label(svg, right, y + 4, "+" + std::to_string(images - kMostDots + 1), 11, colour, "700",
              "end");
        x -= 24;
    }
    const std::size_t shown = images > kMostDots ? dots - 1 : dots;
    for (std::size_t i = 0; i < shown; ++i)
        svg.Empty("circle", {{"cx", Number(x - 4 - i * 10.0)}, {"cy", Number(y)}, {"r", "3.6"},
                             {"fill", colour}});
}

void DrawTemplateChip(SvgWriter& svg, const Chip& chip, double x, double y, double width) {
    const TemplateClip& clip = *chip.clip;
    svg.Open("g", {{"class", chip.isDefault ? "template default" : "template"},
                   {"data-clips", std::to_string(chip.clips)},
                   {"data-images", std::to_string(chip.images)}});
    std::string slots;
    for (const auto& slot : clip.slots) slots += (slots.empty() ? "" : ", ") + std::to_string(slot.first);
    if (chip.clips == 1)
        svg.Title("Template " + clip.templatePath + ": " + Counted(chip.images, "image", "images") +
                  (slots.empty() ? "" : " (slots " + slots + ")"));
    else
        svg.Title(std::to_string(chip.clips) + " default template clips " + clip.templatePath +
                  ": " + Counted(chip.images, "image", "images"));
    Box(svg, x, y, width, kChipHeight, 5, chip.isDefault ? "#ffffff" : "#fffbeb",
        kPhotoColours.stroke, chip.isDefault ? "4 3" : nullptr);
    const double dotsWidth =
        std::min(chip.images, kMostDots) * 10.0 + (chip.images > kMostDots ? 24 : 0);
    std::string name = BaseName(clip.templatePath);
    if (chip.clips > 1) name = std::to_string(chip.clips) + " \xC3\x97 " + name;
    Label(svg, x + 9, y + 16, Fitted(name, width - 26 - dotsWidth, 11.5), 11.5, kInk,
          chip.isDefault ? "400" : "600");
    ImageDots(svg, chip.images, x + width - 8, y + kChipHeight / 2, kPhotoColours.stroke);
    svg.Close();
}

void DrawPhotoCard(SvgWriter& svg, const PhotoScene& scene, std::size_t number, double x,
                   double y) {
    std::size_t images = 0;
    for (const TemplateClip& clip : scene.templates) images += ImageCount(clip);
    const Scene asScene = scene;
    svg.Open("g", {{"class", "scene photo"}, {"data-index", std::to_string(number)}});
    svg.Title("Scene " + std::to_string(number) + ": photo, " +
              Counted(scene.templates.size(), "template clip", "template clips") + ", " +
              Counted(images, "image", "images"));
    Box(svg, x, y, kPhotoCardWidth, CardHeight(asScene), 8, kPhotoColours.fill,
        kPhotoColours.stroke);
    Label(svg, x + 12, y + 20, std::to_string(number) + "  PHOTO", 10.5, kPhotoColours.ink, "700");
    Label(svg, x + 12, y + 38,
          Counted(scene.templates.size(), "template clip", "template clips") + " \xC2\xB7 " +
              Counted(images, "image", "images"),
          11.5, kPhotoColours.ink);
    double chipY = y + kPhotoCardTop;
    if (scene.templates.empty()) Label(svg, x + 12, chipY + 16, "empty scene", 11.5, kMuted);
    for (const Chip& chip : ChipsOf(scene)) {
        DrawTemplateChip(svg, chip, x + 10, chipY, kPhotoCardWidth - 20);
        chipY += kChipHeight + kChipGap;
    }
    svg.Close();
}

void Chevron(SvgWriter& svg, double x, double y) {
    svg.Empty("path", {{"d", "M" + Number(x - 3) + " " + Number(y - 6) + " L" + Number(x + 4) +
                                 " " + Number(y) + " L" + Number(x - 3) + " " + Number(y + 6)},
                       {"fill", "none"}, {"stroke", "#94a3b8"}, {"stroke-width", "2"},
                       {"stroke-linecap", "round"}, {"stroke-linejoin", "round"}});
}

double DrawMainTrack(SvgWriter& svg, const Project& project, double y) {
    y = SectionHeading(svg, y, "Main track",
                       project.scenes.empty() ? "no scenes"
                                              : Counted(project.scenes.size(), "scene", "scenes") +
                                                    " in playing order");
    svg.Open("g", {{"class", "main-track"}});
    double x = kMargin;
    double rowHeight = 0;
    std::size_t number = 0;
    for (const Scene& scene : project.scenes) {
        const double width = CardWidth(scene);
        if (x > kMargin && x + width > kRight) {
            x = kMargin;
            y += rowHeight + kCardRowGap;
            rowHeight = 0;
        } else if (x > kMargin) {
            Chevron(svg, x - kCardGap / 2, y + 16);
        }
        ++number;
        if (const auto* video = std::get_if<VideoScene>(&scene))
            DrawVideoCard(svg, *video, number, x, y);
        else
            DrawPhotoCard(svg, std::get<PhotoScene>(scene), number, x, y);
        rowHeight = std::max(rowHeight, CardHeight(scene));
        x += width + kCardGap;
    }
    if (project.scenes.empty()) {
        Box(svg, kMargin, y, kRight - kMargin, 44, 8, kPanel, kRule, "4 3");
        Label(svg, kMargin + 16, y + 27, "The main track holds no scenes.", 12, kMuted);
        rowHeight = 44;
    }
    svg.Close();
    return y + rowHeight + 36;
}

// ---- tracks -------------------------------------------------------------

// A clip on the time axis.
struct PlacedClip {
    const TrackClip* clip;
    double start;
    double end;
    bool openEnd;  // no end in the file: drawn openEndLength long
    int row = 0;   // within its lane, so that clips do not overlap
};

struct TimeAxis {
    double start = 0;
    double end = 10;
    double step = 1;
    double openEndLength = 1;

    // Times outside the axis (only those that are not finite numbers) are
    // drawn at its ends.
    double X(double time) const {
        if (std::isnan(time)) time = start;
        const double x = kPlotLeft + (time - start) * (kPlotRight - kPlotLeft) / (end - start);
        return std::clamp(x, kPlotLeft, kPlotRight);
    }

    int TickCount() const { return static_cast<int>(std::lround((end - start) / step)); }
};

double StretchLength(const MediaClip& clip) {
    const double start = clip.startInFile == ztdatamanager::kTimeNotGiven ? 0 : clip.startInFile;
    return std::max(0.0, clip.endInFile - start);
}

bool HasOpenEnd(const MediaClip& clip) { return clip.endInFile == ztdatamanager::kTimeNotGiven; }

// 1, 2 or 5 times a power of ten, giving five to ten ticks over span. It is
// also the length drawn for clips without an end: a tenth to a fifth of the
// span of the clips that have one, a round number.
double TickStep(double span) {
    const double raw = span / 10;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= raw) return multiple * power;
    return 10 * power;
}

// The span of finite times seen.
struct Span {
    double first = 0;
    double last = 0;

    void Add(double time) {
        if (!std::isfinite(time)) return;
        first = std::min(first, time);
        last = std::max(last, time);
    }
};

constexpr int kMostTicks = 20;

TimeAxis AxisFor(const std::vector<Lane>& lanes) {
    Span span;
    for (const Lane& lane : lanes)
        for (const TrackClip& clip : lane.clips) {
            span.Add(clip.startInTrack);
            if (!HasOpenEnd(clip.clip)) span.Add(clip.startInTrack + StretchLength(clip.clip));
        }
    TimeAxis axis;
    const double known = span.last - span.first;
    axis.openEndLength = TickStep(std::isfinite(known) && known > 0 ? known : 10);
    for (const Lane& lane : lanes)
        for (const TrackClip& clip : lane.clips)
            if (HasOpenEnd(clip.clip)) span.Add(clip.startInTrack + axis.openEndLength);
    const double whole = span.last - span.first;
    if (!std::isfinite(whole) || whole <= 0) return axis;
    axis.step = TickStep(whole);
    axis.start = std::floor(span.first / axis.step) * axis.step;
    axis.end = std::ceil(span.last / axis.step) * axis.step;
    // Times so large that the step is lost in their precision get the default axis.
    if (!(axis.end > axis.start) || axis.TickCount() > kMostTicks) return TimeAxis{};
    return axis;
}

// The clips of a lane in rows: each goes to the first row it does not overlap.
std::vector<PlacedClip> PlaceClips(const Lane& lane, const TimeAxis& axis, int& rows) {
    std::vector<PlacedClip> placed;
    for (const TrackClip& clip : lane.clips) {
        const bool openEnd = HasOpenEnd(clip.clip);
        const double length = openEnd ? axis.openEndLength : StretchLength(clip.clip);
        placed.push_back({&clip, clip.startInTrack, clip.startInTrack + length, openEnd});
    }
    std::vector<const PlacedClip*> order;
    for (const PlacedClip& clip : placed) order.push_back(&clip);
    std::stable_sort(order.begin(), order.end(),
                     [](const PlacedClip* a, const PlacedClip* b) { return a->start < b->start; });
    std::vector<double> rowEnds;  // in pixels, so that thin clips keep apart too
    for (const PlacedClip* clip : order) {
        const double left = axis.X(clip->start);
        const double right = std::max(axis.X(clip->end), left + kThinnestClip);
        std::size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] > left + 0.5) ++row;
        if (row == rowEnds.size()) rowEnds.push_back(0);
        rowEnds[row] = right + 2;
        const_cast<PlacedClip*>(clip)->row = static_cast<int>(row);
    }
    rows = std::max<int>(1, static_cast<int>(rowEnds.size()));
    return placed;
}

double LaneHeight(int rows) {
    return std::max(kLaneMinimum, 2 * kLanePadding + rows * kRowPitch - (kRowPitch - kClipHeight));
}

void HatchPattern(SvgWriter& svg, const std::string& id, const Palette& colours) {
    svg.Open("pattern", {{"id", id}, {"width", "7"}, {"height", "7"},
                         {"patternUnits", "userSpaceOnUse"}, {"patternTransform", "rotate(45)"}});
    svg.Empty("rect", {{"width", "7"}, {"height", "7"}, {"fill", colours.fill}});
    svg.Empty("line", {{"x1", "0"}, {"y1", "0"}, {"x2", "0"}, {"y2", "7"},
                       {"stroke", colours.stroke}, {"stroke-width", "2.4"},
                       {"stroke-opacity", "0.22"}});
    svg.Close();
}

// A clip shape whose right edge is ragged: the clip goes on past it.
std::string RaggedShape(double left, double top, double right, double height) {
    const int teeth = 4;
    const double tooth = height / (2 * teeth);
    const double depth = std::min(6.0, std::max(0.0, right - left - 4));
    std::string d = "M" + Number(left + 4) + " " + Number(top) + " H" + Number(right - depth);
    for (int i = 1; i <= 2 * teeth; ++i)
        d += " L" + Number(i % 2 ? right : right - depth) + " " + Number(top + i * tooth);
    d += " H" + Number(left + 4) + " A4 4 0 0 1 " + Number(left) + " " + Number(top + height - 4) +
         " V" + Number(top + 4) + " A4 4 0 0 1 " + Number(left + 4) + " " + Number(top) + " Z";
    return d;
}

std::string ClipDetail(const TrackClip& clip) {
    std::string detail = FileSpan(clip.clip);
    if (clip.clip.rect) {
        const ztdatamanager::Rect& r = *clip.clip.rect;
        detail += " \xC2\xB7 " + std::to_string(static_cast<int64_t>(r.right) - r.left) +
                  "\xC3\x97" + std::to_string(static_cast<int64_t>(r.bottom) - r.top) + " at " +
                  std::to_string(r.left) + "," + std::to_string(r.top);
    }
    return detail;
}

void DrawClip(SvgWriter& svg, const Lane& lane, const PlacedClip& placed, const TimeAxis& axis,
              double laneTop) {
    const TrackClip& clip = *placed.clip;
    const double left = axis.X(placed.start);
    const double right = std::max(axis.X(placed.end), left + kThinnestClip);
    const double top = laneTop + kLanePadding + placed.row * kRowPitch;
    svg.Open("g", {{"class", placed.openEnd ? "clip open-end" : "clip"}});
    svg.Title(clip.clip.path + "\n" + ClipDetail(clip) + ", at " + Number(clip.startInTrack) +
              " in the track" + (placed.openEnd ? " (no end in the file)" : ""));
    if (placed.openEnd)
        svg.Empty("path", {{"d", RaggedShape(left, top, right, kClipHeight)},
                           {"fill", std::string("url(#hatch-") + lane.key + ")"},
                           {"stroke", lane.colours.stroke}, {"stroke-width", "1.5"},
                           {"stroke-linejoin", "round"}});
    else
        Box(svg, left, top, right - left, kClipHeight, 4, lane.colours.fill, lane.colours.stroke);
    const double textWidth = right - left - 14;
    if (FittingCharacters(textWidth, 11.5) >= 3) {
        Label(svg, left + 7, top + 15, Fitted(BaseName(clip.clip.path), textWidth, 11.5), 11.5, kInk,
              "600");
        // The placement goes first when the detail does not fit.
        const std::string detail = ClipDetail(clip);
        const bool fits = CharacterCount(detail) <= FittingCharacters(textWidth, 10);
        Label(svg, left + 7, top + 29, Fitted(fits ? detail : FileSpan(clip.clip), textWidth, 10),
              10, lane.colours.ink);
    }
    svg.Close();
}

void DrawAxis(SvgWriter& svg, const TimeAxis& axis, double y, double lanesBottom) {
    svg.Open("g", {{"class", "axis"}});
    for (int i = 0; i <= axis.TickCount(); ++i) {
        const double t = axis.start + i * axis.step;
        const double x = axis.X(t);
        svg.Empty("line", {{"x1", Number(x)}, {"y1", Number(y + 6)}, {"x2", Number(x)},
                           {"y2", Number(lanesBottom)}, {"stroke", kRule}});
        Label(svg, x, y, Number(std::abs(t) < axis.step / 1000 ? 0 : t), 11, kMuted, "400",
              "middle");
    }
    Label(svg, kMargin, y, "time in track", 11, kMuted, "700");
    svg.Close();
}

double DrawTracks(SvgWriter& svg, const std::vector<Lane>& lanes, const TimeAxis& axis, double y) {
    y = SectionHeading(svg, y, "Tracks",
                       "clips placed by their start in the track, as long as their stretch of "
                       "the file");
    const double axisY = y + 4;
    std::vector<std::vector<PlacedClip>> placed;
    std::vector<double> tops{axisY + 12};  // of each lane, and the bottom of the last
    for (const Lane& lane : lanes) {
        int rows = 1;
        placed.push_back(PlaceClips(lane, axis, rows));
        tops.push_back(tops.back() + LaneHeight(rows));
    }
    svg.Open("g", {{"class", "tracks"}});
    for (std::size_t i = 0; i < lanes.size(); ++i)
        Box(svg, kMargin, tops[i], kRight - kMargin, tops[i + 1] - tops[i], 0,
            i % 2 ? "#ffffff" : kPanel, nullptr);
    DrawAxis(svg, axis, axisY, tops.back());
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const Lane& lane = lanes[i];
        svg.Open("g", {{"class", "lane"}, {"data-track", lane.key},
                       {"data-clips", std::to_string(lane.clips.size())}});
        Box(svg, kMargin, tops[i], 4, tops[i + 1] - tops[i], 0, lane.colours.stroke, nullptr);
        Label(svg, kMargin + 14, tops[i] + 23, lane.name, 13, kInk, "700");
        Label(svg, kMargin + 14, tops[i] + 40, Counted(lane.clips.size(), "clip", "clips"), 11,
              kMuted);
        for (const PlacedClip& clip : placed[i]) DrawClip(svg, lane, clip, axis, tops[i]);
        svg.Close();
        svg.Empty("line", {{"x1", Number(kMargin)}, {"y1", Number(tops[i + 1])},
                           {"x2", Number(kRight)}, {"y2", Number(tops[i + 1])}, {"stroke", kRule}});
    }
    svg.Close();
    return tops.back() + 30;
}

// ---- legend -------------------------------------------------------------

struct LegendItem {
    void (*glyph)(SvgWriter& svg, double x, double y);
    std::string text;
};

void VideoGlyph(SvgWriter& svg, double x, double y) {
    Box(svg, x, y, 30, 18, 4, kVideoColours.fill, kVideoColours.stroke);
}

void TemplateGlyph(SvgWriter& svg, double x, double y) {
    Box(svg, x, y, 30, 18, 4, "#fffbeb", kPhotoColours.stroke);
    ImageDots(svg, 2, x + 27, y + 9, kPhotoColours.stroke);
}

void DefaultTemplateGlyph(SvgWriter& svg, double x, double y) {
    Box(svg, x, y, 30, 18, 4, "#ffffff", kPhotoColours.stroke, "4 3");
    ImageDots(svg, 1, x + 20, y + 9, kPhotoColours.stroke);
}

void ClipGlyph(SvgWriter& svg, double x, double y) {
    Box(svg, x, y, 30, 18, 4, kNeutralColours.fill, kNeutralColours.stroke);
}

void OpenEndGlyph(SvgWriter& svg, double x, double y) {
    svg.Empty("path", {{"d", RaggedShape(x, y, x + 30, 18)}, {"fill", "url(#hatch-legend)"},
                       {"stroke", kNeutralColours.stroke}, {"stroke-width", "1.5"},
                       {"stroke-linejoin", "round"}});
}

// One row of the legend, headed by what it explains.
double LegendRow(SvgWriter& svg, double y, const char* heading,
                 const std::vector<LegendItem>& items) {
    const double left = kMargin + 96;
    Label(svg, kMargin, y + 13, heading, 9.5, kMuted, "700");
    double x = left;
    for (const LegendItem& item : items) {
        const double width = 38 + CharacterCount(item.text) * 11 * kGlyphWidth + 28;
        if (x > left && x + width > kRight) {
            x = left;
            y += 26;
        }
        item.glyph(svg, x, y);
        Label(svg, x + 38, y + 13, item.text, 11, kMuted);
        x += width;
    }
    return y + 26;
}

double DrawLegend(SvgWriter& svg, const TimeAxis& axis, double y) {
    svg.Open("g", {{"class", "legend"}});
    y = LegendRow(svg, y, "MAIN TRACK",
                  {{VideoGlyph, "video scene: a stretch of one file"},
                   {TemplateGlyph, "template clip, a dot per image"},
                   {DefaultTemplateGlyph, "default template clip: an image beyond the slots"}});
    y = LegendRow(svg, y, "TRACKS",
                  {{ClipGlyph, "clip: as long as its stretch of the file"},
                   {OpenEndGlyph, "no end in the file: drawn " + Number(axis.openEndLength) +
                                      " long, edge ragged"}});
    svg.Close();
    return y - 8 + kMargin;
}

}  // namespace

std::string DrawTimelineSvg(const Project& project, const std::string& title) {
    const std::vector<Lane> lanes{
        {"effect", "Effect", {"#7c3aed", "#ede9fe", "#5b21b6"}, project.effectTrack},
        {"illustration", "Illustration", {"#0d9488", "#ccfbf1", "#115e59"}, project.illustrationTrack},
        {"music", "Music", {"#16a34a", "#dcfce7", "#166534"}, project.musicTrack},
        {"text", "Text", {"#db2777", "#fce7f3", "#9d174d"}, project.textTrack},
    };
    const TimeAxis axis = AxisFor(lanes);

    // The height is known once everything is laid out.
    SvgWriter body;
    double y = DrawHeader(body, project, title);
    y = DrawMainTrack(body, project, y);
    y = DrawTracks(body, lanes, axis, y);
    y = DrawLegend(body, axis, y);

    SvgWriter svg;
    svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                     {"width", Number(kWidth)},
                     {"height", Number(y)},
                     {"viewBox", "0 0 " + Number(kWidth) + " " + Number(y)},
                     {"font-family", kFont}});
    svg.Title(title + ": timeline");
    svg.Open("defs");
    for (const Lane& lane : lanes) HatchPattern(svg, std::string("hatch-") + lane.key, lane.colours);
    HatchPattern(svg, "hatch-legend", kNeutralColours);
    svg.Close();
    svg.Empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#ffffff"}});
    svg.Insert(body.Finish());
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg.Finish();
}

}  // namespace ztpj
