// Reading .ztpj files. The reader checks every member it knows, refuses
// members it does not know or finds twice, and names the place of the first
// fault it finds, e.g. "scenes[2].kind: expected \"video\" or \"photo\",
// found \"audio\"".
//
// The text goes through RapidJSON's event parser once, straight into the
// project: no document tree is built, so reading takes about the memory of
// the project alone, and the parser's own stack is on the heap, so nesting
// costs no call stack. Members are checked as they come; a value that the
// format does not allow where it stands ends the reading at once, so the
// nesting never goes deeper than the format's own.
//
// A fault that is not the text's JSON syntax is weighed against the whole
// text before it is reported: a text that is not JSON, or that is no
// project at all (no "format" member, another format, a newer version), is
// reported as such whatever fault came first.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "datamanager/format/file_input_stream.h"
#include "datamanager/format/json_printer.h"
#include "datamanager/format/project_keys.h"
#include "third_party/rapidjson.h"
#include "datamanager/format/string_escapes.h"
#include "datamanager/format/value_spelling.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/track_kinds.h"

namespace ztdatamanager {

namespace {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw FormatError(where.empty() ? what : where + ": " + what);
}

[[noreturn]] void NotAProject(const std::string& why) {
    Fail("", std::string("not a ") + kFormatName + " project (" + why + ")");
}

[[noreturn]] void NewerVersion(int64_t version) {
    Fail("", "written in format version " + std::to_string(version) +
                 ", newer than this reader knows (" + std::to_string(kFormatVersion) +
                 "): open it with a newer version of ztdatamanager");
}

std::string FormatMismatch(const std::string& found) {
    return "its format is " + found + ", not \"" + kFormatName + "\"";
}

// RapidJSON's parse stack on operator new: an allocation that fails throws
// std::bad_alloc instead of handing the parser a null pointer.
struct StackAllocator {
    void* Malloc(std::size_t size) { return size ? ::operator new(size) : nullptr; }
    void* Realloc(void* old, std::size_t oldSize, std::size_t newSize) {
        if (newSize == 0) {
            Free(old);
            return nullptr;
        }
        void* grown = ::operator new(newSize);
        if (old) std::memcpy(grown, old, std::min(oldSize, newSize));
        Free(old);
        return grown;
    }
    static void Free(void* block) { ::operator delete(block); }
};

using Reader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, StackAllocator>;

// The byte that a two-byte escape such as \\ or \n stands for, by its
// second byte; 0 for \u (six bytes) and for a byte that starts no escape.
char EscapedByte(char second) {
    switch (second) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return 0;
    }
}

// Whether a byte of a string's text stands for itself: not its closing
// quote, not an escape's backslash, not a control byte (which JSON refuses).
bool IsPlain(char byte) {
    return byte != '"' && byte != '\\' && static_cast<unsigned char>(byte) >= 0x20;
}

// What DecodeSimpleText took of a string's text and what it gave.
struct DecodedText {
    std::size_t taken;  // bytes of the text
    std::size_t size;   // decoded bytes
};

// Decodes a string's text from the start of text while it is plain bytes
// and two-byte escapes, into out, which has room for count bytes: up to the
// closing quote, a control byte, a \u escape or the end of the text.
DecodedText DecodeSimpleText(const char* text, std::size_t count, char* out) {
    std::size_t at = 0;
    std::size_t size = 0;
    for (;;) {
        // Plain bytes 8 at a time, the last few byte by byte.
        if (count - at >= sizeof(uint64_t)) {
            const uint64_t word = WordAt(text + at);
            std::memcpy(out + size, &word, sizeof word);  // size <= at: within out
            const uint64_t marked = EscapeMask(word);
            const std::size_t plain = marked == 0 ? sizeof word : FirstMarked(marked);
            at += plain;
            size += plain;
            if (marked == 0) continue;
        } else if (at < count && IsPlain(text[at])) {
            out[size++] = text[at++];
            continue;
        }
        // What comes now is not a plain byte: a two-byte escape is decoded here.
        if (at + 1 >= count || text[at] != '\\') break;
        const char decoded = EscapedByte(text[at + 1]);
        if (decoded == 0) break;
        out[size++] = decoded;
        at += 2;
    }
    return {at, size};
}

// Strict JSON; numbers come as their text, so that integers and doubles are
// told apart and messages show them as written. The project is read
// without the parser's check of UTF-8 (the reader checks its strings), the
// text is identified with it.
constexpr unsigned kProjectParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr unsigned kIdentifyParseFlags = kProjectParseFlags | rapidjson::kParseValidateEncodingFlag;

class ProjectHandler;

}  // namespace

}  // namespace ztdatamanager

