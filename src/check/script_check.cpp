#include "check/script_check.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <variant>
#include <tinyxml.h>
#include <vector>

#include "common/element_names.h"
#include "common/numbers.h"
#include "common/script_rules.h"
#include "driver/attributes.h"
#include "driver/module_directory.h"
#include "driver/paths.h"
#include "driver/script_loader.h"
#include "driver/script_scan.h"
#include "driver/script_stack.h"
#include "check/file_lookup.h"
#include "check/markup_scan.h"
#include "check/read_failure.h"
#include "check/near_name.h"
#include "check/path_help.h"
#include "check/settings_faults.h"
#include "platform/platform.h"
#include "tracks/photo_scene_layout.h"
#include "ztdatamanager/ztdatamanager.h"

namespace script_check {

namespace {

namespace fs = std::filesystem;
using xmltoztpj::AttributeRule;
using xmltoztpj::ElementKind;
using xmltoztpj::ElementRules;
using xmltoztpj::ValueKind;

constexpr std::size_t kQuotedTextLength = 40;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Counted(std::size_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// text, cut to kQuotedTextLength characters, in quotes.
std::string QuotedShort(std::string_view text) {
    if (text.size() <= kQuotedTextLength) return Quoted(text);
    return Quoted(std::string(text.substr(0, kQuotedTextLength)) + "...");
}

// An attribute that names a file the project will refer to, and what it
// means for the project when the conversion cannot use it.
struct PathAttribute {
    const AttributeRule& rule;
    const char* file;     // what the file is, in messages
    const char* skipped;  // what the conversion does without it
};

constexpr PathAttribute kBackImagePath{*xmltoztpj::rules::kBackImageFileName, "background image",
                                       "the background image is not set"};
constexpr PathAttribute kVideoScenePath{*xmltoztpj::rules::kVideoSceneFileName, "video",
                                        "the scene is skipped"};
constexpr PathAttribute kTemplatePath{*xmltoztpj::rules::kTemplateFileName, "template",
                                      "the template is skipped"};
constexpr PathAttribute kImagePath{*xmltoztpj::rules::kImageName, "image", "the image is skipped"};
constexpr PathAttribute kClipPath{*xmltoztpj::rules::kClipFileName, "clip file",
                                  "the clip is skipped"};

// The names of the attributes that rules read, followed by those of more.
std::vector<std::string_view> NamesOf(const ElementRules& rules,
                                      const ElementRules* more = nullptr) {
    std::vector<std::string_view> names;
    for (const AttributeRule& rule : rules) names.push_back(rule.name);
    if (more)
        for (const AttributeRule& rule : *more) names.push_back(rule.name);
    return names;
}

// The attributes that the converter reads for an element: rules, and more.
// Each list is made on its first use: a list at namespace scope would be
// allocated before the command's main runs, where running out of memory
// cannot be handled.
template <const ElementRules& rules, const ElementRules* more = nullptr>
const std::vector<std::string_view>& NamesRead() {
    static const std::vector<std::string_view> names = NamesOf(rules, more);
    return names;
}

// The shortest text that reads back as value.
std::string RealText(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

// The seconds of a timecode ("00:00:02", "1:30", "0:01:02.5"): minutes and
// seconds, or hours, minutes and seconds. None for text that is not one.
std::optional<double> TimecodeSeconds(const char* text) {
    double seconds = 0;
    int fields = 0;
    for (const char* at = text;; ++at) {
        char* end = nullptr;
        const double field = std::strtod(at, &end);
        if (end == at || field < 0) return std::nullopt;
        seconds = seconds * 60 + field;
        ++fields;
        if (*end != ':')
            return fields > 1 && fields <= 3 && !*end ? std::optional(seconds) : std::nullopt;
        at = end;
    }
}

// The value the conversion reads for a real number: rule's fallback when
// the attribute is not set, is empty or does not fit.
double RealRead(const TiXmlAttribute* attribute, const AttributeRule& rule) {
    if (!attribute || !*attribute->Value() || std::strlen(attribute->Value()) >= rule.capacity)
        return rule.fallback;
    return xmltoztpj::ConvertReal(attribute->Value(), nullptr);
}

// A number's value when it is not set, as the script would write it.
std::string FallbackText(const AttributeRule& rule) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", rule.fallback);
    return text;
}

const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names(std::begin(xmltoztpj::ElementNameTable),
                                                     std::end(xmltoztpj::ElementNameTable));
    return names;
}

// The clip tracks whose clips are placed: an "IllustrateTrack".
std::string PlacedTracks() {
    std::string names;
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds) {
        if (!track.placed) continue;
        names += (names.empty() ? "an " : " or an ") + Quoted(track.scriptName);
    }
    return names;
}

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const TiXmlAttribute* AttributeNamed(const TiXmlElement& element, const char* name) {
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next())
        if (std::strcmp(attribute->Name(), name) == 0) return attribute;
    return nullptr;
}

// text as an attribute value between double quotes writes it.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* SkipBlanks(const char* text) {
    while (IsBlank(*text)) ++text;
    return text;
}

// The length of the path that rule makes of text below directory, however long.
std::size_t ResolvedLength(const PathAttribute& path, const std::string& directory,
                           const char* text) {
    std::vector<char> buffer(std::strlen(text) + directory.size() + 1);
    return xmltoztpj::ResolvePathBelow(path.rule.path, directory.c_str(), text, buffer.data(),
                                       buffer.size())
               ? std::strlen(buffer.data())
               : 0;
}

std::string TooLong(const std::string& what, std::size_t length, std::size_t capacity) {
    return what + " has " + std::to_string(length) + " characters, more than the " +
           std::to_string(capacity - 1) + " it may have";
}

const char* NodeKindName(const TiXmlNode& node) {
    return node.Type() == TiXmlNode::TINYXML_COMMENT ? "comment" : "text";
}

// The name of the place where a kind of element is read.
const char* PlaceOf(ElementKind kind) {
    switch (kind) {
        case xmltoztpj::kPhotoScene:
        case xmltoztpj::kVideoScene: return "inside a \"MainTrack\"";
        case xmltoztpj::kImage:
        case xmltoztpj::kSwfAction: return "inside a \"PhotoScene\"";
        default: return "directly under the root element";
    }
}

bool IsRecognisedOnly(ElementKind kind) {
    return kind == xmltoztpj::kSlideshow || kind == xmltoztpj::kOutput ||
           kind == xmltoztpj::kFrameRate || kind == xmltoztpj::kTransition;
}

// Where a photo scene's template clips stand, and the images they get.
struct TemplateUse {
    Position at;
    int32_t capacity;
    int images = 0;
};

