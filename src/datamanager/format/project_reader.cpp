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
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "datamanager/format/json_printer.h"
#include "datamanager/format/rapidjson_reader.h"
#include "datamanager/format/string_escapes.h"
#include "datamanager/format/value_spelling.h"
#include "datamanager/storage/readable_file.h"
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

// Decodes a string's text from the start of text while it is plain bytes
// and two-byte escapes, into the buffer: up to the closing quote, a control
// byte, a \u escape, the end of the text or the buffer's last 8 bytes.
class SimpleTextDecoder {
public:
    // How many bytes of text were decoded; the decoded bytes are data().
    std::size_t Decode(const char* text, std::size_t count) {
        std::size_t at = 0;
        size_ = 0;
        while (size_ <= kCapacity - sizeof(uint64_t)) {
            // Plain bytes 8 at a time, the last few byte by byte.
            if (count - at >= sizeof(uint64_t)) {
                const uint64_t word = WordAt(text + at);
                std::memcpy(buffer_ + size_, &word, sizeof word);
                const uint64_t marked = EscapeMask(word);
                const std::size_t plain = marked == 0 ? sizeof word : FirstMarked(marked);
                at += plain;
                size_ += plain;
                if (marked == 0) continue;
            } else if (at < count && IsPlain(text[at])) {
                buffer_[size_++] = text[at++];
                continue;
            }
            // What comes now is not a plain byte: a two-byte escape is decoded here.
            if (at + 1 >= count || text[at] != '\\') break;
            const char decoded = EscapedByte(text[at + 1]);
            if (decoded == 0) break;
            buffer_[size_++] = decoded;
            at += 2;
        }
        return at;
    }
    const char* data() const { return buffer_; }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kCapacity = 256;
    char buffer_[kCapacity];
    std::size_t size_ = 0;
};

}  // namespace

}  // namespace ztdatamanager

// RapidJSON takes a file's text through the stream a byte at a time. Two
// things make most of a project's text and are taken faster in the
// stream's own buffer: the blanks of its indentation, and the plain bytes
// of strings with their two-byte escapes (a path's backslashes), decoded to
// the parser's stack at once up to the closing quote, a control byte, a \u
// escape or the end of the piece. RapidJSON's own loop takes whatever comes
// then, as it takes every string of a text that it checks for UTF-8.
namespace rapidjson {

template <>
inline void SkipWhitespace(ztdatamanager::FileInputStream& in) {
    in.SkipWhitespace();
}

template <>
template <>
inline void ztdatamanager::Reader::ScanCopyUnescapedString(
    ztdatamanager::FileInputStream& in, ztdatamanager::Reader::StackStream<char>& out) {
    std::size_t count;
    const char* const ahead = in.Ahead(count);
    ztdatamanager::SimpleTextDecoder decoder;
    const std::size_t taken = decoder.Decode(ahead, count);
    if (taken == 0) return;
    std::memcpy(out.Push(static_cast<SizeType>(decoder.size())), decoder.data(), decoder.size());
    in.Skip(taken);
}

}  // namespace rapidjson

namespace ztdatamanager {

namespace {

// Strict JSON; numbers come as their text, so that integers and doubles are
// told apart and messages show them as written. The project is read
// without the parser's check of UTF-8 (the reader checks its strings), the
// text is identified with it.
constexpr unsigned kProjectParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr unsigned kIdentifyParseFlags = kProjectParseFlags | rapidjson::kParseValidateEncodingFlag;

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

// What a value must be, by where it stands.
enum class Expect {
    kFormat,
    kVersion,
    kColour,
    kInt32,
    kSlotIndex,
    kTime,
    kKind,
    kPath,
    kPathOrNull,
    kHexBytes,
    kRectOrNull,
    kBackground,
    kScenes,
    kTracks,
    kScene,
    kClip,
    kTemplates,
    kTemplate,
    kSlots,
    kSlot,
    kImages,
    kTrack,
    kTrackClip,
};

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

// The members of each object, in the order in which they are reported missing.
constexpr Member kRootMembers[] = {{"format", Expect::kFormat},
                                   {"version", Expect::kVersion},
                                   {"background", Expect::kBackground},
                                   {"scenes", Expect::kScenes},
                                   {"tracks", Expect::kTracks}};
constexpr Member kBackgroundMembers[] = {{"red", Expect::kColour},
                                         {"green", Expect::kColour},
                                         {"blue", Expect::kColour},
                                         {"image", Expect::kPathOrNull}};
constexpr Member kBytesMembers[] = {{kBytesMember, Expect::kHexBytes}};
constexpr Member kSceneMembers[] = {
    {"kind", Expect::kKind}, {"clip", Expect::kClip}, {"templates", Expect::kTemplates}};
constexpr Member kClipMembers[] = {{"path", Expect::kPath},
                                   {"startInFile", Expect::kTime},
                                   {"endInFile", Expect::kTime},
                                   {"rect", Expect::kRectOrNull}};
constexpr Member kRectMembers[] = {{"left", Expect::kInt32},
                                   {"top", Expect::kInt32},
                                   {"right", Expect::kInt32},
                                   {"bottom", Expect::kInt32}};
constexpr Member kTemplateMembers[] = {
    {"template", Expect::kPath}, {"settings", Expect::kPath}, {"slots", Expect::kSlots}};
constexpr Member kSlotMembers[] = {{"slot", Expect::kSlotIndex}, {"images", Expect::kImages}};
constexpr Member kTrackClipMembers[] = {{"path", Expect::kPath},
                                        {"startInFile", Expect::kTime},
                                        {"endInFile", Expect::kTime},
                                        {"rect", Expect::kRectOrNull},
                                        {"startInTrack", Expect::kTime}};
constexpr std::array<Member, kTrackKindCount> kTracksMembers = [] {
    std::array<Member, kTrackKindCount> members{};
    for (std::size_t kind = 0; kind < kTrackKindCount; ++kind)
        members[kind] = {kTrackKinds[kind].projectName, Expect::kTrack};
    return members;
}();

struct MemberList {
    const Member* members;
    std::size_t count;