// RapidJSON takes a file's text through the stream a byte at a time. Two
// things make most of a project's text and are taken faster in the
// stream's own buffer: the blanks of its indentation, and strings of plain
// bytes and two-byte escapes (a path's backslashes). A project's string
// that ends in the piece in the buffer is decoded there at once and handed
// to the reader; any other string (one that goes on into the next piece,
// or holds a control byte or a \u escape) goes through RapidJSON's own
// loop, which again takes the plain bytes and two-byte escapes at once up
// to the end of the piece, so its errors and their offsets are RapidJSON's.
// A text checked for UTF-8 has every string taken by RapidJSON's loop.
namespace rapidjson {

template <>
inline void SkipWhitespace(ztdatamanager::FileInputStream& in) {
    in.SkipWhitespace();
}

template <>
template <>
inline void ztdatamanager::Reader::ScanCopyUnescapedString(
    ztdatamanager::FileInputStream& in, ztdatamanager::Reader::StackStream<char>& out) {
    constexpr std::size_t kBuffer = 256;  // decoded at most in one go
    char buffer[kBuffer];
    std::size_t count;
    const char* const ahead = in.Ahead(count);
    const ztdatamanager::DecodedText text =
        ztdatamanager::DecodeSimpleText(ahead, std::min(count, kBuffer), buffer);
    if (text.taken == 0) return;
    std::memcpy(out.Push(static_cast<SizeType>(text.size)), buffer, text.size);
    in.Skip(text.taken);
}

}  // namespace rapidjson