class ScriptChecker {
public:
    // directory: where relative script paths are taken from, as the
    // converter writes it.
    ScriptChecker(Report& report, std::string directory, PathPlaces places)
        : report_(report), directory_(std::move(directory)), pathHelp_(std::move(places), files_) {}

    void CheckRoot(const TiXmlElement& root);

private:
    struct UsablePath {
        std::string path;   // the resolved converter path
        std::string value;  // as the script gives it
        Position at;        // of the attribute
    };
    // Why the conversion cannot use a path attribute, told where.
    struct PathRefusal {
        Position at;
        const char* code;
        std::string message;
    };

    bool SetsBackground(const TiXmlNode& node) const;
    void CheckRootChild(const TiXmlNode& node);
    void CheckBackgroundColor(const TiXmlElement& element);
    void CheckBackImage(const TiXmlElement& element);
    void SetBackground(Position at);
    void CheckMainTrack(const TiXmlElement& track);
    bool CheckVideoScene(const TiXmlElement& scene);
    void CheckPhotoScene(const TiXmlElement& scene);
    std::optional<TemplateUse> CheckTemplate(const TiXmlElement& element);
    void CheckTemplateCapacity(Position at, const char* settingsPath);
    bool CheckImage(const TiXmlElement& element);
    void CheckDefaultTemplates(const TiXmlElement& scene, int images,
                               const std::vector<int>& defaultImageLines);
    void CheckClipTrack(const TiXmlElement& track, ElementKind kind);
    bool CheckClip(const TiXmlElement& clip, bool placed);
    void CheckPlacement(const TiXmlElement& clip);

    std::variant<UsablePath, PathRefusal> ResolvedPath(const TiXmlElement& element,
                                                       const PathAttribute& path) const;
    std::optional<UsablePath> CheckPath(const TiXmlElement& element, const PathAttribute& path);
    void CheckNumbers(const TiXmlElement& element, const ElementRules& rules);
    const TiXmlAttribute* SetNumber(const TiXmlElement& element, const AttributeRule& number);
    void CheckReal(const TiXmlElement& element, const AttributeRule& number);
    std::optional<int32_t> CheckInteger(const TiXmlElement& element, const AttributeRule& number);
    void CheckColour(const TiXmlElement& element, const AttributeRule& number);
    void CheckNumberText(const TiXmlAttribute& attribute, const char* end, std::string_view read,
                         const AttributeRule& number);
    // False when the file is known not to be there; help tells, for the
    // native path that names no file, where the file is instead.
    bool CheckFile(Position at, const std::string& path, const std::string& what, Severity missing,
                   const std::function<PathAdvice(const std::string&)>& help = nullptr);
    bool CheckScriptFile(const UsablePath& file, const PathAttribute& path);
    void CheckTimes(const TiXmlElement& element, const ElementRules& rules);
    void CheckAttributeNames(const TiXmlElement& element, const std::vector<std::string_view>& read,
                             bool placementElsewhere = false);
    void CheckUnreadChildren(const TiXmlElement& parent);
    void ReportIgnoredElement(const TiXmlElement& element, ElementKind kind);
    void ReportText(const TiXmlNode& node);

    Report& report_;
    const std::string directory_;
    FileLookup files_;
    PathHelp pathHelp_;
    std::vector<Position> backgrounds_;        // of the root's children that set the background
    std::size_t backgroundsSet_ = 0;           // of them, those checked
    std::optional<Position> filledMainTrack_;  // the first "MainTrack" that inserted a scene
    std::map<int, Position> filledTracks_;     // per kind, the first element that inserted a clip
    // Each template's capacity, read once per check as once per conversion.
    std::map<std::string, xmltoztpj::TemplateCapacity, std::less<>> capacities_;
};

// The root's children in turn, each settling the findings before it; a
// background that a later one replaces is told so as it is checked, so
// the backgrounds are found first.
void ScriptChecker::CheckRoot(const TiXmlElement& root) {
    for (const TiXmlNode* child = root.FirstChild(); child; child = child->NextSibling())
        if (SetsBackground(*child)) backgrounds_.push_back(PositionOf(*child));
    for (const TiXmlNode* child = root.FirstChild(); child; child = child->NextSibling()) {
        report_.Settle(PositionOf(*child));
        CheckRootChild(*child);
    }
    for (const TiXmlNode* after = root.NextSibling(); after; after = after->NextSibling())
        if (after->ToElement())
            report_.Warn(PositionOf(*after), "second-root",
                         "only the first top-level element is converted: " +
                             Quoted(after->Value()) + " is ignored");
}

// A node of the root whose whole text is "BackgroundColor" is read as one,
// element or not; a "BackImage" sets the background with a path to use.
bool ScriptChecker::SetsBackground(const TiXmlNode& node) const {
    const ElementKind kind = xmltoztpj::LookupElementKind(node.Value());
    if (kind == xmltoztpj::kBackgroundColor) return true;
    const TiXmlElement* element = node.ToElement();
    return element && kind == xmltoztpj::kBackImage &&
           std::holds_alternative<UsablePath>(ResolvedPath(*element, kBackImagePath));
}

void ScriptChecker::CheckRootChild(const TiXmlNode& node) {
    const ElementKind kind = xmltoztpj::LookupElementKind(node.Value());
    const TiXmlElement* element = node.ToElement();
    if (!element) {
        if (kind == xmltoztpj::kBackgroundColor) {
            // The converter takes the node's value for an element name, whatever the node.
            report_.Warn(PositionOf(node), "comment-as-element",
                         std::string("this ") + NodeKindName(node) +
                             " is read as a \"BackgroundColor\" without attributes, since its "
                             "whole text is that name: it sets a black background");
            SetBackground(PositionOf(node));
        } else {
            ReportText(node);
        }
        return;
    }
    switch (kind) {
        case xmltoztpj::kBackgroundColor: return CheckBackgroundColor(*element);
        case xmltoztpj::kBackImage: return CheckBackImage(*element);
        case xmltoztpj::kMainTrack: return CheckMainTrack(*element);
        default:
            if (xmltoztpj::ClipTrackOf(kind)) return CheckClipTrack(*element, kind);
            return ReportIgnoredElement(*element, kind);
    }
}

void ScriptChecker::CheckBackgroundColor(const TiXmlElement& element) {
    CheckAttributeNames(element, NamesRead<xmltoztpj::kBackgroundColorRules>());
    CheckUnreadChildren(element);
    for (const AttributeRule& component : xmltoztpj::kBackgroundColorRules)
        CheckColour(element, component);
    SetBackground(PositionOf(element));
}

