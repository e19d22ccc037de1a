// The timeline picture. Sizes are in SVG user units (pixels at 100%); text
// widths are estimated from the number of characters, generously, since the
// renderer's fonts are not known here.
#include "draw_svg.h"

#include <algorithm>
#include <iterator>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_set>
#include <variant>
#include <vector>

#include "media_files.h"
#include "svg_writer.h"
#include "timeline.h"
#include "xmltoztpj/default_template.h"
#include "ztdatamanager/track_kinds.h"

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
// Both the shortening of text and the placing of things beside text rest on this estimate. At size
// 11.5 a character counts as 6.9 units, so 150 units hold 21 characters.
constexpr double kGlyphWidth = 0.6;  // average character width, in font sizes

constexpr char kInk[] = "#0f172a";
constexpr char kMuted[] = "#64748b";
constexpr char kRule[] = "#e2e8f0";
constexpr char kPanel[] = "#f8fafc";
constexpr char kAlarm[] = "#dc2626";

struct Palette {
    const char* stroke;
    const char* fill;
    const char* ink;  // text on the fill
};

constexpr Palette kVideoColours{"#2563eb", "#dbeafe", "#1e40af"};
constexpr Palette kPhotoColours{"#d97706", "#fef3c7", "#92400e"};
constexpr Palette kNeutralColours{"#64748b", "#e2e8f0", "#334155"};

// One track as the picture shows it. It owns neither the clips nor their times: clips refers into
// the project and timed into the timeline, so both have to outlive the lane. drawn starts empty
// and is filled by ChooseClips, before the axis is fitted or a clip is placed.
struct Lane {
    const char* key;   // data-track
    const char* name;  // its label
    Palette colours;
    const std::vector<TrackClip>& clips;
    const TimedClip* timed;                    // of the first clip; the others follow it
    std::vector<const TrackClip*> drawn = {};  // in the track's order

    // The clip's position in the track is found by pointer subtraction, so clip has to point into
    // this lane's own clips and not at a copy. The third clip is 2 past data(), which picks
    // timed[2].
    const TimedClip& TimeOf(const TrackClip* clip) const { return timed[clip - clips.data()]; }
};

// The caller's word on which files are missing, and whether the picture
// has marked any.
class FileCheck {
public:
    explicit FileCheck(const std::function<bool(const std::string& path)>& isMissing)
        : isMissing_(isMissing) {}

    // Without a function to ask, no file counts as missing.
    bool Missing(const std::string& path) const { return isMissing_ && isMissing_(path); }

    // The path for a tooltip: as the project holds it, and said missing.
    std::string Named(const std::string& path) const {
        return path + (Missing(path) ? " (missing)" : "");
    }

    // Has to happen before the legend is drawn, since DrawLegend explains the mark only if one was
    // noted.
    void NoteMark() { marked_ = true; }
    bool Marked() const { return marked_; }

private:
    // A reference, so the function has to live as long as this object; DrawTimelineSvg passes one
    // from its caller's options.
    const std::function<bool(const std::string& path)>& isMissing_;
    bool marked_ = false;
};

// The default template clip that the converter gives an image beyond the
// templates' slots.

// Main track cards.
constexpr double kVideoCardWidth = 200;
constexpr double kPhotoCardWidth = 244;
// With this gap a row of 1136 units holds five video cards (5 * 200 + 4 * 28 = 1112) or four photo
// cards (4 * 244 + 3 * 28 = 1060).
constexpr double kCardGap = 28;
constexpr double kCardRowGap = 20;
constexpr double kVideoCardHeight = 78;
constexpr double kPhotoCardTop = 50;  // the chips start below header and summary
constexpr double kChipHeight = 24;
constexpr double kChipGap = 6;
// Beyond this many images ImageDots draws one dot fewer and a "+" count in its place.
constexpr std::size_t kMostDots = 6;

// Track lanes.
constexpr double kLabelColumn = 150;
constexpr double kPlotLeft = kMargin + kLabelColumn;
// The plot runs from 182 to 1156, so an axis has 974 units to spread its time over.
constexpr double kPlotRight = kRight - 12;
constexpr double kClipHeight = 36;
// From the top of one row to the top of the next, which leaves 6 units between clips of
// kClipHeight.
constexpr double kRowPitch = 42;
constexpr double kLanePadding = 8;
constexpr double kLaneMinimum = 52;
// Clips shorter than this on the axis are widened to it so that they stay visible. PlaceClips and
// DrawClip both apply it and have to agree, or clips could be drawn over each other.
constexpr double kThinnestClip = 4;

std::size_t FittingCharacters(double width, double fontSize) {
    // A narrow clip can leave a negative width for its text. It has to be caught before the cast,
    // because converting a negative double to an unsigned type is undefined.
    return width <= 0 ? 0 : static_cast<std::size_t>(width / (fontSize * kGlyphWidth));
}

std::string Fitted(const std::string& text, double width, double fontSize) {
    return Ellipsized(ValidText(text), FittingCharacters(width, fontSize));
}

std::string BaseName(const std::string& path) {
    // Cuts at either separator, unlike FileName, which takes a native path and looks for "/" only.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Counted(std::size_t count, const char* singular, const char* plural) {
    if (count == 0) return std::string("no ") + plural;
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string FileTime(double time, const char* notGiven) {
    // The marker for a time not given is an ordinary double and is compared exactly; without this
    // test it would be printed as if it were a time.
    return time == ztdatamanager::kTimeNotGiven ? notGiven : Number(time);
}

// "file 0 – 2", "file start – end".
std::string FileSpan(const MediaClip& clip) {
    return "file " + FileTime(clip.startInFile, "start") + " \xE2\x80\x93 " +
           FileTime(clip.endInFile, "end");
}

// Counts entries and not distinct files: an image that stands in two slots counts twice.
std::size_t ImageCount(const TemplateClip& clip) {
    std::size_t count = 0;
    for (const auto& slot : clip.slots) count += slot.second.size();
    return count;
}

// The converter's default template: its name below the host directory.
bool IsDefaultTemplate(const TemplateClip& clip) {
    const std::string_view path = clip.templatePath;
    const std::string_view name = xmltoztpj::kDefaultTemplateName;
    // The path has to be strictly longer than the name, so that there is a character before the
    // name to test. A bare name without a directory therefore does not match, nor does a longer
    // file name that merely ends in it.
    return path.size() > name.size() && path.substr(path.size() - name.size()) == name &&
           path[path.size() - name.size() - 1] == '\\';
}

void Label(SvgWriter& svg, double x, double y, const std::string& text, double size,
           const char* colour, const char* weight = "400", const char* anchor = "start") {
    Attributes attributes{
        {"x", Number(x)}, {"y", Number(y)}, {"font-size", Number(size)}, {"fill", colour}};
    // 400 and start are the values SVG assumes by itself, so leaving them out changes nothing but
    // the size of the picture.
    if (std::string_view(weight) != "400") attributes.push_back({"font-weight", weight});
    if (std::string_view(anchor) != "start") attributes.push_back({"text-anchor", anchor});
    svg.Text(attributes, text);
}

void Box(SvgWriter& svg, double x, double y, double width, double height, double radius,
         const char* fill, const char* stroke, const char* dash = nullptr) {
    Attributes attributes{{"x", Number(x)},         {"y", Number(y)},
                          {"width", Number(width)}, {"height", Number(height)},
                          {"rx", Number(radius)},   {"fill", fill}};
    // A null stroke means no border at all. A dash is of use only together with a stroke, since it
    // has no line to break otherwise.
    if (stroke) {
        attributes.push_back({"stroke", stroke});
        attributes.push_back({"stroke-width", "1.5"});
    }
    if (dash) attributes.push_back({"stroke-dasharray", dash});
    svg.Empty("rect", attributes);
}

// The classes of a group, with "missing" added when a file of it is.
std::string Classes(const char* classes, bool missing) {
    return missing ? std::string(classes) + " missing" : classes;
}

// The sign of a missing file: a red disc with "!", centred at x, y.
void MissingMark(SvgWriter& svg, double x, double y) {
    svg.Open("g", {{"class", "missing-mark"}});
    svg.Empty("circle", {{"cx", Number(x)},
                         {"cy", Number(y)},
                         {"r", "7"},
                         {"fill", kAlarm},
                         {"stroke", "#ffffff"},
                         {"stroke-width", "1.5"}});
    // SVG places text by its baseline, so the sign is lowered by 3.5 to look centred in the disc.
    Label(svg, x, y + 3.5, "!", 10, "#ffffff", "700", "middle");
    svg.Close();
}

// Draws the mark and notes it in one step, which ties the legend to what is really on the picture.
// The caller passes the answer it already has, so the file is not looked up again.
void MarkIfMissing(SvgWriter& svg, FileCheck& files, bool missing, double x, double y) {
    if (!missing) return;
    MissingMark(svg, x, y);
    files.NoteMark();
}

// ---- header -------------------------------------------------------------

std::string Summary(const Project& project) {
    // Counts over the whole project, whatever part of it the options choose to draw.
    std::size_t templates = 0;
    std::size_t images = 0;
    for (const Scene& scene : project.scenes)
        if (const auto* photo = std::get_if<PhotoScene>(&scene)) {
            templates += photo->templates.size();
            for (const TemplateClip& clip : photo->templates) images += ImageCount(clip);
        }
    std::size_t clips = 0;
    // The table holds a pointer to the Project member of each track, so a track added to the table
    // is counted here without a change.
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds)
        clips += (project.*track.clips).size();
    const char* dot = " \xC2\xB7 ";
    return Counted(project.scenes.size(), "scene", "scenes") + dot +
           Counted(templates, "template clip", "template clips") + dot +
           Counted(images, "image", "images") + dot + Counted(clips, "track clip", "track clips");
}