namespace ztdatamanager {

namespace {

// How a value shows in a message: containers by kind, scalars as written
// (strings as the printer would write them), cut after kShown characters.
std::string Shown(std::string text) {
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}
std::string ShownString(std::string_view text) { return Shown(QuotedText(text)); }

// The integer that a number's text spells, when it spells one (no fraction
// or exponent) that fits.
std::optional<int64_t> IntegerOf(std::string_view number) {
    int64_t value;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// ---- The format: what each object holds and what each value must be ------

// The objects of the format.
enum class Shape {
    kRoot,
    kBackground,
    kBytes,
    kScene,
    kClip,
    kRect,
    kTemplate,
    kSlot,
    kTrackClip,
    kTracks
};

struct Member {
    std::string_view name;
    Expect value;
};

// The names and values of the members of one shape of object.
struct MemberList {
    const Member* members;
    std::size_t count;

    // The place of name among the members, or count when it is none of them.
    // The member at likely is tried first: members mostly come in the
    // writer's order. The length and first byte tell most names apart
    // before their bytes.
    std::size_t IndexOf(std::string_view name, std::size_t likely) const {
        if (likely < count && Is(likely, name)) return likely;
        std::size_t member = 0;
        while (member < count && !Is(member, name)) ++member;
        return member;
    }

private:
    bool Is(std::size_t member, std::string_view name) const {
        const std::string_view known = members[member].name;
        return known.size() == name.size() && known[0] == name[0] && known == name;
    }
};

template <typename Holder, std::size_t N>
constexpr std::array<Member, N> MembersFrom(const Field<Holder>* fields) {
    std::array<Member, N> members{};
    for (std::size_t member = 0; member < N; ++member)
        members[member] = {fields[member].key, fields[member].value};
    return members;
}
template <typename Holder, std::size_t N>
constexpr std::array<Member, N> MembersFrom(const Field<Holder> (&fields)[N]) {
    return MembersFrom<Holder, N>(fields + 0);
}
template <typename Holder, std::size_t N>
constexpr std::array<Member, N> MembersFrom(const std::array<Field<Holder>, N>& fields) {
    return MembersFrom<Holder, N>(fields.data());
}
constexpr auto kRootMembers = MembersFrom(kRootFields);
constexpr auto kBackgroundMembers = MembersFrom(kBackgroundFields);
constexpr auto kBytesMembers = MembersFrom(kBytesFields);
constexpr auto kSceneMembers = MembersFrom(kSceneFields);
constexpr auto kClipMembers = MembersFrom(kClipFields);
constexpr auto kRectMembers = MembersFrom(kRectFields);
constexpr auto kTemplateMembers = MembersFrom(kTemplateFields);
constexpr auto kSlotMembers = MembersFrom(kSlotFields);
constexpr auto kTrackClipMembers = MembersFrom(kTrackClipFields);
constexpr auto kTracksMembers = MembersFrom(kTracksFields);

template <std::size_t N>
constexpr MemberList ListOf(const std::array<Member, N>& members) {
    return {members.data(), N};
}

MemberList MembersOf(Shape shape) {
    switch (shape) {
        case Shape::kRoot: return ListOf(kRootMembers);
        case Shape::kBackground: return ListOf(kBackgroundMembers);
        case Shape::kBytes: return ListOf(kBytesMembers);
        case Shape::kScene: return ListOf(kSceneMembers);
        case Shape::kClip: return ListOf(kClipMembers);
        case Shape::kRect: return ListOf(kRectMembers);
        case Shape::kTemplate: return ListOf(kTemplateMembers);
        case Shape::kSlot: return ListOf(kSlotMembers);
        case Shape::kTrackClip: return ListOf(kTrackClipMembers);
        case Shape::kTracks: return ListOf(kTracksMembers);
    }
    return {nullptr, 0};
}

// The place of a member among the members of an object.
template <typename Fields>
constexpr std::size_t IndexOfKey(const Fields& fields, std::string_view name) {
    std::size_t member = 0;
    while (member < std::size(fields) && fields[member].key != name) ++member;
    return member;
}
// A scene's members that depend on its kind.
constexpr std::size_t kSceneClip = IndexOfKey(kSceneFields, keys::kClip);
constexpr std::size_t kSceneTemplates = IndexOfKey(kSceneFields, keys::kTemplates);

// Made when a message needs them: a namespace-scope string would be
// allocated while the library loads, where no failure can be handled.
std::string PathWanted() {
    return "a path (a string, or an object with \"" + std::string(keys::kBytes) + "\")";
}
std::string TimeWanted() {
    return std::string("a number, \"") + kInfinity + "\", \"" + kMinusInfinity + "\" or \"" +
           kNotANumber + "\"";
}
std::string KindWanted() {
    return "\"" + std::string(keys::kVideoKind) + "\" or \"" + std::string(keys::kPhotoKind) + "\"";
}

constexpr char kNulInPath[] = "a path cannot hold a NUL byte";

std::string IntegerWanted(int64_t low, int64_t high) {
    return "an integer from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string Wanted(Expect expect) {
    switch (expect) {
        case Expect::kVersion: return IntegerWanted(1, std::numeric_limits<int32_t>::max());
        case Expect::kColour: return IntegerWanted(0, 255);
        case Expect::kInt32:
            return IntegerWanted(std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max());
        case Expect::kSlotIndex: return IntegerWanted(0, std::numeric_limits<int32_t>::max());
        case Expect::kTime: return TimeWanted();
        case Expect::kKind: return KindWanted();
        case Expect::kPath:
        case Expect::kPathOrNull: return PathWanted();
        case Expect::kHexBytes: return "pairs of hexadecimal digits";
        case Expect::kRectOrNull: return "an object";
        case Expect::kScenes:
        case Expect::kTemplates:
        case Expect::kSlots:
        case Expect::kImages:
        case Expect::kTrack: return "an array";
        default: return "an object";
    }
}

// ---- The reader: RapidJSON's events into the project ---------------------

// What an object or array being read is read into.
using Target =
    std::variant<std::monostate, Project*, Background*, SceneDraft*, MediaClip*, TrackClip*, Rect*,
                 TemplateClip*, SlotDraft*, std::vector<Scene>*, std::vector<TemplateClip>*, Slots*,
                 std::vector<std::string>*, std::vector<TrackClip>*>;

// An object or array being read, and where it stands in its parent.
struct Frame {
    bool isArray = false;
    Shape shape = Shape::kRoot;     // of an object
    Expect items = Expect::kScene;  // of an array: what each item must be
    std::string_view key;           // its member name in its parent object, or empty
    std::size_t index = 0;          // its place in its parent array
    uint32_t seen = 0;              // of an object: a bit for each member read
    std::size_t member = 0;         // of an object: the member whose value comes next
    std::size_t count = 0;          // of an array: the items so far
    Target target = {};             // what the values are read into
    MemberList members{};           // of an object: MembersOf(shape)
};

// The place of the member that comes now in the object of a frame whose
// members are fields.
template <typename Value, typename Holder>
Value& PlaceIn(const Field<Holder>* fields, const Frame& frame) {
    return std::get<Value& (*)(Holder&)>(fields[frame.member].into)(
        *std::get<Holder*>(frame.target));
}

// The place of the member that comes now in the object that frame reads.
template <typename Value>
Value& PlaceOfMember(const Frame& frame) {
    switch (frame.shape) {
        case Shape::kRoot: return PlaceIn<Value>(std::data(kRootFields), frame);
        case Shape::kBackground: return PlaceIn<Value>(std::data(kBackgroundFields), frame);
        case Shape::kScene: return PlaceIn<Value>(std::data(kSceneFields), frame);
        case Shape::kClip: return PlaceIn<Value>(std::data(kClipFields), frame);
        case Shape::kRect: return PlaceIn<Value>(std::data(kRectFields), frame);
        case Shape::kTemplate: return PlaceIn<Value>(std::data(kTemplateFields), frame);
        case Shape::kSlot: return PlaceIn<Value>(std::data(kSlotFields), frame);
        case Shape::kTrackClip: return PlaceIn<Value>(std::data(kTrackClipFields), frame);
        case Shape::kTracks: return PlaceIn<Value>(std::data(kTracksFields), frame);
        case Shape::kBytes: break;
    }
    throw std::logic_error("a member without a place of its own");
}

// The items of an array frame.
template <typename Items>
Items& ItemsOf(const Frame& frame) {
    return *std::get<Items*>(frame.target);
}

// The objects and arrays being read, innermost last, and the places in the
// text that messages name.
class FrameStack {
public:
    bool empty() const { return frames_.empty(); }
    std::size_t size() const { return frames_.size(); }
    Frame& back() { return frames_.back(); }
    const Frame& back() const { return frames_.back(); }
    Frame& operator[](std::size_t depth) { return frames_[depth]; }
    const Frame& operator[](std::size_t depth) const { return frames_[depth]; }

    void Open(Shape shape, Target target) {
        Frame& frame = Push(false, target);
        frame.shape = shape;
        frame.members = MembersOf(shape);
    }
    void OpenArray(Expect items, Target target) { Push(true, target).items = items; }
    void Close() { frames_.pop_back(); }

    // What the value that comes now must be; in an array, it is counted.
    Expect Next() {
        if (frames_.empty()) return Expect::kScene;  // the root, which StartObject checks
        Frame& frame = frames_.back();
        if (!frame.isArray) return frame.members.members[frame.member].value;
        ++frame.count;
        return frame.items;
    }

    // The place of the frames up to depth, as messages name it:
    // "scenes[1].templates[0]"; the root is "".
    std::string Where(std::size_t depth) const {
        std::string where;
        for (std::size_t i = 1; i < depth; ++i) {
            const Frame& frame = frames_[i];
            if (frame.key.empty()) {
                where += "[" + std::to_string(frame.index) + "]";
            } else {
                if (!where.empty()) where += '.';
                where += frame.key;
            }
        }
        return where;
    }
    // The place of the value that comes now.
    std::string Where() const {
        std::string where = Where(frames_.size());
        const Frame& frame = frames_.back();
        if (frame.isArray) return where + "[" + std::to_string(frame.count - 1) + "]";
        return (where.empty() ? "" : where + ".") +
               std::string(frame.members.members[frame.member].name);
    }

private:
    // Enters a new frame, with where it stands in the one it is in.
    Frame& Push(bool isArray, Target target) {
        Frame& frame = frames_.emplace_back();
        frame.isArray = isArray;
        frame.target = target;
        if (frames_.size() > 1) {
            const Frame& parent = frames_[frames_.size() - 2];
            if (parent.isArray)
                frame.index = parent.count - 1;
            else
                frame.key = parent.members.members[parent.member].name;
        }
        return frame;
    }

    std::vector<Frame> frames_;
};

std::string NoFormatMember() { return "no \"" + std::string(keys::kFormat) + "\" member"; }

// Whether a scene of the kind read so far may hold this member.
bool SceneAllows(SceneDraft::Kind kind, std::size_t member) {
    if (member == kSceneClip) return kind != SceneDraft::Kind::kPhoto;
    if (member == kSceneTemplates) return kind != SceneDraft::Kind::kVideo;
    return true;
}
// Whether a scene of the kind read must have this member.
bool SceneNeeds(SceneDraft::Kind kind, std::size_t member) {
    if (member == kSceneClip) return kind == SceneDraft::Kind::kVideo;
    if (member == kSceneTemplates) return kind == SceneDraft::Kind::kPhoto;
    return true;
}

class ProjectHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ProjectHandler> {
public:
    explicit ProjectHandler(ProjectReceiver& receiver) : receiver_(receiver) {}

    // Whether the root's format member was read (and was right).
    bool formatRead() const { return formatRead_; }

    bool Null() {
        const Expect expect = frames_.Next();
        if (expect == Expect::kPathOrNull || expect == Expect::kRectOrNull) return true;
        Unexpected(expect, "null");
    }
    bool Bool(bool value) { Unexpected(frames_.Next(), value ? "true" : "false"); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view number(text, length);
        const Expect expect = frames_.Next();
        switch (expect) {
            case Expect::kVersion: return ReadVersion(number);
            case Expect::kColour:
                PlaceOfMember<uint8_t>(frames_.back()) =
                    static_cast<uint8_t>(ReadInteger(expect, number, 0, 255));
                return true;
            case Expect::kInt32:
                PlaceOfMember<int32_t>(frames_.back()) = static_cast<int32_t>(
                    ReadInteger(expect, number, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()));
                return true;
            case Expect::kSlotIndex:
                slot_.index = static_cast<int32_t>(
                    ReadInteger(expect, number, 0, std::numeric_limits<int32_t>::max()));
                slot_.indexText = number;
                return true;
            case Expect::kTime:
                PlaceOfMember<double>(frames_.back()) = ReadTime(number);
                return true;
            default: Unexpected(expect, Shown(std::string(number)));
        }
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view value(text, length);
        const Expect expect = frames_.Next();
        switch (expect) {
            case Expect::kFormat:
                if (value != kFormatName) NotAProject(FormatMismatch(ShownString(value)));
                formatRead_ = true;
                return true;
            case Expect::kTime:
                PlaceOfMember<double>(frames_.back()) = ReadSpecialTime(expect, value);
                return true;
            case Expect::kKind: ReadKind(expect, value); return true;
            case Expect::kPath:
            case Expect::kPathOrNull:
                RequireUtf8(value);
                if (value.find('\0') != std::string_view::npos) Fail(frames_.Where(), kNulInPath);
                StorePath(std::string(value));
                return true;
            case Expect::kHexBytes: ReadHexPath(expect, value); return true;
            default: Unexpected(expect, ShownString(value));
        }
    }
    bool StartObject() {
        if (frames_.empty()) {
            frames_.Open(Shape::kRoot, &shell_);
            return true;
        }
        const Expect expect = frames_.Next();
        Frame& holder = frames_.back();
        switch (expect) {
            case Expect::kBackground:
                frames_.Open(Shape::kBackground, &PlaceOfMember<Background>(holder));
                return true;
            case Expect::kTracks: frames_.Open(Shape::kTracks, &shell_); return true;
            case Expect::kPath:
            case Expect::kPathOrNull: frames_.Open(Shape::kBytes, {}); return true;
            case Expect::kRectOrNull: {
                std::optional<Rect>& rect = PlaceOfMember<std::optional<Rect>>(holder);
                frames_.Open(Shape::kRect, &rect.emplace());
                return true;
            }
            case Expect::kScene:
                scene_ = SceneDraft{};
                frames_.Open(Shape::kScene, &scene_);
                return true;
            case Expect::kClip:
                frames_.Open(Shape::kClip, &PlaceOfMember<MediaClip>(holder));
                return true;
            case Expect::kTemplate:
                frames_.Open(Shape::kTemplate,
                             &ItemsOf<std::vector<TemplateClip>>(holder).emplace_back());
                return true;
            case Expect::kSlot:
                slot_ = SlotDraft{};
                frames_.Open(Shape::kSlot, &slot_);
                return true;
            case Expect::kTrackClip:
                trackClip_ = TrackClip{};
                frames_.Open(Shape::kTrackClip, &trackClip_);
                return true;
            default: Unexpected(expect, "an object");
        }
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        Frame& frame = frames_.back();
        const std::string_view name(text, length);
        const std::size_t member = frame.members.IndexOf(name, frame.seen ? frame.member + 1 : 0);
        if (member == frame.members.count ||
            (frame.shape == Shape::kScene && !SceneAllows(scene_.kind, member)))
            Fail(frames_.Where(frames_.size()), "unknown member " + QuotedText(name));
        if (frame.seen & (1u << member))
            Fail(frames_.Where(frames_.size()), "member " + QuotedText(name) + " is given twice");
        frame.seen |= 1u << member;
        frame.member = member;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        CheckComplete(frames_.back());
        Finish(frames_.back());
        frames_.Close();
        return true;
    }
    bool StartArray() {
        if (frames_.empty()) NotAProject("an array instead of an object");
        const Expect expect = frames_.Next();
        Frame& holder = frames_.back();
        switch (expect) {
            case Expect::kScenes: frames_.OpenArray(Expect::kScene, &shell_.scenes); return true;
            case Expect::kTemplates:
                frames_.OpenArray(Expect::kTemplate,
                                  &PlaceOfMember<std::vector<TemplateClip>>(holder));
                return true;
            case Expect::kSlots:
                frames_.OpenArray(Expect::kSlot, &PlaceOfMember<Slots>(holder));
                return true;
            case Expect::kImages:
                frames_.OpenArray(Expect::kPath, &PlaceOfMember<std::vector<std::string>>(holder));
                return true;
            case Expect::kTrack:
                frames_.OpenArray(Expect::kTrackClip,
                                  &PlaceOfMember<std::vector<TrackClip>>(holder));
                return true;
            default: Unexpected(expect, "an array");
        }
    }
    bool EndArray(rapidjson::SizeType) {
        frames_.Close();
        return true;
    }

private:
    // The parser leaves the check of the text's encoding to the reader: a
    // path is checked once, by the check the writer makes too (any other
    // string that is not UTF-8 is refused for its value). A refused text
    // is parsed again with the parser's own check, which places the fault
    // (see Refuse).
    static void RequireUtf8(std::string_view text) {
        if (!IsUtf8(text))
            Fail("", std::string("not a ") + kFormatName +
                         " project: it is not JSON (a string is not UTF-8)");
    }

    [[noreturn]] void Unexpected(Expect expect, const std::string& found) const {
        if (frames_.empty()) NotAProject(found + " instead of an object");
        if (expect == Expect::kFormat) NotAProject(FormatMismatch(found));
        Fail(frames_.Where(), "expected " + Wanted(expect) + ", found " + found);
    }

    int64_t ReadInteger(Expect expect, std::string_view number, int64_t low, int64_t high) const {
        const std::optional<int64_t> value = IntegerOf(number);
        if (!value || *value < low || *value > high) Unexpected(expect, Shown(std::string(number)));
        return *value;
    }

    bool ReadVersion(std::string_view number) {
        const int64_t version =
            ReadInteger(Expect::kVersion, number, 1, std::numeric_limits<int32_t>::max());
        if (version > kFormatVersion) NewerVersion(version);
        return true;
    }

    double ReadTime(std::string_view number) const {
        double time;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), time);
        if (error != std::errc() || end != number.data() + number.size())
            Fail(frames_.Where(),
                 "the number " + Shown(std::string(number)) + " is out of the range of a double");
        return time;
    }
    double ReadSpecialTime(Expect expect, std::string_view text) const {
        if (text == kInfinity) return std::numeric_limits<double>::infinity();
        if (text == kMinusInfinity) return -std::numeric_limits<double>::infinity();
        if (text == kNotANumber) return std::numeric_limits<double>::quiet_NaN();
        Unexpected(expect, ShownString(text));
    }