void ScriptChecker::CheckBackImage(const TiXmlElement& element) {
    CheckAttributeNames(element, NamesRead<xmltoztpj::kBackImageRules>());
    CheckUnreadChildren(element);
    if (const std::optional<UsablePath> image = CheckPath(element, kBackImagePath)) {
        CheckScriptFile(*image, kBackImagePath);
        SetBackground(PositionOf(element));
    }
}

void ScriptChecker::SetBackground(Position at) {
    if (++backgroundsSet_ < backgrounds_.size())
        report_.Warn(at, "replaced-background",
                     "this background is replaced by the one at line " +
                         std::to_string(backgrounds_[backgroundsSet_].line) +
                         ": a project keeps only the last background");
}

void ScriptChecker::CheckMainTrack(const TiXmlElement& track) {
    CheckAttributeNames(track, {});
    // A second track's finding stands at its start: the findings after it
    // wait until it is known to come.
    const bool again = filledMainTrack_.has_value();
    bool toldAgain = false;
    int scenes = 0;  // scenes inserted into the project
    for (const TiXmlNode* child = track.FirstChild(); child; child = child->NextSibling()) {
        if (!again || toldAgain) report_.Settle(PositionOf(*child));
        const ElementKind kind = xmltoztpj::LookupElementKind(child->Value());
        const TiXmlElement* element = child->ToElement();
        const bool scene = kind == xmltoztpj::kPhotoScene || kind == xmltoztpj::kVideoScene;
        if (element && kind == xmltoztpj::kPhotoScene) {
            CheckPhotoScene(*element);
            ++scenes;
        } else if (element && kind == xmltoztpj::kVideoScene) {
            scenes += CheckVideoScene(*element) ? 1 : 0;
        } else if (element) {
            ReportIgnoredElement(*element, kind);
        } else if (scene) {
            const bool photo = kind == xmltoztpj::kPhotoScene;
            report_.Warn(PositionOf(*child), "comment-as-element",
                         std::string("this ") + NodeKindName(*child) + " is read as a " +
                             Quoted(child->Value()) + ", since its whole text is that name: " +
                             (photo ? "an empty photo scene is inserted"
                                    : "it takes a scene number and inserts nothing"));
            scenes += photo ? 1 : 0;
        } else {
            ReportText(*child);
        }
        if (again && !toldAgain && scenes > 0) {
            report_.Warn(PositionOf(track), "main-track-again",
                         "a second \"MainTrack\" numbers its scenes from 0 again: each of its "
                         "scenes is inserted before the scene of the same number from the "
                         "\"MainTrack\" at line " +
                             std::to_string(filledMainTrack_->line));
            toldAgain = true;
        }
    }
    if (!again && scenes > 0) filledMainTrack_ = PositionOf(track);
}

bool ScriptChecker::CheckVideoScene(const TiXmlElement& scene) {
    CheckAttributeNames(scene, NamesRead<xmltoztpj::kVideoSceneRules>());
    CheckUnreadChildren(scene);
    const std::optional<UsablePath> video = CheckPath(scene, kVideoScenePath);
    if (!video) return false;
    CheckScriptFile(*video, kVideoScenePath);
    CheckNumbers(scene, xmltoztpj::kVideoSceneRules);
    CheckTimes(scene, xmltoztpj::kVideoSceneRules);
    return true;
}

void ScriptChecker::CheckPhotoScene(const TiXmlElement& scene) {
    CheckAttributeNames(scene, {});
    std::vector<int32_t> capacities;
    xmltoztpj::PhotoSceneLayout layout;
    std::map<int32_t, TemplateUse> templates;  // by clip position
    std::vector<int> defaultImageLines;
    int images = 0;
    for (const TiXmlNode* child = scene.FirstChild(); child; child = child->NextSibling()) {
        const ElementKind kind = xmltoztpj::LookupElementKind(child->Value());
        const TiXmlElement* element = child->ToElement();
        if (!element) {
            ReportText(*child);
        } else if (kind == xmltoztpj::kSwfAction) {
            if (const std::optional<TemplateUse> use = CheckTemplate(*element)) {
                capacities.push_back(use->capacity);
                templates.emplace(layout.AddTemplate(), *use);
            }
        } else if (kind == xmltoztpj::kImage) {
            if (!CheckImage(*element)) continue;
            ++images;
            const xmltoztpj::ImagePlace place = layout.PlaceImage(capacities);
            if (place.defaultClip)
                defaultImageLines.push_back(PositionOf(*element).line);
            else
                ++templates.at(place.clip).images;
        } else {
            ReportIgnoredElement(*element, kind);
        }
    }
    for (const auto& [clip, use] : templates)
        if (use.images > use.capacity)
            report_.Warn(use.at, "template-overfilled",
                         "this template's capacity is " + std::to_string(use.capacity) +
                             " but it gets " + Counted(use.images, "image", "images") +
                             ": an image that moves on to a template takes its first slot "
                             "without looking at the capacity");
    CheckDefaultTemplates(scene, images, defaultImageLines);
}

std::optional<TemplateUse> ScriptChecker::CheckTemplate(const TiXmlElement& element) {
    CheckAttributeNames(element, NamesRead<xmltoztpj::kTemplateRules>());
    CheckUnreadChildren(element);
    const std::optional<UsablePath> swf = CheckPath(element, kTemplatePath);
    if (!swf) return std::nullopt;
    const char* value = AttributeNamed(element, kTemplatePath.rule.name)->Value();
    if (std::strchr(value, ':'))
        report_.Warn(swf->at, "template-drive",
                     "a template path is always taken below the program's directory, "
                     "even with a drive: " +
                         Quoted(value) + " becomes " + Quoted(swf->path));
    char settingsPath[xmltoztpj::kSettingsPathCapacity];
    if (!xmltoztpj::SettingsPathOf(swf->path.c_str(), settingsPath)) {
        report_.Fail(
            swf->at, "path-too-long",
            TooLong("the template path", swf->path.size(), xmltoztpj::kSettingsPathCapacity) +
                ", since its settings path is as long: " + kTemplatePath.skipped);
        return std::nullopt;
    }
    const bool found = CheckScriptFile(*swf, kTemplatePath);
    auto known = capacities_.find(std::string_view(settingsPath));
    if (known == capacities_.end())
        known =
            capacities_.emplace(settingsPath, xmltoztpj::ReadTemplateCapacity(settingsPath)).first;
    const xmltoztpj::TemplateCapacity& capacity = known->second;
    if (capacity.given) {
        const char* end = nullptr;
        xmltoztpj::ConvertInteger(capacity.text, &end);
        if (end == capacity.text || *SkipBlanks(end))
            report_
                .Warn(swf->at, "template-capacity-text",
                      "the settings file " + Quoted(Shown(settingsPath)) +
                          " gives \"nNumImages\" as " + Quoted(capacity.text) +
                          ": the capacity is read as " + std::to_string(capacity.capacity))
                .file = Shown(settingsPath);
    } else if (found) {  // a template that is not there has its own finding
        CheckTemplateCapacity(swf->at, settingsPath);
    }
    return TemplateUse{PositionOf(element), capacity.capacity};
}