std::string HexColour(const ztdatamanager::Background& background) {
    // Room for "#", six digits and the terminating zero. Components from 0 to 255 take two digits
    // each, so 255, 128, 0 gives "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", background.red, background.green,
                  background.blue);
    return text;
}

// A small picture of a picture: the swatch of an image background.
void ImageIcon(SvgWriter& svg, double x, double y, double width, double height) {
    Box(svg, x, y, width, height, 4, "#e2e8f0", "#94a3b8");
    svg.Empty("circle", {{"cx", Number(x + width * 0.72)},
                         {"cy", Number(y + height * 0.32)},
                         {"r", Number(height * 0.14)},
                         {"fill", "#f59e0b"}});
    // One closed outline along the bottom of the box with two peaks, at 40% and 56% of the height
    // from the top, and a dip between them. Its ends stay 3 units inside the border.
    svg.Empty("path", {{"d", "M" + Number(x + 3) + " " + Number(y + height - 3) + " L" +
                                 Number(x + width * 0.38) + " " + Number(y + height * 0.4) + " L" +
                                 Number(x + width * 0.62) + " " + Number(y + height * 0.72) + " L" +
                                 Number(x + width * 0.75) + " " + Number(y + height * 0.56) + " L" +
                                 Number(x + width - 3) + " " + Number(y + height - 3) + " Z"},
                       {"fill", "#64748b"}});
}

void DrawBackground(SvgWriter& svg, FileCheck& files, const ztdatamanager::Background& background,
                    double y) {
    const double width = 300;
    const double x = kRight - width;
    // An image path decides the kind: when there is one, the colour is not shown. It also guards
    // the lookup below, so that no one is asked about an empty path.
    const bool image = !background.imagePath.empty();
    const bool missing = image && files.Missing(background.imagePath);
    svg.Open("g", {{"class", Classes("background", missing)},
                   {"data-kind", image ? "image" : "colour"}});
    svg.Title(image ? "Background image " + files.Named(background.imagePath)
                    : "Background colour " + HexColour(background));
    Box(svg, x, y, width, 54, 8, kPanel, kRule);
    const double swatchX = x + 12;
    if (image)
        ImageIcon(svg, swatchX, y + 11, 44, 32);
    else
        Box(svg, swatchX, y + 11, 44, 32, 4, HexColour(background).c_str(), "#94a3b8");
    // Comes to 938, which leaves 218 units before the panel's inner edge. At size 13 that is 27
    // characters of the name before it is shortened.
    const double textX = swatchX + 58;
    Label(svg, textX, y + 22, image ? "BACKGROUND IMAGE" : "BACKGROUND COLOUR", 9.5, kMuted, "700");
    const std::string value =
        image ? BaseName(background.imagePath)
              : "rgb(" + std::to_string(background.red) + ", " + std::to_string(background.green) +
                    ", " + std::to_string(background.blue) + ") \xC2\xB7 " + HexColour(background);
    Label(svg, textX, y + 41, Fitted(value, kRight - 12 - textX, 13), 13, kInk, "600");
    MarkIfMissing(svg, files, missing, swatchX + 44, y + 11);
    svg.Close();
}

// "3 of 14 files missing", counting each path once; empty when none is.
std::string MissingSummary(const Project& project, const FileCheck& files) {
    // insert says whether the path is new, and it is tested first, so a file used in many places
    // is looked up and counted once. All the project's files are covered, also those of scenes and
    // clips that are not drawn.
    std::unordered_set<std::string> paths;
    std::size_t missing = 0;
    for (const MediaUse& use : MediaUses(project))
        if (paths.insert(use.path).second && files.Missing(use.path)) ++missing;
    if (missing == 0) return {};
    return std::to_string(missing) + " of " + Counted(paths.size(), "file", "files") +
           " missing, each marked ! where it is drawn (ztpj check lists them)";
}

double DrawHeader(SvgWriter& svg, FileCheck& files, const Project& project,
                  const std::string& title) {
    Label(svg, kMargin, 58, Fitted(title, 480, 22), 22, kInk, "700");
    Label(svg, kMargin, 82, Summary(project), 13, kMuted);
    const std::string missing = MissingSummary(project, files);
    if (!missing.empty()) Label(svg, kMargin, 102, Fitted(missing, 820, 12), 12, kAlarm, "700");
    DrawBackground(svg, files, project.background, 32);
    // A fixed height, kept even when the line about missing files at 102 is absent, so that the
    // parts below do not move.
    return 112;
}

double SectionHeading(SvgWriter& svg, double y, const char* name, const std::string& caption) {
    Label(svg, kMargin, y + 16, name, 16, kInk, "700");
    // The caption starts after the estimated width of the name: "Main track" has 10 characters of
    // 9.6 units, which puts the caption at 32 + 96 + 14 = 142.
    Label(svg, kMargin + 16 * kGlyphWidth * std::char_traits<char>::length(name) + 14, y + 16,
          caption, 12, kMuted);
    svg.Empty("line", {{"x1", Number(kMargin)},
                       {"y1", Number(y + 26)},
                       {"x2", Number(kRight)},
                       {"y2", Number(y + 26)},
                       {"stroke", kRule}});
    // The rule lies at y + 26, so the section's content begins 16 units below it.
    return y + 42;
}

// ---- main track ---------------------------------------------------------