    void ReadKind(Expect expect, std::string_view kind) {
        if (kind == keys::kVideoKind)
            scene_.kind = SceneDraft::Kind::kVideo;
        else if (kind == keys::kPhotoKind)
            scene_.kind = SceneDraft::Kind::kPhoto;
        else
            Unexpected(expect, ShownString(kind));
        // A member of the other kind read before the kind was known.
        const Frame& scene = frames_.back();
        const std::size_t other =
            scene_.kind == SceneDraft::Kind::kVideo ? kSceneTemplates : kSceneClip;
        if (scene.seen & (1u << other))
            Fail(frames_.Where(frames_.size()),
                 "unknown member " + QuotedText(kSceneMembers[other].name));
    }

    void ReadHexPath(Expect expect, std::string_view hex) {
        std::string path;
        if (!FromHex(hex, path)) Unexpected(expect, ShownString(hex));
        // The path is the value of the object that holds the bytes.
        if (path.find('\0') != std::string::npos) Fail(frames_.Where(frames_.size()), kNulInPath);
        StorePath(std::move(path));
    }

    // Puts a path where the value that holds it belongs: a member, an image
    // of a slot, or (for a path given as bytes) the member or image that
    // holds the object.
    void StorePath(std::string path) {
        std::size_t depth = frames_.size() - 1;
        if (frames_.back().shape == Shape::kBytes && !frames_.back().isArray) --depth;
        const Frame& holder = frames_[depth];
        if (holder.isArray)
            ItemsOf<std::vector<std::string>>(holder).push_back(std::move(path));
        else
            PlaceOfMember<std::string>(holder) = std::move(path);
    }