// A template whose settings give no capacity: why.
void ScriptChecker::CheckTemplateCapacity(Position at, const char* settingsPath) {
    const std::string shown = Shown(settingsPath);
    constexpr char kNoImages[] = "the template counts as showing no images (capacity 0)";
    const fs::file_type type = files_.TypeOf(shown);
    if (type == fs::file_type::none || type == fs::file_type::not_found) {
        report_
            .Warn(at, "settings-missing",
                  "template settings file not found: " + Quoted(shown) + ": " + kNoImages)
            .file = shown;
        return;
    }
    if (type != fs::file_type::regular) {
        report_
            .Warn(at, "settings-not-regular",
                  "the template settings file " + Quoted(shown) +
                      " is not a regular file: it is not read, and " + kNoImages)
            .file = shown;
        return;
    }
    const SettingsFault fault = FaultOfSettings(shown);
    report_
        .Warn(at, "settings-no-capacity",
              "the settings file " + Quoted(shown) + " " + fault.fault + ": " + kNoImages +
                  (fault.remedy.empty() ? "" : "; " + fault.remedy))
        .file = shown;
}

bool ScriptChecker::CheckImage(const TiXmlElement& element) {
    CheckAttributeNames(element, NamesRead<xmltoztpj::kImageRules>());
    CheckUnreadChildren(element);
    const std::optional<UsablePath> image = CheckPath(element, kImagePath);
    if (!image) return false;
    CheckScriptFile(*image, kImagePath);
    return true;
}

void ScriptChecker::CheckDefaultTemplates(const TiXmlElement& scene, int images,
                                          const std::vector<int>& defaultImageLines) {
    if (defaultImageLines.empty()) return;
    const std::size_t count = defaultImageLines.size();
    std::string lines;
    for (std::size_t i = 0; i < count; ++i)
        lines += (i == 0           ? ""
                  : i + 1 == count ? " and "
                                   : ", ") +
                 std::to_string(defaultImageLines[i]);
    const Position at = PositionOf(scene);
    report_.Warn(at, "default-template",
                 std::to_string(count) + " of " + std::to_string(images) +
                     (count == 1 ? " images goes to a default template clip of its own ("
                                 : " images go to default template clips, one each (") +
                     xmltoztpj::kDefaultTemplateName + "), beyond the templates' slots: " +
                     (count == 1 ? "the image at line " : "the images at lines ") + lines);
    CheckFile(at, directory_ + xmltoztpj::kDefaultTemplateName, "default template",
              Severity::kError);
    CheckFile(at, directory_ + xmltoztpj::kDefaultSettingsName, "default template settings file",
              Severity::kWarning);
}

void ScriptChecker::CheckClipTrack(const TiXmlElement& track, ElementKind kind) {
    CheckAttributeNames(track, {});
    const bool placed = xmltoztpj::ClipTrackOf(kind)->placed;
    // As for a second "MainTrack".
    const auto first = filledTracks_.find(kind);
    const bool again = first != filledTracks_.end();
    bool toldAgain = false;
    int clips = 0;  // clips inserted into the track
    for (const TiXmlNode* child = track.FirstChild(); child; child = child->NextSibling()) {
        if (!again || toldAgain) report_.Settle(PositionOf(*child));
        if (const TiXmlElement* clip = child->ToElement())
            clips += CheckClip(*clip, placed) ? 1 : 0;
        else
            ReportText(*child);
        if (again && !toldAgain && clips > 0) {
            report_.Warn(PositionOf(track), "clip-track-again",
                         "a second " + Quoted(track.Value()) +
                             " fills its track from the start again: its clips are inserted "
                             "before those of the one at line " +
                             std::to_string(first->second.line));
            toldAgain = true;
        }
    }
    if (!again && clips > 0) filledTracks_.emplace(kind, PositionOf(track));
}

bool ScriptChecker::CheckClip(const TiXmlElement& clip, bool placed) {
    CheckAttributeNames(clip,
                        placed ? NamesRead<xmltoztpj::kClipRules, &xmltoztpj::kPlacementRules>()
                               : NamesRead<xmltoztpj::kClipRules>(),
                        !placed);
    CheckUnreadChildren(clip);
    const std::optional<UsablePath> media = CheckPath(clip, kClipPath);
    if (!media) return false;
    CheckScriptFile(*media, kClipPath);
    CheckNumbers(clip, xmltoztpj::kClipRules);
    CheckTimes(clip, xmltoztpj::kClipRules);
    if (placed) CheckPlacement(clip);
    return true;
}

// A rectangle is set only when "Width" and "Height" are both non-zero.
void ScriptChecker::CheckPlacement(const TiXmlElement& clip) {
    bool given = false;
    int32_t width = 0;
    int32_t height = 0;
    for (const AttributeRule& number : xmltoztpj::kPlacementRules) {
        const std::optional<int32_t> value = CheckInteger(clip, number);
        given = given || value.has_value();
        const std::string_view name = number.name;
        if (name == "Width") width = value.value_or(0);
        if (name == "Height") height = value.value_or(0);
    }
    if (given && (width == 0 || height == 0))
        report_.Warn(PositionOf(clip), "no-placement",
                     "the clip gets no placement rectangle: \"Width\" and "
                     "\"Height\" must both be given and not 0");
}

std::variant<ScriptChecker::UsablePath, ScriptChecker::PathRefusal> ScriptChecker::ResolvedPath(
    const TiXmlElement& element, const PathAttribute& path) const {
    const AttributeRule& rule = path.rule;
    const TiXmlAttribute* attribute = AttributeNamed(element, rule.name);
    if (!attribute)
        return PathRefusal{
            PositionOf(element), "path-missing",
            Quoted(element.Value()) + " has no " + Quoted(rule.name) + ": " + path.skipped};
    const Position at = PositionOf(*attribute);
    const std::string_view value = attribute->Value();
    if (value.empty())
        return PathRefusal{at, "path-empty", Quoted(rule.name) + " is empty: " + path.skipped};
    if (value.size() >= rule.capacity)
        return PathRefusal{
            at, "value-too-long",
            TooLong("the value of " + Quoted(rule.name), value.size(), rule.capacity) + ": " +
                path.skipped};
    char resolved[xmltoztpj::kLargestPathCapacity];
    if (!xmltoztpj::ResolvePathBelow(rule.path, directory_.c_str(), attribute->Value(), resolved,
                                     rule.pathCapacity))
        return PathRefusal{
            at, "path-too-long",
            TooLong("the path it resolves to", ResolvedLength(path, directory_, attribute->Value()),
                    rule.pathCapacity) +
                ": " + path.skipped};
    return UsablePath{resolved, attribute->Value(), at};
}