// A template clip of a photo card, or a run of default template clips
// shown as one.
struct Chip {
    // Points into the scene's templates. The clips of a run stand next to each other there, which
    // is why clip + clips is the end of the run; the chip is good only while the scene lives.
    const TemplateClip* clip;  // the first of the run
    std::size_t clips = 1;
    std::size_t images = 0;
    bool isDefault = false;
};

std::vector<Chip> ChipsOf(const PhotoScene& scene) {
    std::vector<Chip> chips;
    for (const TemplateClip& clip : scene.templates) {
        const bool isDefault = IsDefaultTemplate(clip);
        // Joins a default clip only to a default chip directly before it, which keeps playing
        // order. The series default, default, other, default gives three chips, of 2, 1 and 1
        // clips.
        if (isDefault && !chips.empty() && chips.back().isDefault) {
            ++chips.back().clips;
            chips.back().images += ImageCount(clip);
        } else {
            // The loop runs by reference, so this is the address of the project's own clip and not
            // of a loop variable.
            chips.push_back({&clip, 1, ImageCount(clip), isDefault});
        }
    }
    return chips;
}

double CardWidth(const Scene& scene) {
    return std::holds_alternative<VideoScene>(scene) ? kVideoCardWidth : kPhotoCardWidth;
}

// Has to allow for the same chips that DrawPhotoCard draws, so both count them with ChipsOf. A
// scene without templates still takes one row, for the words "empty scene". Three chips give 50 +
// 3 * 30 + 6 = 146.
double CardHeight(const Scene& scene) {
    const auto* photo = std::get_if<PhotoScene>(&scene);
    if (!photo) return kVideoCardHeight;
    const std::size_t rows = std::max<std::size_t>(ChipsOf(*photo).size(), 1);
    return kPhotoCardTop + rows * (kChipHeight + kChipGap) + 6;
}

// "0 – 4.5 s": where a scene plays in the slideshow.
std::string PlayTime(const TimedScene& timed) {
    return Number(timed.start) + " \xE2\x80\x93 " + Number(timed.end) + " s";
}

// The classes and number of a scene's group, with where it plays.
Attributes SceneAttributes(const char* classes, bool missing, std::size_t number,
                           const TimedScene& timed) {
    return {{"class", Classes(classes, missing)},
            {"data-index", std::to_string(number)},
            {"data-start", Number(timed.start)},
            {"data-end", Number(timed.end)}};
}

void DrawVideoCard(SvgWriter& svg, FileCheck& files, const VideoScene& scene,
                   const TimedScene& timed, std::size_t number, double x, double y) {
    const bool missing = files.Missing(scene.clip.path);
    // A video scene needs at least one piece in the timeline here, as front() of an empty list is
    // undefined.
    const bool known = timed.pieces.front().lengthKnown;
    svg.Open("g", SceneAttributes("scene video", missing, number, timed));
    svg.Title("Scene " + std::to_string(number) + ": video " + files.Named(scene.clip.path) + ", " +
              FileSpan(scene.clip) + ", plays " + PlayTime(timed) +
              (known ? ""
                     : " (the file's length is not known: drawn " + Number(kUnknownLengthSeconds) +
                           " s long)"));
    Box(svg, x, y, kVideoCardWidth, kVideoCardHeight, 8, kVideoColours.fill, kVideoColours.stroke);
    // The "?" after the time stands for an end that is only assumed; the tooltip above says why.
    Label(svg, x + 12, y + 20,
          std::to_string(number) + "  VIDEO \xC2\xB7 " + PlayTime(timed) + (known ? "" : "?"), 10.5,
          kVideoColours.ink, "700");
    Label(svg, x + 12, y + 44, Fitted(BaseName(scene.clip.path), kVideoCardWidth - 24, 13), 13,
          kInk, "600");
    Label(svg, x + 12, y + 63, FileSpan(scene.clip), 11.5, kVideoColours.ink);
    MarkIfMissing(svg, files, missing, x + kVideoCardWidth - 14, y + 14);
    svg.Close();
}

void ImageDots(SvgWriter& svg, std::size_t images, double right, double y, const char* colour) {
    // Draws leftwards from right. Nine images give dots 6 and shown 5, with the label "+4" for the
    // rest: the label takes the place of the sixth dot, hence the + 1 in its count.
    const std::size_t dots = std::min(images, kMostDots);
    double x = right;
    if (images > kMostDots) {
        Label(svg, right, y + 4, "+" + std::to_string(images - kMostDots + 1), 11, colour, "700",
              "end");
        // Makes room for the count. DrawTemplateChip reserves the same 24 units when it shortens
        // the name, so the two numbers have to change together.
        x -= 24;
    }
    const std::size_t shown = images > kMostDots ? dots - 1 : dots;
    for (std::size_t i = 0; i < shown; ++i)
        svg.Empty(
            "circle",
            {{"cx", Number(x - 4 - i * 10.0)}, {"cy", Number(y)}, {"r", "3.6"}, {"fill", colour}});
}

// The files of the chip's template clips, a line each after the first:
// settings (where they differ from the clip before), then the images by slot.
std::string ChipFiles(const Chip& chip, const FileCheck& files) {
    std::string lines;
    // The settings path of the clip before, or null for the first clip. A run of clips that share
    // their settings names the file once, and a change names the new one.
    const std::string* settings = nullptr;
    for (const TemplateClip* clip = chip.clip; clip != chip.clip + chip.clips; ++clip) {
        if (!settings || *settings != clip->settingsPath)
            lines += "\nsettings " + files.Named(clip->settingsPath);
        settings = &clip->settingsPath;
        for (const auto& [slot, images] : clip->slots)
            for (const std::string& image : images)
                lines += "\nslot " + SlotNumber(slot) + ": " + files.Named(image);
    }
    return lines;
}

bool ChipMissesFiles(const Chip& chip, const FileCheck& files) {
    // Stops at the first missing file, which is enough for one mark on the chip; the tooltip from
    // ChipFiles tells which files they are.
    for (const TemplateClip* clip = chip.clip; clip != chip.clip + chip.clips; ++clip) {
        if (files.Missing(clip->templatePath) || files.Missing(clip->settingsPath)) return true;
        for (const auto& slot : clip->slots)
            for (const std::string& image : slot.second)
                if (files.Missing(image)) return true;
    }
    return false;
}

void DrawTemplateChip(SvgWriter& svg, FileCheck& files, const Chip& chip, double x, double y,
                      double width) {
    const TemplateClip& clip = *chip.clip;
    const bool missing = ChipMissesFiles(chip, files);
    svg.Open("g", {{"class", Classes(chip.isDefault ? "template default" : "template", missing)},
                   {"data-clips", std::to_string(chip.clips)},
                   {"data-images", std::to_string(chip.images)}});
    std::string slots;
    // Collected from the first clip of the run only, which is enough because the list is used just
    // for a chip of a single clip.
    for (const auto& slot : clip.slots)
        slots += (slots.empty() ? "" : ", ") + SlotNumber(slot.first);
    const std::string templateName = files.Named(clip.templatePath);
    if (chip.clips == 1)
        svg.Title("Template " + templateName + ": " + Counted(chip.images, "image", "images") +
                  (slots.empty() ? "" : " (slots " + slots + ")") + ChipFiles(chip, files));
    else
        svg.Title(std::to_string(chip.clips) + " default template clips " + templateName + ": " +
                  Counted(chip.images, "image", "images") + ChipFiles(chip, files));
    Box(svg, x, y, width, kChipHeight, 5, chip.isDefault ? "#ffffff" : "#fffbeb",
        kPhotoColours.stroke, chip.isDefault ? "4 3" : nullptr);
    // The room ImageDots will take. Nine images need 6 * 10 + 24 = 84 units, which leaves 224 - 26
    // - 84 = 114 for the name in a photo card, 16 characters at size 11.5.
    const double dotsWidth =
        std::min(chip.images, kMostDots) * 10.0 + (chip.images > kMostDots ? 24 : 0);
    std::string name = BaseName(clip.templatePath);
    if (chip.clips > 1) name = std::to_string(chip.clips) + " \xC3\x97 " + name;
    Label(svg, x + 9, y + 16, Fitted(name, width - 26 - dotsWidth, 11.5), 11.5, kInk,
          chip.isDefault ? "400" : "600");
    ImageDots(svg, chip.images, x + width - 8, y + kChipHeight / 2, kPhotoColours.stroke);
    MarkIfMissing(svg, files, missing, x, y + kChipHeight / 2);
    svg.Close();
}