    // Refuses an object that lacks a member it must have.
    void CheckComplete(const Frame& frame) const {
        const MemberList& list = frame.members;
        if (frame.seen == (1u << list.count) - 1) return;  // every member read
        if (frame.shape == Shape::kRoot && !(frame.seen & 1u)) NotAProject(NoFormatMember());
        for (std::size_t member = 0; member < list.count; ++member) {
            if (frame.seen & (1u << member)) continue;
            if (frame.shape == Shape::kScene && !SceneNeeds(scene_.kind, member)) continue;
            Fail(frames_.Where(frames_.size()),
                 "missing member " + QuotedText(list.members[member].name));
        }
    }

    // Hands the background, a scene or a track clip to the receiver, and
    // takes a slot into its template clip's slots, each read aside.
    void Finish(const Frame& frame) {
        if (frame.shape == Shape::kScene) {
            if (scene_.kind == SceneDraft::Kind::kVideo)
                receiver_.TakeScene(VideoScene{std::move(scene_.clip)});
            else
                receiver_.TakeScene(PhotoScene{std::move(scene_.templates)});
        } else if (frame.shape == Shape::kTrackClip) {
            // The tracks object's member being read is the clip's track.
            receiver_.TakeTrackClip(frames_[frames_.size() - 3].member, std::move(trackClip_));
        } else if (frame.shape == Shape::kBackground) {
            receiver_.TakeBackground(std::move(shell_.background));
        } else if (frame.shape == Shape::kSlot) {
            auto& slots = ItemsOf<Slots>(frames_[frames_.size() - 2]);
            if (!slots.emplace(slot_.index, std::move(slot_.images)).second)
                Fail(frames_.Where(frames_.size()) + "." + std::string(keys::kSlot),
                     "slot " + slot_.indexText + " is listed twice");
        }
    }