std::optional<ScriptChecker::UsablePath> ScriptChecker::CheckPath(const TiXmlElement& element,
                                                                  const PathAttribute& path) {
    std::variant<UsablePath, PathRefusal> resolved = ResolvedPath(element, path);
    if (PathRefusal* refusal = std::get_if<PathRefusal>(&resolved)) {
        report_.Fail(refusal->at, refusal->code, std::move(refusal->message));
        return std::nullopt;
    }
    return std::get<UsablePath>(std::move(resolved));
}

// Every number that rules read.
void ScriptChecker::CheckNumbers(const TiXmlElement& element, const ElementRules& rules) {
    for (const AttributeRule& rule : rules) {
        if (rule.kind == ValueKind::kReal)
            CheckReal(element, rule);
        else if (rule.kind == ValueKind::kInteger)
            CheckInteger(element, rule);
    }
}

// The attribute when it is set and fits, as the converter reads it; what
// happens otherwise is reported.
const TiXmlAttribute* ScriptChecker::SetNumber(const TiXmlElement& element,
                                               const AttributeRule& number) {
    const TiXmlAttribute* attribute = AttributeNamed(element, number.name);
    if (!attribute) return nullptr;
    const std::string_view value = attribute->Value();
    if (!value.empty() && value.size() < number.capacity) return attribute;
    const std::string fallback = ": the default " + FallbackText(number) + " applies";
    if (value.empty())
        report_.Warn(PositionOf(*attribute), "number-empty",
                     Quoted(number.name) + " is empty" + fallback);
    else
        report_.Warn(PositionOf(*attribute), "value-too-long",
                     TooLong("the value of " + Quoted(number.name), value.size(), number.capacity) +
                         fallback);
    return nullptr;
}

void ScriptChecker::CheckReal(const TiXmlElement& element, const AttributeRule& number) {
    const TiXmlAttribute* attribute = SetNumber(element, number);
    if (!attribute) return;
    const char* end = nullptr;
    const double value = xmltoztpj::ConvertReal(attribute->Value(), &end);
    if (const std::optional<double> seconds = TimecodeSeconds(attribute->Value())) {
        report_
            .Warn(PositionOf(*attribute), "timecode",
                  Quoted(attribute->Name()) + " = " + QuotedShort(attribute->Value()) +
                      " is read as " + RealText(value) +
                      ": timecodes are not read; write the time in seconds, " +
                      Quoted(RealText(*seconds)))
            .fix = Fix{Fix::Part::kValue, RealText(*seconds)};
        return;
    }
    // What was read, from past the blanks, which a value that is no number
    // may have without a number after them.
    const char* const read = SkipBlanks(attribute->Value());
    CheckNumberText(*attribute, end,
                    end > read ? std::string_view(read, static_cast<std::size_t>(end - read))
                               : std::string_view(),
                    number);
}

// Times the conversion passes on as they stand though they make no sense:
// negative ones (-1 aside, which says that a stretch of the file is not
// given), and a stretch of the file that ends before it starts.
void ScriptChecker::CheckTimes(const TiXmlElement& element, const ElementRules& rules) {
    std::map<std::string_view, double> times;
    for (const AttributeRule& time : rules) {
        if (time.kind != ValueKind::kReal) continue;
        const TiXmlAttribute* attribute = AttributeNamed(element, time.name);
        const double value = RealRead(attribute, time);
        times[time.name] = value;
        if (value < 0 && value != xmltoztpj::kTimeNotGiven)
            report_.Warn(PositionOf(*attribute), "negative-time",
                         Quoted(time.name) + " = " + QuotedShort(attribute->Value()) +
                             " is negative: the project gets it as it stands" +
                             (time.fallback == xmltoztpj::kTimeNotGiven
                                  ? "; only -1 says that the time is not given"
                                  : ""));
    }
    const double start = times["StartTimeInFile"];
    const double end = times["EndTimeInFile"];
    if (start >= 0 && end >= 0 && end < start) {
        const TiXmlAttribute& endAttribute = *AttributeNamed(element, "EndTimeInFile");
        report_.Warn(PositionOf(endAttribute), "end-before-start",
                     "\"EndTimeInFile\" = " + QuotedShort(endAttribute.Value()) +
                         " is before \"StartTimeInFile\" = " +
                         QuotedShort(AttributeNamed(element, "StartTimeInFile")->Value()) +
                         ": the stretch of the file ends before it starts");
    }
}

std::optional<int32_t> ScriptChecker::CheckInteger(const TiXmlElement& element,
                                                   const AttributeRule& number) {
    const TiXmlAttribute* attribute = SetNumber(element, number);
    if (!attribute) return std::nullopt;
    const char* end = nullptr;
    const int32_t value = xmltoztpj::ConvertInteger(attribute->Value(), &end);
    CheckNumberText(*attribute, end, std::to_string(value), number);
    return value;
}

void ScriptChecker::CheckColour(const TiXmlElement& element, const AttributeRule& number) {
    const std::optional<int32_t> value = CheckInteger(element, number);
    if (!value || (*value >= 0 && *value <= 255)) return;
    const TiXmlAttribute& attribute = *AttributeNamed(element, number.name);
    report_.Warn(PositionOf(attribute), "colour-range",
                 Quoted(number.name) + " = " + Quoted(attribute.Value()) +
                     " is outside 0 to 255: its low 8 bits are kept, " +
                     std::to_string(static_cast<uint8_t>(*value)));
}

// A number whose text the conversion reads only in part, or not at all.
void ScriptChecker::CheckNumberText(const TiXmlAttribute& attribute, const char* end,
                                    std::string_view read, const AttributeRule& number) {
    if (end != attribute.Value() && !*SkipBlanks(end)) return;  // read whole
    const std::string subject = Quoted(attribute.Name()) + " = " + QuotedShort(attribute.Value());
    if (end == attribute.Value()) {
        const std::string notDefault =
            number.fallback == 0.0 ? "" : ", not as the default " + FallbackText(number);
        report_.Warn(PositionOf(attribute), "not-a-number",
                     subject + " is not a number: it is read as 0" + notDefault);
    } else if (*SkipBlanks(end)) {
        report_.Warn(PositionOf(attribute), "number-text-ignored",
                     subject + " is read as " + std::string(read) +
                         ": the text after the number is ignored");
    }
}

