/*
 * Describes the script's elements and attributes by combining the converter's name table, its clip
 * track table and its attribute rules with short summaries. Places are given as names from the
 * root down, and their depth decides which elements are read there. ChildrenAt lists what can go
 * inside a place, ElementAt resolves one element at its place, and ElementNamed ignores the place.
 * RuleOf then finds an attribute in the resulting ElementInfo, and AttributeDetail puts its rule
 * into words.
 */
#include "lsp/vocabulary.h"

#include <cstdio>
#include <optional>

namespace lsp {

namespace {

using xmltoztpj::ElementKind;

// Returns string literals, so ElementInfo can keep the bare pointer. An empty string means there
// is nothing to say of the kind.
const char* SummaryOf(ElementKind kind) {
    switch (kind) {
        case xmltoztpj::kSlideshow:
            return "The script's root element (any name is read as the root; this is the usual "
                   "one). Its children are converted in document order.";
        case xmltoztpj::kBackgroundColor:
            return "Sets the project's background to a colour; a project keeps only the last "
                   "background.";
        case xmltoztpj::kBackImage:
            return "Sets the project's background to an image; a project keeps only the last "
                   "background.";
        case xmltoztpj::kMainTrack:
            return "The main video track: its photo and video scenes, in order.";
        case xmltoztpj::kPhotoScene:
            return "A scene of still images shown through templates: each \"SwfAction\" adds a "
                   "template clip, each \"image\" fills the next free slot.";
        case xmltoztpj::kVideoScene: return "A scene that plays a video file, or a stretch of it.";
        case xmltoztpj::kSwfAction:
            return "A template clip of the photo scene; its capacity (the images it shows) is "
                   "read from the settings file beside it, the same name ending in \"ini\".";
        case xmltoztpj::kImage:
            return "An image of the photo scene, in the next free slot of its templates.";
        case xmltoztpj::kOutput:
        case xmltoztpj::kFrameRate:
        case xmltoztpj::kTransition:
            return "Recognised, but not converted: it has no effect on the project.";
        default: break;
    }
    // The clip tracks have no case of their own above: they are recognised by the track table, so
    // a track added there gets its summary without a change here.
    if (const ztdatamanager::TrackKindInfo* track = xmltoztpj::ClipTrackOf(kind))
        return track->placed ? "A clip track: each child is a clip, placed by its rectangle."
                             : "A clip track: each child is a clip of the track.";
    return "";
}

std::vector<const xmltoztpj::ElementRules*> RulesOf(ElementKind kind) {
    switch (kind) {
        case xmltoztpj::kBackgroundColor: return {&xmltoztpj::kBackgroundColorRules};
        case xmltoztpj::kBackImage: return {&xmltoztpj::kBackImageRules};
        case xmltoztpj::kVideoScene: return {&xmltoztpj::kVideoSceneRules};
        case xmltoztpj::kSwfAction: return {&xmltoztpj::kTemplateRules};
        case xmltoztpj::kImage: return {&xmltoztpj::kImageRules};
        // Kinds without a case get an empty list, so RuleOf finds no attribute for them.
        default: return {};
    }
}

// These are the same three kinds that SummaryOf calls recognised but not converted, plus the
// unknown one; keep the two in step.
bool IsConverted(ElementKind kind) {
    return kind != xmltoztpj::kOutput && kind != xmltoztpj::kFrameRate &&
           kind != xmltoztpj::kTransition && kind != xmltoztpj::kUnknownElement;
}

ElementInfo InfoOf(ElementKind kind) {
    // The kind indexes the name table directly, so callers pass only kinds of the vocabulary. The
    // values follow the order of the fields in ElementInfo.
    return {xmltoztpj::ElementNameTable[kind], SummaryOf(kind), IsConverted(kind), RulesOf(kind)};
}

ElementKind KindOf(std::string_view name) {
    // The lookup takes a terminated C string, which a view into the script's text is not, so the
    // name is copied first.
    return xmltoztpj::LookupElementKind(std::string(name).c_str());
}

// The clip that any child of a clip track is.
ElementInfo ClipInfo(std::string_view name, const ztdatamanager::TrackKindInfo& track) {
    // The name is taken as given, since it does not decide what the element is; the track does.
    ElementInfo clip{std::string(name), "", true, {&xmltoztpj::kClipRules}};
    if (track.placed) {
        clip.summary =
            "A clip of the track (any element name is a clip), placed by x, y, Width "
            "and Height.";
        // Only a placed track adds the rectangle's attributes, after those common to all clips,
        // and RuleOf searches the sets in this order.
        clip.rules.push_back(&xmltoztpj::kPlacementRules);
    } else {
        clip.summary = "A clip of the track (any element name is a clip).";
    }
    return clip;
}

std::vector<ElementKind> RootChildren() {
    std::vector<ElementKind> kinds = {xmltoztpj::kBackgroundColor, xmltoztpj::kBackImage,
                                      xmltoztpj::kMainTrack};
    // This relies on the enumeration keeping the clip tracks together, from kFirstClipTrack up to
    // just before kUnknownElement. A kind inserted in that range is offered as a child of the
    // root.
    for (int kind = xmltoztpj::kFirstClipTrack; kind < xmltoztpj::kUnknownElement; ++kind)
        kinds.push_back(static_cast<ElementKind>(kind));
    return kinds;
}

// The caller checks the size of path first; at is not tested here.
bool Is(const std::vector<std::string_view>& path, std::size_t at, ElementKind kind) {
    return KindOf(path[at]) == kind;
}

}  // namespace

// The depth is the size of path: 0 is the top of the document, 1 inside the root, 2 inside a
// track, 3 inside a scene. The root's own name is never compared, as any name is read as the root.
// A place that matches no branch gives an empty list.
std::vector<ElementInfo> ChildrenAt(const std::vector<std::string_view>& path) {
    std::vector<ElementKind> kinds;
    if (path.empty()) {
        kinds = {xmltoztpj::kSlideshow};
    } else if (path.size() == 1) {
        // The track's name is at index 1, since index 0 holds the root. The main track is handled
        // before the branch for other elements of this depth, because its children are scenes and
        // not clips.
        kinds = RootChildren();
    } else if (path.size() == 2 && Is(path, 1, xmltoztpj::kMainTrack)) {
        kinds = {xmltoztpj::kPhotoScene, xmltoztpj::kVideoScene};
    } else if (path.size() == 2) {
        // One entry stands for every possible child, under the sample name "Clip". When the
        // element is not a clip track, kinds stays empty and so does the result.
        if (const ztdatamanager::TrackKindInfo* track = xmltoztpj::ClipTrackOf(KindOf(path[1])))
            return {ClipInfo("Clip", *track)};
    } else if (path.size() == 3 && Is(path, 1, xmltoztpj::kMainTrack) &&
               Is(path, 2, xmltoztpj::kPhotoScene)) {
        kinds = {xmltoztpj::kSwfAction, xmltoztpj::kImage};
    }
    std::vector<ElementInfo> children;
    for (const ElementKind kind : kinds) children.push_back(InfoOf(kind));
    return children;
}

std::optional<ElementInfo> ElementAt(const ElementPlace& place) {
    if (place.ancestors.empty()) {
        ElementInfo root = InfoOf(xmltoztpj::kSlideshow);
        // The root keeps the name written in the script, while its summary and rules are those of
        // the usual root.
        root.name = place.name;
        return root;
    }
    // Clips are settled before the search below, which would find only a child literally called
    // "Clip" and miss the other names that are read as clips.
    if (place.ancestors.size() == 2)
        if (const ztdatamanager::TrackKindInfo* track =
                xmltoztpj::ClipTrackOf(KindOf(place.ancestors[1])))
            return ClipInfo(place.name, *track);
    // The list returned by ChildrenAt lives until the loop ends, so the matching entry can be
    // moved out of it. The names must match exactly as the name table spells them.
    for (ElementInfo& child : ChildrenAt(place.ancestors))
        if (child.name == place.name) return std::move(child);
    return std::nullopt;
}

std::optional<ElementInfo> ElementNamed(std::string_view name) {
    const ElementKind kind = KindOf(name);
    // Returning here also keeps kUnknownElement from being used as an index into the name table by
    // InfoOf.
    if (kind == xmltoztpj::kUnknownElement) return std::nullopt;
    return InfoOf(kind);
}

std::string AttributeDetail(const xmltoztpj::AttributeRule& rule) {
    char fallback[32];
    // The %g format drops trailing zeros, so a default of 0 reads "0" and one of 0.5 reads "0.5",
    // for integers and real numbers alike.
    std::snprintf(fallback, sizeof fallback, "%g", rule.fallback);
    std::string detail;
    switch (rule.kind) {
        case xmltoztpj::ValueKind::kPath:
            // A path has no use for the numeric fallback, so the text says that there is no
            // default.
            detail = rule.path == xmltoztpj::PathRule::kTemplate
                         ? "template path, always below the program's directory"
                         : "file path, below the program's directory unless it has a drive";
            detail += ", no default";
            break;
        case xmltoztpj::ValueKind::kInteger:
            detail = std::string("integer, default ") + fallback;
            break;
        case xmltoztpj::ValueKind::kReal:
            // The marker value is also printed as the number, and the note tells the reader that
            // it means an absent attribute.
            detail = std::string("real number, default ") + fallback +
                     (rule.fallback == xmltoztpj::kTimeNotGiven ? " (not given)" : "");
            break;
    }
    // One character of the capacity goes to the terminator: a capacity of 16 gives "up to 15
    // characters".
    return detail + ", up to " + std::to_string(rule.capacity - 1) + " characters";
}

const xmltoztpj::AttributeRule* RuleOf(const ElementInfo& info, std::string_view name) {
    // The first set that has the name wins, so for a placed clip the common clip rules come before
    // the placement rules.
    for (const xmltoztpj::ElementRules* rules : info.rules)
        if (const xmltoztpj::AttributeRule* rule = rules->Find(name)) return rule;
    return nullptr;
}

}  // namespace lsp
