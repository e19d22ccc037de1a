// The rulebook of the script's attributes: for every element the converter
// acts on, each attribute it reads, with the capacity of the buffer its value
// is read into, its value when it is not set, how its text is converted and
// which rule resolves it as a path. The track builders read their elements
// by these rules, and the script check reports by the same ones, so that a
// change here changes both.
#ifndef XMLTOZTPJ_COMMON_SCRIPT_RULES_H
#define XMLTOZTPJ_COMMON_SCRIPT_RULES_H

#include <cstddef>
#include <string_view>

#include "ztdatamanager/ztdatamanager.h"

namespace xmltoztpj {

// How an attribute's text becomes the value a builder uses.
enum class ValueKind {
    kPath,     // text that names a file, resolved by the attribute's path rule
    kInteger,  // ConvertInteger
    kReal,     // ConvertReal
};

// The rules that anchor a script path at ModuleDirectory (driver/paths.h).
enum class PathRule {
    kNone,        // not a path
    kMedia,       // ResolveMediaPath
    kTemplate,    // ResolveTemplatePath
    kVideoScene,  // ResolveVideoScenePath
};

struct AttributeRule {
    const char* name;
    ValueKind kind;
    std::size_t capacity;      // of the value's buffer, terminator included
    double fallback;           // a number's value when the attribute is not set
    PathRule path;             // a path's rule
    std::size_t pathCapacity;  // of the resolved path's buffer, terminator included
};

constexpr AttributeRule PathAttributeRule(const char* name, std::size_t capacity, PathRule path,
                                          std::size_t pathCapacity) {
    return {name, ValueKind::kPath, capacity, 0.0, path, pathCapacity};
}
constexpr AttributeRule IntegerAttributeRule(const char* name, std::size_t capacity, int fallback) {
    return {name, ValueKind::kInteger, capacity, static_cast<double>(fallback), PathRule::kNone, 0};
}
constexpr AttributeRule RealAttributeRule(const char* name, std::size_t capacity, double fallback) {
    return {name, ValueKind::kReal, capacity, fallback, PathRule::kNone, 0};
}

// The attributes one kind of element is read by, in the order a builder
// reads them.
class ElementRules {
public:
    template <std::size_t N>
    constexpr ElementRules(const AttributeRule (&rules)[N]) : rules_(rules), count_(N) {}

    constexpr const AttributeRule* begin() const { return rules_; }
    constexpr const AttributeRule* end() const { return rules_ + count_; }

    constexpr bool Holds(const AttributeRule& rule) const {
        for (const AttributeRule& own : *this)
            if (&own == &rule) return true;
        return false;
    }