bool ScriptChecker::CheckFile(Position at, const std::string& path, const std::string& what,
                              Severity missing,
                              const std::function<PathAdvice(const std::string&)>& help) {
    std::string native;
    if (!platform::NativePath(path.c_str(), native)) {
        report_.Warn(at, "other-drive",
                     what + " " + Quoted(path) +
                         " is on a drive that this system does not have: it "
                         "is not looked up");
        return true;
    }
    const fs::file_type type = files_.TypeOf(native);
    if (type == fs::file_type::regular) return true;
    const bool exists = type != fs::file_type::none && type != fs::file_type::not_found;
    const char* code = exists ? "not-a-file" : "missing-file";
    // A finding that is only counted gets no message, nor help.
    const bool shown = report_.Shows(code);
    std::string message;
    PathAdvice advice;
    if (shown) {
        message = what + (exists ? " is not a file: " : " not found: ") + Quoted(native);
        if (!exists && help) advice = help(native);
        if (!advice.clause.empty()) message += "; " + advice.clause;
    }
    Diagnostic& finding = missing == Severity::kError ? report_.Fail(at, code, std::move(message))
                                                      : report_.Warn(at, code, std::move(message));
    if (!shown) return false;
    finding.file = std::move(native);
    if (!advice.spelling.empty()) finding.fix = Fix{Fix::Part::kValue, Escaped(advice.spelling)};
    return false;
}

bool ScriptChecker::CheckScriptFile(const UsablePath& file, const PathAttribute& path) {
    const xmltoztpj::PathRule rule = path.rule.path;
    if (const PathAdvice posix = pathHelp_.PosixPath(file.value, rule, file.path.c_str());
        !posix.clause.empty()) {
        Diagnostic& finding = report_.Warn(file.at, "posix-path", posix.clause);
        if (!posix.spelling.empty()) finding.fix = Fix{Fix::Part::kValue, Escaped(posix.spelling)};
    }
    return CheckFile(
        file.at, file.path, path.file, Severity::kError,
        [&](const std::string& native) { return pathHelp_.MissingFile(file.value, rule, native); });
}

void ScriptChecker::CheckAttributeNames(const TiXmlElement& element,
                                        const std::vector<std::string_view>& read,
                                        bool placementElsewhere) {
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const std::string_view name = attribute->Name();
        if (Contains(read, name)) continue;
        std::string message = "attribute " + Quoted(name) + " is not read";
        std::string_view near;
        if (placementElsewhere && Contains(NamesRead<xmltoztpj::kPlacementRules>(), name)) {
            message += ": only clips of " + PlacedTracks() + " are placed";
        } else if (near = NearName(name, read); !near.empty()) {
            message += " (did you mean " + Quoted(near) + "?)";
        }
        Diagnostic& finding = report_.Warn(PositionOf(*attribute), "attribute-not-read", message);
        if (!near.empty()) finding.fix = Fix{Fix::Part::kName, std::string(near)};
    }
}

void ScriptChecker::CheckUnreadChildren(const TiXmlElement& parent) {
    for (const TiXmlNode* child = parent.FirstChild(); child; child = child->NextSibling()) {
        if (child->ToElement())
            report_.Warn(PositionOf(*child), "children-not-read",
                         Quoted(child->Value()) + " is ignored: the children of " +
                             Quoted(parent.Value()) + " are not read");
        else
            ReportText(*child);
    }
}

void ScriptChecker::ReportIgnoredElement(const TiXmlElement& element, ElementKind kind) {
    const std::string name = Quoted(element.Value());
    std::string message;
    std::string_view near;
    if (kind == xmltoztpj::kUnknownElement) {
        message = name + " is not an element of the script: it is ignored";
        near = NearName(element.Value(), ElementNames());
        if (!near.empty()) message += " (did you mean " + Quoted(near) + "?)";
    } else if (IsRecognisedOnly(kind)) {
        message = name + " is recognised but not converted: it has no effect on the project";
    } else {
        message = name + " is ignored here: it is read only " + PlaceOf(kind);
    }
    Diagnostic& finding = report_.Warn(PositionOf(element), "element-ignored", message);
    if (!near.empty()) finding.fix = Fix{Fix::Part::kName, std::string(near)};
}

// Text among the elements; comments and other markup pass silently.
void ScriptChecker::ReportText(const TiXmlNode& node) {
    if (node.Type() != TiXmlNode::TINYXML_TEXT) return;
    report_.Warn(PositionOf(node), "text-ignored",
                 "text " + QuotedShort(node.Value()) +
                     " is ignored: only elements and their attributes are read");
}

// The script's text, as far as it can be read.
std::string ScriptText(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string text;
    if (const std::streamoff length = file.tellg(); length > 0) {
        text.resize(static_cast<std::size_t>(length));
        file.seekg(0);
        file.read(text.data(), length);
        text.resize(static_cast<std::size_t>(file.gcount()));
    }
    // A file that grew since, or that tells no length, is read on to its end.
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return text;
}

// The parser's text, with the sentence that explains it where there is one;
// the parser's text ends in a full stop before it, as some of its texts do
// not.
std::string ExplainedParseError(const char* parserText, const std::string& explanation) {
    std::string reason = parserText;
    if (explanation.empty()) return reason;
    if (!reason.empty() && reason.back() != '.') reason += '.';
    return reason + " " + explanation;
}

std::string ParseError(const TiXmlDocument& document, const Markup& markup) {
    std::string explanation;
    switch (document.ErrorId()) {
        case TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY:
            return "the script is not well-formed XML: the file holds no XML";
        case TiXmlBase::TIXML_ERROR_READING_END_TAG:
            explanation = "An element is not closed, or its end tag does not match its name.";
            break;
        case TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES:
            explanation = "Write attributes as name=\"value\".";
            break;
        case TiXmlBase::TIXML_ERROR_PARSING_ELEMENT:
            if (const auto [attribute, element] = DuplicateAttribute(markup); !attribute.empty())
                explanation =
                    Quoted(element) + " gives its attribute " + Quoted(attribute) + " twice.";
            break;
        default: break;
    }
    return "the script is not well-formed XML: " +
           ExplainedParseError(document.ErrorDesc(), explanation);
}

// Who tells that the converter refuses a script: the conversion that
// refused it, or the check, which converts nothing and tells what a
// conversion would do.
enum class Teller { kConversion, kCheck };

// What follows why the converter refuses a script: that it is not loaded
// (loads false) or, loaded, that it is not converted.
std::string Refused(bool loads, Teller teller) {
    if (teller == Teller::kCheck)
        return loads ? "a conversion would refuse it" : "a conversion would not load it";
    return loads ? "nothing is converted" : "it is not loaded, nothing is converted";
}