    // The place of name among the members, or count when it is none of them;
    // the length and first byte tell most names apart before their bytes.
    std::size_t IndexOf(std::string_view name) const {
        std::size_t member = 0;
        while (member < count) {
            const std::string_view known = members[member].name;
            if (known.size() == name.size() && known[0] == name[0] && known == name) break;
            ++member;
        }
        return member;
    }
};

template <std::size_t N>
constexpr MemberList ListOf(const Member (&members)[N]) {
    return {members, N};
}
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

// The index in MembersOf(shape) of a scene's members that depend on its kind.
constexpr std::size_t kSceneClip = 1, kSceneTemplates = 2;
// The index in kTrackClipMembers of the member that only track clips have.
constexpr std::size_t kStartInTrack = 4;

// Made when a message needs them: a namespace-scope string would be
// allocated while the library loads, where no failure can be handled.
std::string PathWanted() {
    return std::string("a path (a string, or an object with \"") + kBytesMember + "\")";
}
std::string TimeWanted() {
    return std::string("a number, \"") + kInfinity + "\", \"" + kMinusInfinity + "\" or \"" +
           kNotANumber + "\"";
}

constexpr char kNulInPath[] = "a path cannot hold a NUL byte";

std::string IntegerWanted(int64_t low, int64_t high) {
    return "an integer from " + std::to_string(low) + " to " + std::to_string(high);
}

// ---- The reader: RapidJSON's events into the project ---------------------

enum class SceneKind { kUnknown, kVideo, kPhoto };

// An object or array being read, and where it stands in its parent.
struct Frame {
    bool isArray;
    Shape shape;             // of an object
    Expect items;            // of an array: what each item must be
    std::string_view key;    // its member name in its parent object, or empty
    std::size_t index;       // its place in its parent array
    uint32_t seen = 0;       // of an object: a bit for each member read
    std::size_t member = 0;  // of an object: the member whose value comes next
    std::size_t count = 0;   // of an array: the items so far
    void* target = nullptr;  // what the values are read into
    MemberList members{};    // of an object: MembersOf(shape)
};

class ProjectHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ProjectHandler> {
public:
    explicit ProjectHandler(Project& project) : project_(project) {}

    // Whether the root's "format" member was read (and was right).
    bool formatRead() const { return formatRead_; }