    ProjectReceiver& receiver_;
    // What the frames read into: the background until it is handed over;
    // its scenes and tracks stay empty, the arrays' places.
    Project shell_;
    FrameStack frames_;
    bool formatRead_ = false;
    SceneDraft scene_;     // the scene being read
    SlotDraft slot_;       // the slot being read
    TrackClip trackClip_;  // the track clip being read
};

// Builds the project that a reading hands over.
class ProjectBuilder final : public ProjectReceiver {
public:
    explicit ProjectBuilder(Project& project) : project_(project) {}

    void TakeBackground(Background&& background) override {
        project_.background = std::move(background);
    }
    void TakeScene(Scene&& scene) override { project_.scenes.push_back(std::move(scene)); }
    void TakeTrackClip(std::size_t track, TrackClip&& clip) override {
        (project_.*kTrackKinds[track].clips).push_back(std::move(clip));
    }

private:
    Project& project_;
};

}  // namespace

}  // namespace ztdatamanager

namespace rapidjson {

template <>
template <>
inline void ztdatamanager::Reader::ParseString<ztdatamanager::kProjectParseFlags>(
    ztdatamanager::FileInputStream& in, ztdatamanager::ProjectHandler& handler, bool isKey) {
    in.Take();  // the opening quote
    std::size_t count;
    const char* const ahead = in.Ahead(count);
    char* const decoded = stack_.template Push<char>(count);
    const ztdatamanager::DecodedText text = ztdatamanager::DecodeSimpleText(ahead, count, decoded);
    stack_.template Pop<char>(count);
    bool success;
    if (text.taken < count && ahead[text.taken] == '"') {
        in.Skip(text.taken + 1);
        const auto size = static_cast<SizeType>(text.size);
        success = isKey ? handler.Key(decoded, size, true) : handler.String(decoded, size, true);
    } else {  // as RapidJSON parses a string
        StackStream<char> stackStream(stack_);
        ParseStringToStream<ztdatamanager::kProjectParseFlags, UTF8<>, UTF8<>>(in, stackStream);
        RAPIDJSON_PARSE_ERROR_EARLY_RETURN_VOID;
        const SizeType length = static_cast<SizeType>(stackStream.Length()) - 1;
        const char* const str = stackStream.Pop();
        success = isKey ? handler.Key(str, length, true) : handler.String(str, length, true);
    }
    if (RAPIDJSON_UNLIKELY(!success)) RAPIDJSON_PARSE_ERROR(kParseErrorTermination, in.Tell());
}

}  // namespace rapidjson