// Why the converter's loader refused the script, in teller's words; error,
// the system's error number for a script that could not be read now.
std::string LoadFailure(xmltoztpj::ScriptLoad load, const std::string& path, int error,
                        Teller teller) {
    switch (load) {
        case xmltoztpj::ScriptLoad::kEmpty: return "the script is empty: " + Refused(true, teller);
        case xmltoztpj::ScriptLoad::kTooDeep:
            return "the script's elements nest more than " +
                   std::to_string(xmltoztpj::ScriptDepthAllowed()) +
                   " levels deep: " + Refused(false, teller);
        case xmltoztpj::ScriptLoad::kTooManyAttributes:
            return "an element of the script carries more than " +
                   std::to_string(xmltoztpj::kMaxElementAttributes) +
                   " attributes: " + Refused(false, teller);
        case xmltoztpj::ScriptLoad::kOverrun:
            return "the script's text ends inside a UTF-8 character, where the XML parser would "
                   "read past its end: " +
                   Refused(false, teller);
        case xmltoztpj::ScriptLoad::kNoResources: return CannotReadNow(error);
        default: {
            const std::string reason = UnreadableReason(path);
            return "the script cannot be read: " + (reason.empty() ? "reading it failed" : reason);
        }
    }
}

// What a script without an element is told, in teller's words.
std::string NoElement(Teller teller) {
    return "the script holds no element: " + Refused(true, teller);
}

// The element that a parse ended in for want of its end tag, where it opens.
void ReportUnclosed(const TiXmlDocument& document, const Markup& markup, Report& report) {
    const int error = document.ErrorId();
    if (!markup.unclosed || (error != TiXmlBase::TIXML_ERROR_READING_END_TAG &&
                             error != TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE))
        return;
    const std::string instead = markup.endTagInstead.empty()
                                    ? "the script ends before its end tag"
                                    : "line " + std::to_string(markup.endTagLine) + " has " +
                                          Quoted(markup.endTagInstead) +
                                          " where its end tag should be";
    report.Fail(markup.unclosed->at, "unclosed-element",
                Quoted(markup.unclosed->name) + " is not closed: " + instead);
}

// The directories a path the script gives may have been meant from.
PathPlaces PlacesOf(const std::string& scriptPath, const std::string& directory) {
    std::string program;
    platform::NativePath(directory.c_str(), program);
    std::error_code error;
    const fs::path script = fs::absolute(scriptPath, error).parent_path();
    return {program, script.string(), fs::current_path(error).string()};
}

}  // namespace

std::string UnreadableReason(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return error.message();
    if (!fs::is_regular_file(status)) return "not a regular file";
    platform::OpenFailure failure = platform::OpenFailure::kNoFile;
    std::FILE* file = platform::OpenRegularFile(path.c_str(), &failure);
    if (!file && failure == platform::OpenFailure::kNoResources)
        return std::string("cannot be opened now: ") + std::strerror(errno) + "; try again";
    if (!file) return "cannot be opened for reading, or is no longer a regular file";
    std::fclose(file);
    return {};
}

std::string LoadProblem(const std::string& scriptPath) {
    TiXmlDocument document(scriptPath.c_str());
    document.SetTabSize(1);
    const xmltoztpj::ScriptLoad load = xmltoztpj::LoadScriptFile(document, scriptPath.c_str());
    const int error = errno;
    if (load == xmltoztpj::ScriptLoad::kNotWellFormed) {
        const std::string text = ScriptText(scriptPath);
        return "line " + std::to_string(std::max(document.ErrorRow(), 1)) + ", column " +
               std::to_string(std::max(document.ErrorCol(), 1)) + ": " +
               ParseError(document, ScanMarkup(text, ReadAsUtf8(text)));
    }
    if (load != xmltoztpj::ScriptLoad::kLoaded)
        return LoadFailure(load, scriptPath, error, Teller::kConversion);
    if (!document.RootElement()) return NoElement(Teller::kConversion);
    return {};
}

namespace {

// Looks through a script's text, a piece at a time, for whether a value
// in it may be read otherwise than it is written: the text holds an "&",
// or an "=" that no quote follows. Where none may, the markup need not be
// scanned for such values.
class ValuesAsWritten {
public:
    void Take(std::string_view piece) {
        if (otherwise_) return;
        if (piece.find('&') != std::string_view::npos) otherwise_ = true;
        std::size_t at = afterEquals_ ? 0 : piece.find('=');
        while (!otherwise_ && at != std::string_view::npos) {
            const std::size_t value =
                piece.find_first_not_of(" \t\n\r", at + (afterEquals_ ? 0 : 1));
            afterEquals_ = value == std::string_view::npos;
            if (afterEquals_) return;  // the next piece says
            otherwise_ = piece[value] != '"' && piece[value] != '\'';
            at = piece.find('=', value + 1);
        }
    }
    // Whether, all the text taken, a value may read otherwise.
    bool Otherwise() const { return otherwise_ || afterEquals_; }
    // Whether one may, whatever text follows.
    bool Settled() const { return otherwise_; }

private:
    bool afterEquals_ = false;  // the last piece ended after an "=" and blanks
    bool otherwise_ = false;
};

// The rest of an open file.
std::string RestOf(std::FILE* file) {
    std::string text;
    if (const std::optional<std::uintmax_t> size = platform::FileSize(file)) {
        text.resize(static_cast<std::size_t>(*size));
        text.resize(std::fread(text.data(), 1, text.size(), file));
    }
    // A file that grew since is read on to its end.
    char piece[1 << 16];
    while (const std::size_t read = std::fread(piece, 1, sizeof piece, file))
        text.append(piece, read);
    return text;
}

// The text of a script as written, for what the markup shows: given, or
// read from the script's file when it is needed.
class WrittenText {
public:
    static WrittenText Given(const std::string& text) { return WrittenText(&text, {}); }
    static WrittenText OfFile(const std::string& path) { return WrittenText(nullptr, path); }