void DrawPhotoCard(SvgWriter& svg, FileCheck& files, const PhotoScene& scene,
                   const TimedScene& timed, std::size_t number, double x, double y) {
    std::size_t images = 0;
    for (const TemplateClip& clip : scene.templates) images += ImageCount(clip);
    // CardHeight takes the variant, so the scene is copied into one to ask for its height. The
    // chips below are made from scene itself and do not point into this copy.
    const Scene asScene = scene;
    // The card is never classed as missing: its files belong to the template clips, so the class
    // and the mark go on their chips.
    svg.Open("g", SceneAttributes("scene photo", false, number, timed));
    svg.Title("Scene " + std::to_string(number) + ": photo, " +
              Counted(scene.templates.size(), "template clip", "template clips") + ", " +
              Counted(images, "image", "images") + ", plays " + PlayTime(timed));
    Box(svg, x, y, kPhotoCardWidth, CardHeight(asScene), 8, kPhotoColours.fill,
        kPhotoColours.stroke);
    Label(svg, x + 12, y + 20, std::to_string(number) + "  PHOTO \xC2\xB7 " + PlayTime(timed), 10.5,
          kPhotoColours.ink, "700");
    Label(svg, x + 12, y + 38,
          Counted(scene.templates.size(), "template clip", "template clips") + " \xC2\xB7 " +
              Counted(images, "image", "images"),
          11.5, kPhotoColours.ink);
    double chipY = y + kPhotoCardTop;
    if (scene.templates.empty()) Label(svg, x + 12, chipY + 16, "empty scene", 11.5, kMuted);
    for (const Chip& chip : ChipsOf(scene)) {
        DrawTemplateChip(svg, files, chip, x + 10, chipY, kPhotoCardWidth - 20);
        chipY += kChipHeight + kChipGap;
    }
    svg.Close();
}

void Chevron(SvgWriter& svg, double x, double y) {
    svg.Empty("path", {{"d", "M" + Number(x - 3) + " " + Number(y - 6) + " L" + Number(x + 4) +
                                 " " + Number(y) + " L" + Number(x - 3) + " " + Number(y + 6)},
                       {"fill", "none"},
                       {"stroke", "#94a3b8"},
                       {"stroke-width", "2"},
                       {"stroke-linecap", "round"},
                       {"stroke-linejoin", "round"}});
}

// What a picture leaves out: a dashed panel at y saying what and how to
// draw it. Returns the panel's bottom.
double LeftOutPanel(SvgWriter& svg, const Attributes& attributes, const std::string& what,
                    const std::string& how, double y) {
    svg.Open("g", attributes);
    Box(svg, kMargin, y, kRight - kMargin, 54, 8, kPanel, kMuted, "4 3");
    Label(svg, kMargin + 16, y + 22, Fitted(what, kRight - kMargin - 32, 12.5), 12.5, kInk, "700");
    Label(svg, kMargin + 16, y + 41, Fitted(how, kRight - kMargin - 32, 12), 12, kMuted);
    svg.Close();
    return y + 54;
}

// The scenes drawn, numbered from 0: begin up to but not including end.
struct SceneSpan {
    // With end not included, begin equal to end means that nothing is drawn, as for a range past
    // the last scene.
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t Count() const { return end - begin; }
};

SceneSpan ScenesDrawn(std::size_t count, const std::optional<SceneRange>& range) {
    if (!range) return {0, std::min(count, kMostScenesDrawn)};
    // Raised to 1 before the subtraction, which would wrap around for an unsigned 0, and then held
    // to count. Of ten scenes, 3-5 gives {2, 5} and 12-15 gives {10, 10}, an empty span.
    const std::size_t begin = std::min(std::max<std::size_t>(range->first, 1) - 1, count);
    // begin is at most count by now, as std::clamp needs its lower bound not to be above the upper
    // one.
    return {begin, std::clamp(range->last, begin, count)};
}

// "7", "201–400": scenes numbered from 1.
std::string SceneNumbers(std::size_t first, std::size_t last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "\xE2\x80\x93" + std::to_string(last);
}

std::string MainTrackCaption(std::size_t count, const SceneSpan& drawn) {
    if (count == 0) return "no scenes";
    // Comes before the test for nothing drawn, so a full picture is never described as a part.
    if (drawn.Count() == count) return Counted(count, "scene", "scenes") + " in playing order";
    if (drawn.Count() == 0) return "none of the " + Counted(count, "scene", "scenes") + " drawn";
    return "scenes " + SceneNumbers(drawn.begin + 1, drawn.end) + " of " + std::to_string(count) +
           " in playing order";
}

// The scenes before and after those drawn, and the option that draws the
// next ones (or, at the end, those before).
double DrawScenesLeftOut(SvgWriter& svg, std::size_t count, const SceneSpan& drawn, double y) {
    // DrawMainTrack calls this only when some scene is left out, so there is at least one part and
    // front() below is valid. With scenes 11 to 20 of 25 drawn, the parts are 1–10 and 21–25,
    // together 15 scenes.
    std::vector<std::string> parts;
    if (drawn.begin > 0) parts.push_back(SceneNumbers(1, drawn.begin));
    if (drawn.end < count) parts.push_back(SceneNumbers(drawn.end + 1, count));
    const std::size_t leftOut = count - drawn.Count();
    std::string what = std::to_string(leftOut) + " of " + Counted(count, "scene", "scenes") +
                       " not drawn: " + parts.front();
    if (parts.size() == 2) what += " and " + parts.back();
    std::string how;
    // As long as scenes remain after those drawn, the advice leads forward. It asks for no more
    // than kMostScenesDrawn at once and stops at the last scene.
    if (drawn.end < count) {
        const std::size_t last = std::min(count, drawn.end + kMostScenesDrawn);
        how = "ztpj draw --scenes " + std::to_string(drawn.end + 1) + "-" + std::to_string(last) +
              " draws the next " + std::to_string(last - drawn.end);
    } else {
        // Numbered from 0, and subtracted only when the result stays above 0, since the numbers
        // are unsigned.
        const std::size_t first =
            drawn.begin > kMostScenesDrawn ? drawn.begin - kMostScenesDrawn : 0;
        how = "ztpj draw --scenes " + std::to_string(first + 1) + "-" +
              std::to_string(drawn.begin) + " draws the " + std::to_string(drawn.begin - first) +
              " before";
    }
    how += "; --scenes A-B draws scenes A to B";
    return LeftOutPanel(svg, {{"class", "left-out"}, {"data-scenes", std::to_string(leftOut)}},
                        what, how, y);
}