namespace ztdatamanager {

namespace {

// What the root of a text says it is: its "format" and "version" members,
// wherever they stand among the others.
class Identification : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Identification> {
public:
    bool rootIsObject = false;
    std::optional<std::string> format;  // as shown in messages
    bool formatIsOurs = false;
    std::optional<int64_t> version;

    bool Null() { return Scalar("null"); }
    bool Bool(bool value) { return Scalar(value ? "true" : "false"); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        if (awaited_ == Awaited::kVersion) version = IntegerOf({text, length});
        return Scalar(Shown(std::string(text, length)));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (awaited_ == Awaited::kFormat)
            formatIsOurs = std::string_view(text, length) == kFormatName;
        return Scalar(ShownString({text, length}));
    }
    bool StartObject() {
        if (depth_ == 0) rootIsObject = true;
        return Open("an object");
    }
    bool StartArray() { return Open("an array"); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view name(text, length);
        awaited_ = Awaited::kNone;
        if (depth_ == 1 && !format && name == keys::kFormat) awaited_ = Awaited::kFormat;
        if (depth_ == 1 && !version && name == keys::kVersion) awaited_ = Awaited::kVersion;
        return true;
    }

private:
    enum class Awaited { kNone, kFormat, kVersion };

    bool Scalar(const std::string& shown) {
        if (awaited_ == Awaited::kFormat) format = shown;
        awaited_ = Awaited::kNone;
        return true;
    }
    bool Open(const char* shown) {
        Scalar(shown);
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    Awaited awaited_ = Awaited::kNone;
};

// ---- Texts and files -----------------------------------------------------

// A file that failed while it was read: the message says what failed.
class ReadFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A RapidJSON input stream over a text in memory that, as FileInputStream
// does, stays on the '\0' after the last byte: the parser's check of UTF-8
// takes as many bytes as a sequence's first byte announces, which in a text
// cut short inside a sequence would go past its end.
class TextInputStream {
public:
    using Ch = char;

    explicit TextInputStream(const std::string& text)
        : start_(text.c_str()), current_(start_), end_(start_ + text.size()) {}

    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        if (current_ != end_) ++current_;
        return c;
    }
    std::size_t Tell() const { return static_cast<std::size_t>(current_ - start_); }