    // The values the parser reads otherwise than written. A file is read
    // whole only where one may be, after a look through it a piece at a
    // time, and its text is let go: the values are found before the script
    // is loaded, so that its text and its tree are not held at once.
    std::vector<ValueReadOtherwise> ValuesOtherwise() const {
        ValuesAsWritten values;
        if (given_) {
            values.Take(*given_);
            return values.Otherwise() ? ValuesReadOtherwise(*given_, ReadAsUtf8(*given_))
                                      : std::vector<ValueReadOtherwise>();
        }
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
            platform::OpenRegularFile(path_.c_str()), std::fclose);
        if (!file) return {};  // the load tells why
        std::vector<char> piece(1 << 20);
        while (!values.Settled())
            if (const std::size_t read = std::fread(piece.data(), 1, piece.size(), file.get()))
                values.Take(std::string_view(piece.data(), read));
            else
                break;
        if (!values.Otherwise()) return {};
        std::rewind(file.get());
        const std::string text = RestOf(file.get());
        return ValuesReadOtherwise(text, ReadAsUtf8(text));
    }
    const std::string& Text() {
        if (given_) return *given_;
        if (!read_) read_ = ScriptText(path_);
        return *read_;
    }

private:
    WrittenText(const std::string* given, std::string path)
        : given_(given), path_(std::move(path)) {}

    const std::string* given_;
    std::string path_;
    std::optional<std::string> read_;
};

// The findings of a script that loaded as load says into document that the
// rules do not make, written being the script's text as written and values
// those of its values read otherwise, given to report; whether the rules
// are to be checked.
bool CheckLoaded(xmltoztpj::ScriptLoad load, const TiXmlDocument& document, WrittenText written,
                 const std::vector<ValueReadOtherwise>& values, const std::string& scriptPath,
                 Report& report) {
    if (load != xmltoztpj::ScriptLoad::kLoaded && load != xmltoztpj::ScriptLoad::kNotWellFormed) {
        report.Fail({}, "not-loaded", LoadFailure(load, scriptPath, 0, Teller::kCheck));
        return false;
    }
    if (load == xmltoztpj::ScriptLoad::kNotWellFormed) {
        const std::string& text = written.Text();
        const Markup markup = ScanMarkup(text, ReadAsUtf8(text));
        report.Fail({document.ErrorRow() > 0 ? document.ErrorRow() : 1,
                     document.ErrorCol() > 0 ? document.ErrorCol() : 1},
                    "not-well-formed", ParseError(document, markup));
        ReportUnclosed(document, markup, report);
        return false;
    }
    if (!document.RootElement()) {
        report.Fail({}, "no-element", NoElement(Teller::kCheck));
        return false;
    }
    if (!values.empty()) {
        Report findings;
        CheckWrittenValues(document, values, findings);
        report.Interleave(findings.Diagnostics());
    }
    return true;
}

// The rules' findings for a script that loaded into document.
void CheckRules(const TiXmlDocument& document, const std::string& scriptPath,
                const std::string& programDirectory, Report& report) {
    ScriptChecker(report, programDirectory, PlacesOf(scriptPath, programDirectory))
        .CheckRoot(*document.RootElement());
}

// CheckScript, its findings given to report.
void CheckScriptInto(const std::string& scriptPath, const std::string& programDirectory,
                     Report& report) {
    const WrittenText written = WrittenText::OfFile(scriptPath);
    const std::vector<ValueReadOtherwise> values = written.ValuesOtherwise();
    TiXmlDocument document(scriptPath.c_str());
    document.SetTabSize(1);  // columns count characters, as editors do
    const xmltoztpj::ScriptLoad load = xmltoztpj::LoadScriptFile(document, scriptPath.c_str());
    // Not a finding about the script: the check cannot be made now.
    if (load == xmltoztpj::ScriptLoad::kNoResources)
        throw std::runtime_error(scriptPath + ": " +
                                 LoadFailure(load, scriptPath, errno, Teller::kCheck));
    // The text, where it was read, is let go before the rules are checked.
    if (CheckLoaded(load, document, written, values, scriptPath, report))
        CheckRules(document, scriptPath, programDirectory, report);
}

// CheckScriptText, its findings given to report.
void CheckTextInto(const std::string& text, const std::string& scriptPath,
                   const std::string& programDirectory, Report& report) {
    TiXmlDocument document(scriptPath.c_str());
    document.SetTabSize(1);
    const xmltoztpj::ScriptLoad load = xmltoztpj::LoadScriptText(document, text);
    const WrittenText written = WrittenText::Given(text);
    const std::vector<ValueReadOtherwise> values = load == xmltoztpj::ScriptLoad::kLoaded
                                                       ? written.ValuesOtherwise()
                                                       : std::vector<ValueReadOtherwise>();
    if (CheckLoaded(load, document, written, values, scriptPath, report))
        CheckRules(document, scriptPath, programDirectory, report);
}

}  // namespace

Report CheckScript(const std::string& scriptPath, const std::string& programDirectory) {
    Report report;
    CheckScriptInto(scriptPath, programDirectory, report);
    return report;
}

Report CheckScriptText(const std::string& text, const std::string& scriptPath,
                       const std::string& programDirectory) {
    Report report;
    CheckTextInto(text, scriptPath, programDirectory, report);
    return report;
}

std::string ProgramDirectory() {
    char directory[xmltoztpj::kModuleDirectoryCapacity];
    return xmltoztpj::GetModuleDirectory(directory) ? directory : std::string();
}

std::string ConverterDirectory(const std::string& nativeDirectory) {
    std::string native = nativeDirectory;
    if (!native.empty() && native.back() != '/' && native.back() != '\\')
        native += static_cast<char>(fs::path::preferred_separator);
    char directory[xmltoztpj::kModuleDirectoryCapacity];
    return platform::ConverterPath(native, directory, sizeof directory) ? directory : std::string();
}

void TraceConversions(bool trace) { xmltoztpj::TraceRuns(trace); }

namespace {

// Finds this program's directory the way the conversion does, has check
// check the script below it, and gives the findings to findings for the
// script named name as the check settles them.
Tally RunCheck(const std::string& name, FindingsWriter& findings,
               const std::function<void(const std::string& programDirectory, Report&)>& check) {
    const std::string programDirectory = ProgramDirectory();
    if (programDirectory.empty())
        return findings.Write(
            name, {{{},
                    Severity::kError,
                    "no-program-directory",
                    "this program's directory cannot be found, or its path is too long: "
                    "no script can be converted here"}});
    findings.Begin(name);
    Report report(findings);
    check(programDirectory, report);
    report.Close();
    return findings.End();
}

}  // namespace

Tally RunScriptCheck(const std::string& scriptPath, FindingsWriter& findings) {
    return RunCheck(scriptPath, findings, [&](const std::string& programDirectory, Report& report) {
        CheckScriptInto(scriptPath, programDirectory, report);
    });
}

Tally RunScriptTextCheck(const std::string& text, const std::string& name,
                         FindingsWriter& findings) {
    return RunCheck(name, findings, [&](const std::string& programDirectory, Report& report) {
        CheckTextInto(text, name, programDirectory, report);
    });
}

}  // namespace script_check