double DrawMainTrack(SvgWriter& svg, FileCheck& files, const Project& project,
                     const Timeline& timeline, const SceneSpan& drawn, double y) {
    const std::size_t count = project.scenes.size();
    y = SectionHeading(svg, y, "Main track", MainTrackCaption(count, drawn));
    svg.Open("g", {{"class", "main-track"},
                   {"data-scenes", std::to_string(count)},
                   {"data-drawn", std::to_string(drawn.Count())}});
    double x = kMargin;
    double rowHeight = 0;
    for (std::size_t index = drawn.begin; index < drawn.end; ++index) {
        const Scene& scene = project.scenes[index];
        const double width = CardWidth(scene);
        // The first card of a row is placed without looking at its width; the test on x keeps a
        // row from being left empty.
        if (x > kMargin && x + width > kRight) {
            x = kMargin;
            y += rowHeight + kCardRowGap;
            rowHeight = 0;
        } else if (x > kMargin) {
            // Drawn only between cards of one row. x has the gap added already, so the middle of
            // the gap lies half a gap back.
            Chevron(svg, x - kCardGap / 2, y + 16);
        }
        // The scene's number in the whole project, so it matches what --scenes expects even when
        // only a part is drawn.
        const std::size_t number = index + 1;
        if (const auto* video = std::get_if<VideoScene>(&scene))
            DrawVideoCard(svg, files, *video, timeline.scenes[index], number, x, y);
        else
            DrawPhotoCard(svg, files, std::get<PhotoScene>(scene), timeline.scenes[index], number,
                          x, y);
        // The tallest card of the row decides where the next row, or whatever follows the track,
        // begins.
        rowHeight = std::max(rowHeight, CardHeight(scene));
        x += width + kCardGap;
    }
    if (project.scenes.empty()) {
        Box(svg, kMargin, y, kRight - kMargin, 44, 8, kPanel, kRule, "4 3");
        Label(svg, kMargin + 16, y + 27, "The main track holds no scenes.", 12, kMuted);
        rowHeight = 44;
    }
    svg.Close();
    if (drawn.Count() == count) return y + rowHeight + 36;
    // rowHeight is still 0 when the range held no scene; the panel then takes the place of the
    // cards, without a gap above it.
    const double panelTop = rowHeight > 0 ? y + rowHeight + kCardRowGap : y;
    return DrawScenesLeftOut(svg, count, drawn, panelTop) + 36;
}

// ---- tracks -------------------------------------------------------------

// A clip on the time axis.
struct PlacedClip {
    // Points to the project's clip; start and end are in seconds of the track and are turned into
    // positions only by TimeAxis::X.
    const TrackClip* clip;
    double start;
    double end;
    bool openEnd;  // no end in the file: drawn openEndLength long
    int row = 0;   // within its lane, so that clips do not overlap
};

struct TimeAxis {
    // The defaults are the axis used when the clips give nothing to scale by: 0 to 10 with a line
    // at each unit.
    double start = 0;
    double end = 10;
    double step = 1;
    double firstTick = 0;  // the first multiple of step from start on
    double openEndLength = 1;

    // Times outside the axis (only those that are not finite numbers) are
    // drawn at its ends.
    double X(double time) const {
        // A NaN would pass through std::clamp, whose comparisons are all false for it, and end up
        // in the picture. Infinite times need no such step, as the clamp puts them at an end of
        // the plot.
        if (std::isnan(time)) time = start;
        // Needs end above start, which AxisFor checks and ParseTimeRange requires. On an axis from
        // 0 to 10, time 5 lands at 182 + 5 * 974 / 10 = 669.
        const double x = kPlotLeft + (time - start) * (kPlotRight - kPlotLeft) / (end - start);
        return std::clamp(x, kPlotLeft, kPlotRight);
    }

    int TickCount() const { return static_cast<int>(std::lround((end - firstTick) / step)); }
};

// Where a clip starts in the picture: where the timing model places it, or
// for a clip it cannot place (its start is no finite number), at the end
// of the axis that its start points to.
double DrawnStart(const TimedClip& timed) {
    return timed.placed ? timed.stretch.start : timed.clip->startInTrack;
}

// A clip whose length is not known (no end in the file, and no length
// found for the file) is drawn openEndLength long, its edge ragged.
bool HasOpenEnd(const TimedClip& timed) { return !timed.stretch.lengthKnown; }

double DrawnLength(const TimedClip& timed, double openEndLength) {
    return HasOpenEnd(timed) ? openEndLength : timed.stretch.end - timed.stretch.start;
}

// 1, 2 or 5 times a power of ten, giving five to ten ticks over span. It is
// also the length drawn for clips without an end: a tenth to a fifth of the
// span of the clips that have one, a round number.
double TickStep(double span) {
    // span has to be finite and above 0 for the logarithm. A span of 37 gives raw 3.7 and power 1,
    // so the step is 5; a span of 70 gives raw 7, above all three multiples, and falls through to
    // 10.
    const double raw = span / 10;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= raw) return multiple * power;
    return 10 * power;
}

// The span of finite times seen.
struct Span {
    // Both ends start at 0 and only move outwards, so the axis takes in the start of the track:
    // clips from 40 to 60 give the span 0 to 60.
    double first = 0;
    double last = 0;

    void Add(double time) {
        // One infinite time would stretch the axis beyond use, so such times have no say in it.
        if (!std::isfinite(time)) return;
        first = std::min(first, time);
        last = std::max(last, time);
    }
};

// A sound axis stays well below this: TickStep gives about ten steps at most, and rounding the
// ends outwards adds less than two.
constexpr int kMostTicks = 20;

// The axis that holds the clips drawn, from a multiple of its step to another.
TimeAxis AxisFor(const std::vector<Lane>& lanes) {
    // Works in two passes, since the length drawn for open clips depends on the span of the
    // others. If those end at 37, open clips are drawn 5 long; one that starts at 36 then
    // stretches the span to 41, and the axis becomes 0 to 45 in steps of 5.
    Span span;
    for (const Lane& lane : lanes)
        for (const TrackClip* clip : lane.drawn) {
            const TimedClip& timed = lane.TimeOf(clip);
            span.Add(DrawnStart(timed));
            if (!HasOpenEnd(timed)) span.Add(DrawnStart(timed) + DrawnLength(timed, 0));
        }
    TimeAxis axis;
    const double known = span.last - span.first;
    // Without a clip of known extent a span of 10 is assumed, which makes open clips 1 long.
    axis.openEndLength = TickStep(std::isfinite(known) && known > 0 ? known : 10);
    for (const Lane& lane : lanes)
        for (const TrackClip* clip : lane.drawn)
            if (HasOpenEnd(lane.TimeOf(clip)))
                span.Add(DrawnStart(lane.TimeOf(clip)) + axis.openEndLength);
    const double whole = span.last - span.first;
    // Reached without clips to draw, or with a difference too large for a double. TickStep could
    // not work with either, so the default ends and step stay.
    if (!std::isfinite(whole) || whole <= 0) return axis;
    axis.step = TickStep(whole);
    // Both ends are rounded outwards to a multiple of the step, so that no clip is cut and the
    // first and last lines fall on round numbers.
    axis.start = std::floor(span.first / axis.step) * axis.step;
    axis.end = std::ceil(span.last / axis.step) * axis.step;
    axis.firstTick = axis.start;
    // Times so large that the step is lost in their precision get the default axis.
    if (!(axis.end > axis.start) || axis.TickCount() > kMostTicks) return TimeAxis{};
    return axis;
}