    bool Null() {
        const Expect expect = Next();
        if (expect == Expect::kPathOrNull || expect == Expect::kRectOrNull) return true;
        Unexpected(expect, "null");
    }
    bool Bool(bool value) { Unexpected(Next(), value ? "true" : "false"); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view number(text, length);
        const Expect expect = Next();
        switch (expect) {
            case Expect::kVersion: return ReadVersion(number);
            case Expect::kColour:
                *static_cast<uint8_t*>(Target()) =
                    static_cast<uint8_t>(ReadInteger(expect, number, 0, 255));
                return true;
            case Expect::kInt32:
                *static_cast<int32_t*>(Target()) = static_cast<int32_t>(
                    ReadInteger(expect, number, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()));
                return true;
            case Expect::kSlotIndex:
                slotIndex_ = static_cast<int32_t>(
                    ReadInteger(expect, number, 0, std::numeric_limits<int32_t>::max()));
                slotIndexText_ = number;
                return true;
            case Expect::kTime: *static_cast<double*>(Target()) = ReadTime(number); return true;
            default: Unexpected(expect, Shown(std::string(number)));
        }
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view value(text, length);
        const Expect expect = Next();
        switch (expect) {
            case Expect::kFormat:
                if (value != kFormatName) NotAProject(FormatMismatch(ShownString(value)));
                formatRead_ = true;
                return true;
            case Expect::kTime:
                *static_cast<double*>(Target()) = ReadSpecialTime(expect, value);
                return true;
            case Expect::kKind: ReadKind(expect, value); return true;
            case Expect::kPath:
            case Expect::kPathOrNull:
                RequireUtf8(value);
                if (value.find('\0') != std::string_view::npos) Fail(Where(), kNulInPath);
                StorePath(std::string(value));
                return true;
            case Expect::kHexBytes: ReadHexPath(expect, value); return true;
            default: Unexpected(expect, ShownString(value));
        }
    }
    bool StartObject() {
        if (frames_.empty()) return Open(Shape::kRoot, &project_);
        const Expect expect = Next();
        switch (expect) {
            case Expect::kBackground: return Open(Shape::kBackground, &project_.background);
            case Expect::kTracks: return Open(Shape::kTracks, &project_);
            case Expect::kPath:
            case Expect::kPathOrNull: return Open(Shape::kBytes, nullptr);
            case Expect::kRectOrNull: {
                auto& rect = *static_cast<std::optional<Rect>*>(Target());
                rect.emplace();
                return Open(Shape::kRect, &*rect);
            }
            case Expect::kScene: {
                sceneKind_ = SceneKind::kUnknown;
                sceneClip_ = MediaClip{};
                sceneTemplates_.clear();
                return Open(Shape::kScene, nullptr);
            }
            case Expect::kClip: return Open(Shape::kClip, &sceneClip_);
            case Expect::kTemplate: return Open(Shape::kTemplate, &sceneTemplates_.emplace_back());
            case Expect::kSlot: slotImages_.clear(); return Open(Shape::kSlot, Target());
            case Expect::kTrackClip: {
                auto& track = *static_cast<std::vector<TrackClip>*>(Target());
                return Open(Shape::kTrackClip, &track.emplace_back());
            }
            default: Unexpected(expect, "an object");
        }
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        Frame& frame = frames_.back();
        const std::string_view name(text, length);
        const std::size_t member = frame.members.IndexOf(name);
        if (member == frame.members.count || !AllowedInScene(frame, member))
            Fail(Where(frames_.size()), "unknown member " + QuotedText(name));
        if (frame.seen & (1u << member))
            Fail(Where(frames_.size()), "member " + QuotedText(name) + " is given twice");
        frame.seen |= 1u << member;
        frame.member = member;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        Frame& frame = frames_.back();
        CheckComplete(frame);
        Finish(frame);
        frames_.pop_back();
        return true;
    }
    bool StartArray() {
        if (frames_.empty()) NotAProject("an array instead of an object");
        const Expect expect = Next();
        switch (expect) {
            case Expect::kScenes: return OpenArray(Expect::kScene, &project_.scenes);
            case Expect::kTemplates: return OpenArray(Expect::kTemplate, nullptr);
            case Expect::kSlots: return OpenArray(Expect::kSlot, Target());
            case Expect::kImages: return OpenArray(Expect::kPath, nullptr);
            case Expect::kTrack:
                return OpenArray(Expect::kTrackClip, TrackOf(frames_.back().member));
            default: Unexpected(expect, "an array");
        }
    }
    bool EndArray(rapidjson::SizeType) {
        frames_.pop_back();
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

    // What the value that comes now must be; in an array, it is counted.
    Expect Next() {
        if (frames_.empty()) return Expect::kScene;  // the root, which Root() checks
        Frame& frame = frames_.back();
        if (!frame.isArray) return frame.members.members[frame.member].value;
        ++frame.count;
        return frame.items;
    }

    // Where the value that comes now is read into.
    void* Target() {
        Frame& frame = frames_.back();
        if (frame.isArray) return frame.target;
        switch (frame.shape) {
            case Shape::kBackground: {
                auto& background = *static_cast<Background*>(frame.target);
                uint8_t* colours[] = {&background.red, &background.green, &background.blue};
                return colours[frame.member];
            }
            case Shape::kClip:
            case Shape::kTrackClip: {
                if (frame.member == kStartInTrack)
                    return &static_cast<TrackClip*>(frame.target)->startInTrack;
                MediaClip& clip = ClipOf(frame);
                void* fields[] = {&clip.path, &clip.startInFile, &clip.endInFile, &clip.rect};
                return fields[frame.member];
            }
            case Shape::kRect: {
                auto& rect = *static_cast<Rect*>(frame.target);
                int32_t* sides[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
                return sides[frame.member];
            }
            case Shape::kTemplate: return &static_cast<TemplateClip*>(frame.target)->slots;
            default: return nullptr;
        }
    }

    static MediaClip& ClipOf(const Frame& frame) {
        if (frame.shape == Shape::kTrackClip) return static_cast<TrackClip*>(frame.target)->clip;
        return *static_cast<MediaClip*>(frame.target);
    }

    std::vector<TrackClip>* TrackOf(std::size_t member) {
        return &(project_.*kTrackKinds[member].clips);
    }

    bool Open(Shape shape, void* target) {
        Frame frame{false, shape, Expect::kScene, {}, 0};
        frame.target = target;
        frame.members = MembersOf(shape);
        Place(frame);
        frames_.push_back(frame);
        return true;
    }
    bool OpenArray(Expect items, void* target) {
        Frame frame{true, Shape::kRoot, items, {}, 0};
        frame.target = target;
        Place(frame);
        frames_.push_back(frame);
        return true;
    }
    // Records where a new frame stands in the one it is in.
    void Place(Frame& frame) const {
        if (frames_.empty()) return;
        const Frame& parent = frames_.back();
        if (parent.isArray)
            frame.index = parent.count - 1;
        else
            frame.key = parent.members.members[parent.member].name;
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

    std::string Wanted(Expect expect) const {
        switch (expect) {
            case Expect::kVersion: return IntegerWanted(1, std::numeric_limits<int32_t>::max());
            case Expect::kColour: return IntegerWanted(0, 255);
            case Expect::kInt32:
                return IntegerWanted(std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
            case Expect::kSlotIndex: return IntegerWanted(0, std::numeric_limits<int32_t>::max());
            case Expect::kTime: return TimeWanted();
            case Expect::kKind: return "\"video\" or \"photo\"";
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

    [[noreturn]] void Unexpected(Expect expect, const std::string& found) const {
        if (frames_.empty()) NotAProject(found + " instead of an object");
        if (expect == Expect::kFormat) NotAProject(FormatMismatch(found));
        Fail(Where(), "expected " + Wanted(expect) + ", found " + found);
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
            Fail(Where(),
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
        if (kind == "video")
            sceneKind_ = SceneKind::kVideo;
        else if (kind == "photo")
            sceneKind_ = SceneKind::kPhoto;
        else
            Unexpected(expect, ShownString(kind));
        // A member of the other kind read before the kind was known.
        const Frame& scene = frames_.back();
        const std::size_t other = sceneKind_ == SceneKind::kVideo ? kSceneTemplates : kSceneClip;
        if (scene.seen & (1u << other))
            Fail(Where(frames_.size()), "unknown member " + QuotedText(kSceneMembers[other].name));
    }

    // Whether a scene may hold this member, as far as its kind is known.
    bool AllowedInScene(const Frame& frame, std::size_t member) const {
        if (frame.shape != Shape::kScene || sceneKind_ == SceneKind::kUnknown) return true;
        if (member == kSceneClip) return sceneKind_ == SceneKind::kVideo;
        if (member == kSceneTemplates) return sceneKind_ == SceneKind::kPhoto;
        return true;
    }

    void ReadHexPath(Expect expect, std::string_view hex) {
        std::string path;
        if (!FromHex(hex, path)) Unexpected(expect, ShownString(hex));
        // The path is the value of the object that holds "bytes".
        if (path.find('\0') != std::string::npos) Fail(Where(frames_.size()), kNulInPath);
        StorePath(std::move(path));
    }

    // Puts a path where the value that holds it belongs: a member, an image
    // of a slot, or (for a path given as bytes) the member or image that
    // holds the object.
    void StorePath(std::string path) {
        std::size_t depth = frames_.size() - 1;
        if (frames_.back().shape == Shape::kBytes && !frames_.back().isArray) --depth;
        Frame& holder = frames_[depth];
        if (holder.isArray) {
            slotImages_.push_back(std::move(path));
        } else if (holder.shape == Shape::kBackground) {
            project_.background.imagePath = std::move(path);
        } else if (holder.shape == Shape::kTemplate) {
            auto& clip = *static_cast<TemplateClip*>(holder.target);
            (holder.member == 0 ? clip.templatePath : clip.settingsPath) = std::move(path);
        } else {
            ClipOf(holder).path = std::move(path);
        }
    }

    // Refuses an object that lacks a member it must have.
    void CheckComplete(const Frame& frame) const {
        const MemberList& list = frame.members;
        if (frame.seen == (1u << list.count) - 1) return;  // every member read
        if (frame.shape == Shape::kRoot && !(frame.seen & 1u)) NotAProject("no \"format\" member");
        for (std::size_t member = 0; member < list.count; ++member) {
            if (frame.seen & (1u << member)) continue;
            if (frame.shape == Shape::kScene && !Needed(member)) continue;
            Fail(Where(frames_.size()), "missing member " + QuotedText(list.members[member].name));
        }
    }
    // Whether a scene of the kind read must have this member.
    bool Needed(std::size_t member) const {
        if (member == kSceneClip) return sceneKind_ == SceneKind::kVideo;
        if (member == kSceneTemplates) return sceneKind_ == SceneKind::kPhoto;
        return true;
    }

    // Takes a whole object into the project where it is not read in place.
    void Finish(const Frame& frame) {
        if (frame.shape == Shape::kScene) {
            if (sceneKind_ == SceneKind::kVideo)
                project_.scenes.emplace_back(VideoScene{std::move(sceneClip_)});
            else
                project_.scenes.emplace_back(PhotoScene{std::move(sceneTemplates_)});
        } else if (frame.shape == Shape::kSlot) {
            auto& slots = *static_cast<std::map<int32_t, std::vector<std::string>>*>(frame.target);
            if (!slots.emplace(slotIndex_, std::move(slotImages_)).second)
                Fail(Where(frames_.size()) + ".slot",
                     "slot " + slotIndexText_ + " is listed twice");
        }
    }

    Project& project_;
    std::vector<Frame> frames_;
    bool formatRead_ = false;
    // The scene being read: its members are kept until its kind is known.
    SceneKind sceneKind_ = SceneKind::kUnknown;
    MediaClip sceneClip_;
    std::vector<TemplateClip> sceneTemplates_;
    // The slot being read.
    int32_t slotIndex_ = 0;
    std::string slotIndexText_;
    std::vector<std::string> slotImages_;
};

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
        if (depth_ == 1 && !format && name == "format") awaited_ = Awaited::kFormat;
        if (depth_ == 1 && !version && name == "version") awaited_ = Awaited::kVersion;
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
        if (!identity.format) NotAProject("no \"format\" member");
        if (!identity.formatIsOurs) NotAProject(FormatMismatch(*identity.format));
        if (identity.version && *identity.version > kFormatVersion &&
            *identity.version <= std::numeric_limits<int32_t>::max())
            NewerVersion(*identity.version);
    }
    throw fault;
}

template <typename Source>
Project ReadProject(Source& source) {
    std::optional<FormatError> fault;
    {
        Project project;
        ProjectHandler handler(project);
        try {
            ParseWhole<kProjectParseFlags>(source, handler);
            return project;
        } catch (const FormatError& error) {
            fault = error;
        }
    }  // the project read so far is freed before the text is looked at again
    Refuse(source, *fault);
}

// A refusal of the file named name. It never throws: should the message
// find no memory, the result says only that memory ran out.
LoadResult Refusal(const std::string& name, const char* what) noexcept {
    try {
        return {std::nullopt, name + ": " + what};
    } catch (...) {
        return {std::nullopt, "out of memory"};
    }
}

template <typename Source>
LoadResult Load(Source& source, const std::string& name) noexcept {
    try {
        return {ReadProject(source), {}};
    } catch (const FormatError& error) {
        return Refusal(name, error.what());
    } catch (const ReadFault& error) {
        return Refusal(name, error.what());
    } catch (const std::bad_alloc&) {
        return Refusal(name, "cannot be read: not enough memory");
    } catch (...) {
        return Refusal(name, "cannot be read: unexpected fault");
    }
}

}  // namespace

LoadResult ParseProjectText(const std::string& text, const std::string& name) {
    TextSource source(text);
    return Load(source, name);
}

LoadResult LoadProjectFile(const std::string& path) {
    try {
        ReadableFile file(path);
        if (!file.isOpen()) return Refusal(path, file.problem().c_str());
        FileSource source(file);
        return Load(source, path);
    } catch (const std::bad_alloc&) {
        return Refusal(path, "cannot be read: not enough memory");
    } catch (...) {
        return Refusal(path, "cannot be read: unexpected fault");
    }
}

}  // namespace ztdatamanager