    // Writing is for in-place parsing, which this stream does not offer.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

private:
    const Ch* start_;
    const Ch* current_;
    const Ch* end_;  // the '\0' after the last byte
};

// A text in memory, as a stream as often as it is read.
class TextSource {
public:
    explicit TextSource(const std::string& text) : text_(text) {}
    TextInputStream Open() { return TextInputStream(text_); }
    bool AtNulByte(const TextInputStream& in) const {
        return in.Peek() == '\0' && in.Tell() < text_.size();
    }
    void CheckRead(const TextInputStream&) const {}

private:
    const std::string& text_;
};

// An open file, read from its start each time.
class FileSource {
public:
    explicit FileSource(ReadableFile& file) : file_(file) {}
    FileInputStream Open() {
        if (opened_ && !file_.Rewind()) throw ReadFault(file_.problem());
        opened_ = true;
        return FileInputStream(file_);
    }
    bool AtNulByte(const FileInputStream& in) const { return in.AtNulByte(); }
    void CheckRead(const FileInputStream& in) const {
        if (in.failed()) throw ReadFault(file_.problem());
    }

private:
    ReadableFile& file_;
    bool opened_ = false;
};

// Where a byte of a text is, as messages say it.
struct Position {
    std::size_t line = 1;  // from 1
    std::size_t column;    // from 1
    bool isNulByte;        // the byte is a NUL, which the parser takes for the end
};

template <typename Source>
Position PositionOf(Source& source, std::size_t offset) {
    auto in = source.Open();
    Position position;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < offset; ++at)
        if (in.Take() == '\n') {
            ++position.line;
            lineStart = at + 1;
        }
    position.column = offset - lineStart + 1;
    position.isNulByte = source.AtNulByte(in);
    return position;
}

// Refuses a text that the parser refused at offset, for the reason it gave
// (RapidJSON's English message).
template <typename Source>
[[noreturn]] void NotJson(Source& source, std::size_t offset, rapidjson::ParseErrorCode code) {
    const Position position = PositionOf(source, offset);
    std::string what = position.isNulByte ? "a NUL byte" : rapidjson::GetParseError_En(code);
    if (what.back() == '.') what.pop_back();
    what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    const std::string place = "line " + std::to_string(position.line) + ", column " +
                              std::to_string(position.column) + ": " + what;
    // A number beyond a double's range is JSON, but not a number a project can hold.
    if (code == rapidjson::kParseErrorNumberTooBig && !position.isNulByte) Fail("", place);
    Fail("", std::string("not a ") + kFormatName + " project: it is not JSON (parse error at " +
                 place + ")");
}

// Skips the UTF-8 byte order mark that a text may begin with.
template <typename Stream>
bool SkipByteOrderMark(Stream& in) {
    static const char kMark[] = "\xEF\xBB\xBF";
    if (in.Peek() != kMark[0]) return true;
    for (const char* byte = kMark; *byte; ++byte) {
        if (in.Peek() != *byte) return false;
        in.Take();
    }
    return true;
}

// Parses a whole text with handler; refuses it when it is not JSON.
template <unsigned kFlags, typename Source, typename Handler>
void ParseWhole(Source& source, Handler& handler) {
    auto in = source.Open();
    rapidjson::ParseResult result(rapidjson::kParseErrorValueInvalid, 0);
    try {
        Reader reader;
        if (SkipByteOrderMark(in))
            result = reader.Parse<kFlags>(in, handler);
        else
            result.Set(rapidjson::kParseErrorValueInvalid, in.Tell());
    } catch (const FormatError&) {
        source.CheckRead(in);  // a read that failed is the cause, whatever the text looked like
        throw;
    }
    source.CheckRead(in);
    if (result.IsError()) NotJson(source, result.Offset(), result.Code());
    // The parser takes a NUL byte for the end of the text.
    if (source.AtNulByte(in))
        NotJson(source, in.Tell(), rapidjson::kParseErrorDocumentRootNotSingular);
}

// Reports the fault of a text that is not the project it was read as: the
// text's syntax first, then what its root says it is, then the fault.
template <typename Source>
[[noreturn]] void Refuse(Source& source, const FormatError& fault) {
    Identification identity;
    ParseWhole<kIdentifyParseFlags>(source, identity);
    if (identity.rootIsObject) {
        if (!identity.format) NotAProject(NoFormatMember());
        if (!identity.formatIsOurs) NotAProject(FormatMismatch(*identity.format));
        if (identity.version && *identity.version > kFormatVersion &&
            *identity.version <= std::numeric_limits<int32_t>::max())
            NewerVersion(*identity.version);
    }
    throw fault;
}

// Reads a text into receiver; the fault that stopped it, if one did, not
// yet weighed against the whole text.
template <typename Source>
std::optional<FormatError> ReadParts(Source& source, ProjectReceiver& receiver) {
    ProjectHandler handler(receiver);
    try {
        ParseWhole<kProjectParseFlags>(source, handler);
        return std::nullopt;
    } catch (const FormatError& error) {
        return error;
    }
}

template <typename Source>
Project ReadProject(Source& source) {
    std::optional<FormatError> fault;
    {
        Project project;
        ProjectBuilder builder(project);
        fault = ReadParts(source, builder);
        if (!fault) return project;
    }  // the project read so far is freed before the text is looked at again
    Refuse(source, *fault);
}

// Reads a text into receiver; an empty project, its parts handed over.
template <typename Source>
Project ReadToReceiver(Source& source, ProjectReceiver& receiver) {
    if (const std::optional<FormatError> fault = ReadParts(source, receiver))
        Refuse(source, *fault);
    return {};
}

// A refusal of the file named name. It never throws: should the message
// find no memory, the result says only that memory ran out.
LoadResult Refusal(const std::string& name, const char* what, bool outOfMemory = false) noexcept {
    try {
        return {std::nullopt, name + ": " + what, outOfMemory};
    } catch (...) {
        return {std::nullopt, "out of memory", true};
    }
}

LoadResult OutOfMemory(const std::string& name) noexcept {
    return Refusal(name, "cannot be read: not enough memory", true);
}

// The result of a reading of the text named name: read() gives the project.
template <typename Read>
LoadResult Load(const std::string& name, const Read& read) noexcept {
    try {
        return {read(), {}};
    } catch (const FormatError& error) {
        return Refusal(name, error.what());
    } catch (const ReadFault& error) {
        return Refusal(name, error.what());
    } catch (const std::bad_alloc&) {
        return OutOfMemory(name);
    } catch (...) {
        return Refusal(name, "cannot be read: unexpected fault");
    }
}

// The result of a reading of the file at path: read(source) gives the project.
template <typename Read>
LoadResult LoadFile(const std::string& path, const Read& read) noexcept {
    try {
        ReadableFile file(path);
        if (!file.isOpen()) return Refusal(path, file.problem().c_str());
        FileSource source(file);
        return Load(path, [&] { return read(source); });
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    } catch (...) {
        return Refusal(path, "cannot be read: unexpected fault");
    }
}

}  // namespace

LoadResult ParseProjectText(const std::string& text, const std::string& name) {
    TextSource source(text);
    return Load(name, [&] { return ReadProject(source); });
}

LoadResult LoadProjectFile(const std::string& path) {
    return LoadFile(path, [](FileSource& source) { return ReadProject(source); });
}

LoadResult ReadProjectFile(const std::string& path, ProjectReceiver& receiver) {
    return LoadFile(path, [&](FileSource& source) { return ReadToReceiver(source, receiver); });
}

}  // namespace ztdatamanager