// The axis of a range given: exactly its stretch of time, clips without an
// end drawn a step long.
TimeAxis AxisOver(const TimeRange& range) {
    TimeAxis axis;
    axis.start = range.start;
    axis.end = range.end;
    axis.step = TickStep(range.end - range.start);
    // The ends stay as given, so the first line may lie inside the range: 12 to 40 has step 5 and
    // its first line at 15.
    axis.firstTick = std::ceil(range.start / axis.step) * axis.step;
    axis.openEndLength = axis.step;
    return axis;
}

// Each lane's clips that reach into the range.
void DrawClipsOver(std::vector<Lane>& lanes, const TimeAxis& axis) {
    for (Lane& lane : lanes)
        for (const TrackClip& clip : lane.clips) {
            const TimedClip& timed = lane.TimeOf(&clip);
            const double start = DrawnStart(timed);
            // Both limits count as inside, so a clip that merely touches the range is drawn. A
            // start that is NaN fails both comparisons and is left out.
            if (start <= axis.end && start + DrawnLength(timed, axis.openEndLength) >= axis.start)
                lane.drawn.push_back(&clip);
        }
}

// Every clip of every lane, or, beyond kMostClipsDrawn, that many of them
// that start first (times that are no number last).
void DrawFirstClips(std::vector<Lane>& lanes) {
    std::vector<const TrackClip*> all;
    for (const Lane& lane : lanes)
        for (const TrackClip& clip : lane.clips) all.push_back(&clip);
    if (all.size() > kMostClipsDrawn) {
        // NaN has no place in an order, and std::stable_sort requires a consistent one; as
        // infinity, such starts go to the end and are the first to be dropped.
        const auto startOf = [](const TrackClip* clip) {
            return std::isnan(clip->startInTrack) ? std::numeric_limits<double>::infinity()
                                                  : clip->startInTrack;
        };
        // Stable, so among clips with the same start those of earlier lanes, and earlier in their
        // track, are kept when the list is cut.
        std::stable_sort(all.begin(), all.end(), [&](const TrackClip* a, const TrackClip* b) {
            return startOf(a) < startOf(b);
        });
        all.resize(kMostClipsDrawn);
    }
    // The sorted list serves only to choose. Going through the lanes again with this set fills
    // drawn in the track's order, whatever order the sort left.
    const std::unordered_set<const TrackClip*> chosen(all.begin(), all.end());
    for (Lane& lane : lanes)
        for (const TrackClip& clip : lane.clips)
            if (chosen.count(&clip)) lane.drawn.push_back(&clip);
}

// Chooses the clips drawn and returns the axis they are drawn on.
TimeAxis ChooseClips(std::vector<Lane>& lanes, const std::optional<TimeRange>& range) {
    // The two ways run in opposite order: a range fixes the axis, which then selects the clips,
    // while without one the clips are chosen first and the axis is fitted to them.
    if (range) {
        const TimeAxis axis = AxisOver(*range);
        DrawClipsOver(lanes, axis);
        return axis;
    }
    DrawFirstClips(lanes);
    return AxisFor(lanes);
}

// The clips of a lane in rows: each goes to the first row it does not overlap.
std::vector<PlacedClip> PlaceClips(const Lane& lane, const TimeAxis& axis, int& rows) {
    std::vector<PlacedClip> placed;
    for (const TrackClip* clip : lane.drawn) {
        const TimedClip& timed = lane.TimeOf(clip);
        const double start = DrawnStart(timed);
        placed.push_back(
            {clip, start, start + DrawnLength(timed, axis.openEndLength), HasOpenEnd(timed)});
    }
    // Pointers into placed, taken only now that it has stopped growing, because push_back may move
    // its elements. Only this list is sorted, so the clips are returned in the track's order.
    std::vector<const PlacedClip*> order;
    for (const PlacedClip& clip : placed) order.push_back(&clip);
    std::stable_sort(order.begin(), order.end(),
                     [](const PlacedClip* a, const PlacedClip* b) { return a->start < b->start; });
    std::vector<double> rowEnds;  // in pixels, so that thin clips keep apart too
    for (const PlacedClip* clip : order) {
        const double left = axis.X(clip->start);
        // The same widening as in DrawClip, so that the room kept here is the room the clip takes
        // up.
        const double right = std::max(axis.X(clip->end), left + kThinnestClip);
        std::size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] > left + 0.5) ++row;
        if (row == rowEnds.size()) rowEnds.push_back(0);
        // Stores the end 2 units further on, while the search above tolerates 0.5. After a clip
        // that ends at 300, its row takes a start from 301.5 on; a clip that starts right at 300
        // goes to another row.
        rowEnds[row] = right + 2;
        // order holds pointers to const, but the elements of placed are not const themselves, so
        // writing the row through them is allowed.
        const_cast<PlacedClip*>(clip)->row = static_cast<int>(row);
    }
    // A lane without clips still counts as one row, which gives its name and count room.
    rows = std::max<int>(1, static_cast<int>(rowEnds.size()));
    return placed;
}

double LaneHeight(int rows) {
    // The last row needs no gap below it, so one gap of 6 is taken off. One row gives 16 + 42 - 6
    // = 52, just the minimum, and three rows give 136.
    return std::max(kLaneMinimum, 2 * kLanePadding + rows * kRowPitch - (kRowPitch - kClipHeight));
}

void HatchPattern(SvgWriter& svg, const std::string& id, const Palette& colours) {
    // DrawClip and OpenEndGlyph refer to the pattern as "url(#...)", so id has to be the very name
    // they use, "hatch-" followed by the lane's key or by "legend".
    svg.Open("pattern", {{"id", id},
                         {"width", "7"},
                         {"height", "7"},
                         {"patternUnits", "userSpaceOnUse"},
                         {"patternTransform", "rotate(45)"}});
    svg.Empty("rect", {{"width", "7"}, {"height", "7"}, {"fill", colours.fill}});
    svg.Empty("line", {{"x1", "0"},
                       {"y1", "0"},
                       {"x2", "0"},
                       {"y2", "7"},
                       {"stroke", colours.stroke},
                       {"stroke-width", "2.4"},
                       {"stroke-opacity", "0.22"}});
    svg.Close();
}

// A clip shape whose right edge is ragged: the clip goes on past it.
std::string RaggedShape(double left, double top, double right, double height) {
    const int teeth = 4;
    const double tooth = height / (2 * teeth);
    // Narrow shapes get shallower teeth: none up to a width of 4, the full 6 from a width of 10
    // on. Otherwise the teeth would reach back past the rounded left corners.
    const double depth = std::min(6.0, std::max(0.0, right - left - 4));
    std::string d = "M" + Number(left + 4) + " " + Number(top) + " H" + Number(right - depth);
    // Goes down the right edge in eight strokes, odd ones out to right and even ones back in. For
    // a height of 36 each stroke drops 4.5, and the last ends at the bottom, back in, where the
    // lower edge begins.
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
        // Widened before the subtraction, since the difference of two far apart edges may not fit
        // in an int.
        detail += " \xC2\xB7 " + std::to_string(static_cast<int64_t>(r.right) - r.left) +
                  "\xC3\x97" + std::to_string(static_cast<int64_t>(r.bottom) - r.top) + " at " +
                  std::to_string(r.left) + "," + std::to_string(r.top);
    }
    return detail;
}