    // The rule of the attribute called name, or null when it is not read.
    constexpr const AttributeRule* Find(std::string_view name) const {
        for (const AttributeRule& rule : *this)
            if (name == rule.name) return &rule;
        return nullptr;
    }

private:
    const AttributeRule* rules_;
    std::size_t count_;
};

// Scene and clip values and paths: 254 characters. The background's are as
// long as the background record's image path.
constexpr std::size_t kSceneCapacity = 255;
constexpr std::size_t kBackgroundCapacity = sizeof(BackgroundInfo{}.imagePath);
constexpr std::size_t kTemplatePathCapacity = 512;
constexpr double kTimeNotGiven = -1.0;  // a clip's stretch of its file that is not given

// "BackgroundColor": a colour component is the low 8 bits of its integer.
inline constexpr AttributeRule kBackgroundColorAttributes[] = {
    IntegerAttributeRule("R", kBackgroundCapacity, 0),
    IntegerAttributeRule("G", kBackgroundCapacity, 0),
    IntegerAttributeRule("B", kBackgroundCapacity, 0),
};
// "BackImage".
inline constexpr AttributeRule kBackImageAttributes[] = {
    PathAttributeRule("FileName", kBackgroundCapacity, PathRule::kMedia, kBackgroundCapacity),
};
// "VideoScene" in a "MainTrack".
inline constexpr AttributeRule kVideoSceneAttributes[] = {
    PathAttributeRule("FileName", kSceneCapacity, PathRule::kVideoScene, kSceneCapacity),
    RealAttributeRule("StartTimeInFile", kSceneCapacity, kTimeNotGiven),
    RealAttributeRule("EndTimeInFile", kSceneCapacity, kTimeNotGiven),
};
// "SwfAction" in a "PhotoScene": a template clip. Its settings path is as
// long as its template path and has room for kSettingsPathCapacity
// characters (tracks/photo_scene_layout.h).
inline constexpr AttributeRule kTemplateAttributes[] = {
    PathAttributeRule("FileName", kSceneCapacity, PathRule::kTemplate, kTemplatePathCapacity),
};
// "image" in a "PhotoScene".
inline constexpr AttributeRule kImageAttributes[] = {
    PathAttributeRule("name", kSceneCapacity, PathRule::kMedia, kSceneCapacity),
};
// Every child element of an "EffectTrack", "IllustrateTrack", "MusicTrack"
// and "TextTrack": a clip of that track.
inline constexpr AttributeRule kClipAttributes[] = {
    PathAttributeRule("FileName", kSceneCapacity, PathRule::kMedia, kSceneCapacity),
    RealAttributeRule("StartTimeInFile", kSceneCapacity, kTimeNotGiven),
    RealAttributeRule("EndTimeInFile", kSceneCapacity, kTimeNotGiven),
    RealAttributeRule("StartTimeInTrack", kSceneCapacity, 0.0),
};
// The placement rectangle of a clip of an "IllustrateTrack", read after the
// clip's other attributes: a size that is not set adds nothing.
inline constexpr AttributeRule kPlacementAttributes[] = {
    IntegerAttributeRule("x", kSceneCapacity, 0),
    IntegerAttributeRule("y", kSceneCapacity, 0),
    IntegerAttributeRule("Width", kSceneCapacity, 0),
    IntegerAttributeRule("Height", kSceneCapacity, 0),
};

inline constexpr ElementRules kBackgroundColorRules{kBackgroundColorAttributes};
inline constexpr ElementRules kBackImageRules{kBackImageAttributes};
inline constexpr ElementRules kVideoSceneRules{kVideoSceneAttributes};
inline constexpr ElementRules kTemplateRules{kTemplateAttributes};
inline constexpr ElementRules kImageRules{kImageAttributes};
inline constexpr ElementRules kClipRules{kClipAttributes};
inline constexpr ElementRules kPlacementRules{kPlacementAttributes};

// The largest value and resolved path any rule reads: an attribute reader's
// buffers hold either.
constexpr std::size_t kLargestValueCapacity = kTemplatePathCapacity;
constexpr std::size_t kLargestPathCapacity = kTemplatePathCapacity;

namespace script_rules_detail {
constexpr bool Fit(const ElementRules& rules) {
    for (const AttributeRule& rule : rules)
        if (rule.capacity > kLargestValueCapacity || rule.pathCapacity > kLargestPathCapacity)
            return false;
    return true;
}
}  // namespace script_rules_detail
static_assert(script_rules_detail::Fit(kBackgroundColorRules) &&
                  script_rules_detail::Fit(kBackImageRules) &&
                  script_rules_detail::Fit(kVideoSceneRules) &&
                  script_rules_detail::Fit(kTemplateRules) &&
                  script_rules_detail::Fit(kImageRules) && script_rules_detail::Fit(kClipRules) &&
                  script_rules_detail::Fit(kPlacementRules),
              "an attribute reader's buffers hold every value and path of the rulebook");

// A rule of one element's list as the builders read it, of kind Kind: made
// from the list and the attribute's name at compile time, so that a name
// the list does not hold, or an attribute of another kind, does not compile.
template <ValueKind Kind>
class TypedRule {
public:
    constexpr TypedRule(const ElementRules& rules, std::string_view name)
        : rule_(Checked(rules, name)) {}
    constexpr const AttributeRule& operator*() const { return rule_; }
    constexpr const AttributeRule* operator->() const { return &rule_; }

private:
    // Walks the list itself rather than testing a found pointer for null,
    // which GCC does not take as a constant expression under the sanitizers.
    static constexpr const AttributeRule& Checked(const ElementRules& rules,
                                                  std::string_view name) {
        for (const AttributeRule& rule : rules)
            if (name == rule.name && rule.kind == Kind) return rule;
        throw "no rule of this kind and name in the list";
    }
    const AttributeRule& rule_;
};
using IntegerRule = TypedRule<ValueKind::kInteger>;
using RealRule = TypedRule<ValueKind::kReal>;
using PathValueRule = TypedRule<ValueKind::kPath>;

// The rules by name, as the builders read them.
namespace rules {
inline constexpr IntegerRule kBackgroundRed{kBackgroundColorRules, "R"};
inline constexpr IntegerRule kBackgroundGreen{kBackgroundColorRules, "G"};
inline constexpr IntegerRule kBackgroundBlue{kBackgroundColorRules, "B"};
inline constexpr PathValueRule kBackImageFileName{kBackImageRules, "FileName"};
inline constexpr PathValueRule kVideoSceneFileName{kVideoSceneRules, "FileName"};
inline constexpr RealRule kVideoSceneStartTimeInFile{kVideoSceneRules, "StartTimeInFile"};
inline constexpr RealRule kVideoSceneEndTimeInFile{kVideoSceneRules, "EndTimeInFile"};
inline constexpr PathValueRule kTemplateFileName{kTemplateRules, "FileName"};
inline constexpr PathValueRule kImageName{kImageRules, "name"};
inline constexpr PathValueRule kClipFileName{kClipRules, "FileName"};
inline constexpr RealRule kClipStartTimeInFile{kClipRules, "StartTimeInFile"};
inline constexpr RealRule kClipEndTimeInFile{kClipRules, "EndTimeInFile"};
inline constexpr RealRule kClipStartTimeInTrack{kClipRules, "StartTimeInTrack"};
inline constexpr IntegerRule kPlacementX{kPlacementRules, "x"};
inline constexpr IntegerRule kPlacementY{kPlacementRules, "y"};
inline constexpr IntegerRule kPlacementWidth{kPlacementRules, "Width"};
inline constexpr IntegerRule kPlacementHeight{kPlacementRules, "Height"};
}  // namespace rules

}  // namespace xmltoztpj

#endif