void DrawClip(SvgWriter& svg, FileCheck& files, const Lane& lane, const PlacedClip& placed,
              const TimeAxis& axis, double laneTop) {
    const TrackClip& clip = *placed.clip;
    const double left = axis.X(placed.start);
    const double right = std::max(axis.X(placed.end), left + kThinnestClip);
    // The third row of a lane whose top is 100 begins at 100 + 8 + 2 * 42 = 192.
    const double top = laneTop + kLanePadding + placed.row * kRowPitch;
    const bool missing = files.Missing(clip.clip.path);
    svg.Open("g", {{"class", Classes(placed.openEnd ? "clip open-end" : "clip", missing)},
                   {"data-start", Number(placed.start)},
                   {"data-end", Number(placed.end)}});
    // Tells the start as the project holds it, while data-start above has the time the clip is
    // drawn at; the two can differ.
    svg.Title(files.Named(clip.clip.path) + "\n" + ClipDetail(clip) + ", at " +
              Number(clip.startInTrack) + " in the track" +
              (placed.openEnd ? " (no end in the file)" : ""));
    if (placed.openEnd)
        svg.Empty("path", {{"d", RaggedShape(left, top, right, kClipHeight)},
                           {"fill", std::string("url(#hatch-") + lane.key + ")"},
                           {"stroke", lane.colours.stroke},
                           {"stroke-width", "1.5"},
                           {"stroke-linejoin", "round"}});
    else
        Box(svg, left, top, right - left, kClipHeight, 4, lane.colours.fill, lane.colours.stroke);
    const double textWidth = right - left - 14;
    // Room for fewer than three characters gets no text at all, as it would say nothing. At size
    // 11.5 three characters need 20.7 units, so a clip has to be about 35 wide to carry its name;
    // the tooltip is there in either case.
    if (FittingCharacters(textWidth, 11.5) >= 3) {
        Label(svg, left + 7, top + 15, Fitted(BaseName(clip.clip.path), textWidth, 11.5), 11.5,
              kInk, "600");
        // The placement goes first when the detail does not fit.
        const std::string detail = ClipDetail(clip);
        // Compares characters and not bytes, because the detail holds signs that take two or three
        // bytes in UTF-8.
        const bool fits = CharacterCount(detail) <= FittingCharacters(textWidth, 10);
        Label(svg, left + 7, top + 29, Fitted(fits ? detail : FileSpan(clip.clip), textWidth, 10),
              10, lane.colours.ink);
    }
    MarkIfMissing(svg, files, missing, right - 2, top + 2);
    svg.Close();
}

void DrawAxis(SvgWriter& svg, const TimeAxis& axis, double y, double lanesBottom) {
    svg.Open("g", {{"class", "axis"}});
    for (int i = 0; i <= axis.TickCount(); ++i) {
        // Multiplied anew for each line and not added up step by step, so that rounding errors do
        // not grow along the axis.
        const double t = axis.firstTick + i * axis.step;
        const double x = axis.X(t);
        svg.Empty("line", {{"x1", Number(x)},
                           {"y1", Number(y + 6)},
                           {"x2", Number(x)},
                           {"y2", Number(lanesBottom)},
                           {"stroke", kRule}});
        // A line meant for 0 can miss it slightly, as -0.3 + 3 * 0.1 does in doubles; anything
        // within a thousandth of a step is labelled 0.
        Label(svg, x, y, Number(std::abs(t) < axis.step / 1000 ? 0 : t), 11, kMuted, "400",
              "middle");
    }
    Label(svg, kMargin, y, "time in track", 11, kMuted, "700");
    svg.Close();
}

// "3 clips", or "12 of 25000 clips" when some are not drawn.
std::string LaneCount(const Lane& lane) {
    const std::string all = Counted(lane.clips.size(), "clip", "clips");
    return lane.drawn.size() == lane.clips.size()
               ? all
               : std::to_string(lane.drawn.size()) + " of " + all;
}

// How many track clips are not drawn, and the option that draws the next
// stretch of time, as long as the one drawn.
double DrawClipsLeftOut(SvgWriter& svg, std::size_t leftOut, std::size_t count,
                        const TimeAxis& axis, double y) {
    const double length = axis.end - axis.start;
    const std::string what = std::to_string(leftOut) + " of " +
                             Counted(count, "track clip", "track clips") +
                             " not drawn: the picture shows " + Number(axis.start) + " to " +
                             Number(axis.end) + " in the track";
    // The stretch advised begins where this one ends and has its length: after 0 to 60 it is
    // 60-120.
    const std::string how = "ztpj draw --time " + Number(axis.end) + "-" +
                            Number(axis.end + length) +
                            " draws the next stretch; --time T1-T2 draws the clips from T1 to T2";
    return LeftOutPanel(svg, {{"class", "left-out"}, {"data-clips", std::to_string(leftOut)}}, what,
                        how, y);
}

double DrawTracks(SvgWriter& svg, FileCheck& files, const std::vector<Lane>& lanes,
                  const TimeAxis& axis, double y) {
    y = SectionHeading(svg, y, "Tracks",
                       "clips placed by their start in the track, as long as their stretch of "
                       "the file");
    const double axisY = y + 4;
    // The rows of the lanes are settled before anything is drawn, since the axis lines run down to
    // the bottom of the last lane. tops has one entry more than there are lanes, so tops[i + 1] is
    // the bottom of lane i.
    std::vector<std::vector<PlacedClip>> placed;
    std::vector<double> tops{axisY + 12};  // of each lane, and the bottom of the last
    for (const Lane& lane : lanes) {
        int rows = 1;
        placed.push_back(PlaceClips(lane, axis, rows));
        tops.push_back(tops.back() + LaneHeight(rows));
    }
    svg.Open("g", {{"class", "tracks"}});
    // Later shapes cover earlier ones in SVG, so the order is the lanes' backgrounds, then the
    // axis lines, then the clips.
    for (std::size_t i = 0; i < lanes.size(); ++i)
        Box(svg, kMargin, tops[i], kRight - kMargin, tops[i + 1] - tops[i], 0,
            i % 2 ? "#ffffff" : kPanel, nullptr);
    DrawAxis(svg, axis, axisY, tops.back());
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const Lane& lane = lanes[i];
        svg.Open("g", {{"class", "lane"},
                       {"data-track", lane.key},
                       {"data-clips", std::to_string(lane.clips.size())},
                       {"data-drawn", std::to_string(lane.drawn.size())}});
        Box(svg, kMargin, tops[i], 4, tops[i + 1] - tops[i], 0, lane.colours.stroke, nullptr);
        Label(svg, kMargin + 14, tops[i] + 23, lane.name, 13, kInk, "700");
        Label(svg, kMargin + 14, tops[i] + 40, Fitted(LaneCount(lane), kLabelColumn - 18, 11), 11,
              kMuted);
        for (const PlacedClip& clip : placed[i]) DrawClip(svg, files, lane, clip, axis, tops[i]);
        svg.Close();
        svg.Empty("line", {{"x1", Number(kMargin)},
                           {"y1", Number(tops[i + 1])},
                           {"x2", Number(kRight)},
                           {"y2", Number(tops[i + 1])},
                           {"stroke", kRule}});
    }
    svg.Close();
    std::size_t count = 0;
    std::size_t drawn = 0;
    for (const Lane& lane : lanes) {
        count += lane.clips.size();
        drawn += lane.drawn.size();
    }
    // Compares the totals of all lanes, so the panel appears as soon as a single clip is left out
    // of any of them.
    if (drawn == count) return tops.back() + 30;
    return DrawClipsLeftOut(svg, count - drawn, count, axis, tops.back() + 20) + 30;
}

// ---- legend -------------------------------------------------------------

struct LegendItem {
    // Draws the sample with its top left corner at x, y; LegendRow counts on a box 30 wide and 18
    // high.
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
    svg.Empty("path", {{"d", RaggedShape(x, y, x + 30, 18)},
                       {"fill", "url(#hatch-legend)"},
                       {"stroke", kNeutralColours.stroke},
                       {"stroke-width", "1.5"},
                       {"stroke-linejoin", "round"}});
}

// One row of the legend, headed by what it explains.
double LegendRow(SvgWriter& svg, double y, const char* heading,
                 const std::vector<LegendItem>& items) {
    const double left = kMargin + 96;
    Label(svg, kMargin, y + 13, heading, 9.5, kMuted, "700");
    double x = left;
    for (const LegendItem& item : items) {
        // 38 for the sample and its gap, the estimated text, and 28 before the next item. A text
        // of 30 characters takes 38 + 198 + 28 = 264.
        const double width = 38 + CharacterCount(item.text) * 11 * kGlyphWidth + 28;
        // The first item of a line stays where it is even if it is too wide, so no line is left
        // empty.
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

void MissingGlyph(SvgWriter& svg, double x, double y) {
    Box(svg, x, y, 30, 18, 4, kNeutralColours.fill, kNeutralColours.stroke);
    // Drawn directly and not through MarkIfMissing, as a sample in the legend stands for no file
    // of the project.
    MissingMark(svg, x + 28, y + 2);
}

double DrawLegend(SvgWriter& svg, const FileCheck& files, const TimeAxis& axis, double y) {
    svg.Open("g", {{"class", "legend"}});
    // Marked tells only about marks already drawn, so the legend has to come after the cards and
    // the clips.
    if (files.Marked())
        y = LegendRow(svg, y, "FILES",
                      {{MissingGlyph,
                        "missing file: not found where the project says (its "
                        "tooltip names it; ztpj check lists them all)"}});
    y = LegendRow(svg, y, "MAIN TRACK",
                  {{VideoGlyph, "video scene: a stretch of one file"},
                   {TemplateGlyph, "template clip, a dot per image"},
                   {DefaultTemplateGlyph, "default template clip: an image beyond the slots"}});
    y = LegendRow(
        svg, y, "TIMES",
        {{ClipGlyph, "each image plays " + Number(kImageSeconds) +
                         " s, a template clip without images " + Number(kEmptyTemplateSeconds) +
                         " s; the template animations are not played"}});
    y = LegendRow(svg, y, "TRACKS",
                  {{ClipGlyph, "clip: as long as its stretch of the file"},
                   {OpenEndGlyph, "no end in the file, length not found: drawn " +
                                      Number(axis.openEndLength) + " long, edge ragged"}});
    svg.Close();
    // y is 26 below the top of the last line and a sample is 18 high, so y - 8 is the bottom of
    // the samples, and the picture's margin follows.
    return y - 8 + kMargin;
}

}  // namespace

std::string DrawTimelineSvg(const Project& project, const std::string& title,
                            const DrawOptions& options) {
    // The lanes keep pointers into the timeline's clips, so it has to stay in place until the
    // picture is finished.
    const Timeline timeline = TimeProject(project, options.probe);
    // The tracks' colours, taken in turn.
    const Palette colours[] = {{"#7c3aed", "#ede9fe", "#5b21b6"},
                               {"#0d9488", "#ccfbf1", "#115e59"},
                               {"#16a34a", "#dcfce7", "#166534"},
                               {"#db2777", "#fce7f3", "#9d174d"}};
    std::vector<Lane> lanes;
    // The timeline keeps the clips of all tracks in one list, read here as standing in the order
    // of kTrackKinds. Tracks of 3, 0 and 2 clips begin at 0, 3 and 3; a different order there
    // would give clips the times of others.
    std::size_t first = 0;  // the timed clip of each lane's first clip
    for (std::size_t row = 0; row < ztdatamanager::kTrackKindCount; ++row) {
        const ztdatamanager::TrackKindInfo& track = ztdatamanager::kTrackKinds[row];
        const std::vector<TrackClip>& clips = project.*track.clips;
        // Taken modulo the number of palettes, so a fifth track would have the colours of the
        // first.
        lanes.push_back({track.projectName, track.title, colours[row % std::size(colours)], clips,
                         timeline.clips.data() + first});
        first += clips.size();
    }
    // Also fills each lane's drawn, which DrawTracks reads, so it has to run before the tracks are
    // laid out.
    const TimeAxis axis = ChooseClips(lanes, options.time);
    FileCheck files(options.isMissing);

    // The height is known once everything is laid out.
    SvgWriter body;
    // Each part takes the y at which it begins and returns the one for the next, so the last value
    // is the height of the whole picture.
    double y = DrawHeader(body, files, project, title);
    y = DrawMainTrack(body, files, project, timeline,
                      ScenesDrawn(project.scenes.size(), options.scenes), y);
    y = DrawTracks(body, files, lanes, axis, y);
    y = DrawLegend(body, files, axis, y);

    SvgWriter svg;
    svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                     {"width", Number(kWidth)},
                     {"height", Number(y)},
                     {"viewBox", "0 0 " + Number(kWidth) + " " + Number(y)},
                     {"font-family", kFont}});
    svg.Title(title + ": timeline");
    svg.Open("defs");
    // Defined for each lane whether or not it has an open clip, so that a reference from a clip
    // cannot lack its pattern.
    for (const Lane& lane : lanes)
        HatchPattern(svg, std::string("hatch-") + lane.key, lane.colours);
    HatchPattern(svg, "hatch-legend", kNeutralColours);
    svg.Close();
    // Comes before the body so that it lies beneath everything else; without it the picture would
    // be transparent.
    svg.Empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#ffffff"}});
    svg.Insert(body.Finish());
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg.Finish();
}

// ---- ranges -------------------------------------------------------------

namespace {

// A number at the start of text, which then goes on past it.
template <typename Value>
bool TakeNumber(std::string_view& text, Value& value) {
    // from_chars takes neither leading blanks nor a plus sign. For a double it takes a minus sign
    // and an exponent with the number, so "1e-3-2" gives 0.001 here and leaves "-2". On failure
    // text stays as it was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool TakeDash(std::string_view& text) {
    if (text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<SceneRange> ParseSceneRange(std::string_view text) {
    SceneRange range;
    if (!TakeNumber(text, range.first)) return std::nullopt;
    // A lone number is a range of one scene: "7" gives 7 to 7 unless a dash and a second number
    // follow.
    range.last = range.first;
    // An empty rest is fine, and otherwise both a dash and a number are needed, which refuses
    // "3-". What is left after them, as in "3-5x", is refused by the next line.
    if (!text.empty() && !(TakeDash(text) && TakeNumber(text, range.last))) return std::nullopt;
    if (!text.empty() || range.first < 1 || range.last < range.first) return std::nullopt;
    return range;
}

std::optional<TimeRange> ParseTimeRange(std::string_view text) {
    TimeRange range;
    // The first number may carry its own minus sign: "-5-3" is read as -5 to 3, because only the
    // dash after a complete number separates the two.
    if (!TakeNumber(text, range.start) || !TakeDash(text) || !TakeNumber(text, range.end) ||
        !text.empty())
        return std::nullopt;
    // from_chars reads "inf" and "nan" as numbers, and testing the difference catches them in
    // either place, as well as finite ends too far apart for a double. Equal ends are refused too,
    // since TimeAxis::X divides by the length.
    if (!std::isfinite(range.end - range.start) || !(range.start < range.end)) return std::nullopt;
    return range;
}

}  // namespace ztpj
