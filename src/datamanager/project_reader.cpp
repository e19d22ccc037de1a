// Reading .ztpj files. The reader checks every member it knows, refuses
// members it does not know, and names the place of the first fault it
// finds, e.g. "scenes[2].kind: expected \"video\" or \"photo\", found \"audio\"".
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "datamanager/value_spelling.h"
#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

namespace {

using Json = nlohmann::ordered_json;

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw FormatError(where.empty() ? what : where + ": " + what);
}

// A value of the document and where it is, for messages.
struct Field {
    const Json& value;
    std::string where;
};

std::string Describe(const Json& value) {
    constexpr std::size_t kShown = 40;
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    std::string text = value.dump();
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

[[noreturn]] void Unexpected(const Field& field, const std::string& wanted) {
    Fail(field.where, "expected " + wanted + ", found " + Describe(field.value));
}

void Expect(bool ok, const Field& field, const std::string& wanted) {
    if (!ok) Unexpected(field, wanted);
}

// The members of an object, each taken once by name; Finish refuses the rest.
class Members {
public:
    explicit Members(const Field& field) : object_(field.value), where_(field.where) {
        Expect(object_.is_object(), field, "an object");
    }

    Field operator[](const char* name) {
        const auto found = object_.find(name);
        if (found == object_.end()) Fail(where_, std::string("missing member \"") + name + "\"");
        taken_.emplace_back(name);
        return {*found, where_.empty() ? name : where_ + "." + name};
    }

    void Finish() const {
        for (const auto& member : object_.items())
            if (std::find(taken_.begin(), taken_.end(), member.key()) == taken_.end())
                Fail(where_, "unknown member \"" + member.key() + "\"");
    }

private:
    const Json& object_;
    std::string where_;
    std::vector<std::string> taken_;
};

bool IsIntegerIn(const Json& value, int64_t low, int64_t high) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    const int64_t number = value.get<int64_t>();
    return number >= low && number <= high;
}

int64_t ReadInteger(const Field& field, int64_t low, int64_t high) {
    Expect(IsIntegerIn(field.value, low, high), field,
           "an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return field.value.get<int64_t>();
}

int32_t ReadInt32(const Field& field, int32_t low = std::numeric_limits<int32_t>::min()) {
    return static_cast<int32_t>(ReadInteger(field, low, std::numeric_limits<int32_t>::max()));
}

double ReadTime(const Field& field) {
    const Json& value = field.value;
    if (value.is_number()) return value.get<double>();
    if (value == kInfinity) return std::numeric_limits<double>::infinity();
    if (value == kMinusInfinity) return -std::numeric_limits<double>::infinity();
    if (value == kNotANumber) return std::numeric_limits<double>::quiet_NaN();
    Unexpected(field, std::string("a number, \"") + kInfinity + "\", \"" + kMinusInfinity +
                          "\" or \"" + kNotANumber + "\"");
}

std::string ReadPath(const Field& field) {
    std::string path;
    if (field.value.is_string()) {
        path = field.value.get<std::string>();
    } else {
        const std::string wanted = std::string("a path (a string, or an object with \"") +
                                   kBytesMember + "\")";
        Expect(field.value.is_object(), field, wanted);
        Members members(field);
        const Field bytes = members[kBytesMember];
        Expect(bytes.value.is_string() && FromHex(bytes.value.get<std::string>(), path), bytes,
               "pairs of hexadecimal digits");
        members.Finish();
    }
    if (path.find('\0') != std::string::npos) Fail(field.where, "a path cannot hold a NUL byte");
    return path;
}

template <typename Read>
void ReadArray(const Field& field, Read read) {
    Expect(field.value.is_array(), field, "an array");
    for (std::size_t i = 0; i < field.value.size(); ++i)
        read(Field{field.value[i], field.where + "[" + std::to_string(i) + "]"});
}

std::optional<Rect> ReadRect(const Field& field) {
    if (field.value.is_null()) return std::nullopt;
    Members members(field);
    Rect rect;
    rect.left = ReadInt32(members["left"]);
    rect.top = ReadInt32(members["top"]);
    rect.right = ReadInt32(members["right"]);
    rect.bottom = ReadInt32(members["bottom"]);
    members.Finish();
    return rect;
}

MediaClip ReadMediaClip(Members& members) {
    MediaClip clip;
    clip.path = ReadPath(members["path"]);
    clip.startInFile = ReadTime(members["startInFile"]);
    clip.endInFile = ReadTime(members["endInFile"]);
    clip.rect = ReadRect(members["rect"]);
    return clip;
}

uint8_t ReadColour(const Field& field) { return static_cast<uint8_t>(ReadInteger(field, 0, 255)); }

Background ReadBackground(const Field& field) {
    Members members(field);
    Background background;
    background.red = ReadColour(members["red"]);
    background.green = ReadColour(members["green"]);
    background.blue = ReadColour(members["blue"]);
    const Field image = members["image"];
    if (!image.value.is_null()) background.imagePath = ReadPath(image);
    members.Finish();
    return background;
}

TemplateClip ReadTemplate(const Field& field) {
    Members members(field);
    TemplateClip clip;
    clip.templatePath = ReadPath(members["template"]);
    clip.settingsPath = ReadPath(members["settings"]);
    ReadArray(members["slots"], [&](const Field& entry) {
        Members slot(entry);
        const Field index = slot["slot"];
        std::vector<std::string> images;
        ReadArray(slot["images"], [&](const Field& image) { images.push_back(ReadPath(image)); });
        slot.Finish();
        if (!clip.slots.emplace(ReadInt32(index, 0), std::move(images)).second)
            Fail(index.where, "slot " + index.value.dump() + " is listed twice");
    });
    members.Finish();
    return clip;
}

Scene ReadScene(const Field& field) {
    Members members(field);
    const Field kind = members["kind"];
    Scene scene;
    if (kind.value == "video") {
        Members clip(members["clip"]);
        scene = VideoScene{ReadMediaClip(clip)};
        clip.Finish();
    } else if (kind.value == "photo") {
        PhotoScene photo;
        ReadArray(members["templates"],
                  [&](const Field& entry) { photo.templates.push_back(ReadTemplate(entry)); });
        scene = std::move(photo);
    } else {
        Unexpected(kind, "\"video\" or \"photo\"");
    }
    members.Finish();
    return scene;
}

std::vector<TrackClip> ReadTrack(const Field& field) {
    std::vector<TrackClip> clips;
    ReadArray(field, [&](const Field& entry) {
        Members members(entry);
        TrackClip clip;
        clip.clip = ReadMediaClip(members);
        clip.startInTrack = ReadTime(members["startInTrack"]);
        members.Finish();
        clips.push_back(std::move(clip));
    });
    return clips;
}

[[noreturn]] void NotAProject(const std::string& why) {
    Fail("", std::string("not a ") + kFormatName + " project (" + why + ")");
}

void CheckFormat(const Field& format) {
    if (format.value != kFormatName)
        NotAProject("its format is " + Describe(format.value) + ", not \"" + kFormatName + "\"");
}

void CheckVersion(const Field& version) {
    const int64_t number = ReadInteger(version, 1, std::numeric_limits<int32_t>::max());
    if (number > kFormatVersion)
        Fail("", "written in format version " + std::to_string(number) +
                     ", newer than this reader knows (" + std::to_string(kFormatVersion) +
                     "): open it with a newer version of ztdatamanager");
}

Project ReadProject(const Json& document) {
    if (!document.is_object()) NotAProject(Describe(document) + " instead of an object");
    if (!document.contains("format")) NotAProject("no \"format\" member");
    Members file(Field{document, ""});
    CheckFormat(file["format"]);
    CheckVersion(file["version"]);
    Project project;
    project.background = ReadBackground(file["background"]);
    ReadArray(file["scenes"], [&](const Field& entry) { project.scenes.push_back(ReadScene(entry)); });
    Members tracks(file["tracks"]);
    project.effectTrack = ReadTrack(tracks["effect"]);
    project.illustrationTrack = ReadTrack(tracks["illustration"]);
    project.musicTrack = ReadTrack(tracks["music"]);
    project.textTrack = ReadTrack(tracks["text"]);
    tracks.Finish();
    file.Finish();
    return project;
}

// The message of a JSON syntax error without the library's tag ("[json.exception...] ").
std::string SyntaxMessage(const nlohmann::json::parse_error& error) {
    const std::string text = error.what();
    const std::size_t tagEnd = text.find("] ");
    return tagEnd == std::string::npos ? text : text.substr(tagEnd + 2);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole content of a file; false with the reason when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& reason) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = "cannot open the file: " + std::generic_category().message(errno);
        return false;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
    if (std::ferror(file.get())) {
        reason = "cannot read the file: " + std::generic_category().message(errno);
        return false;
    }
    return true;
}

}  // namespace

LoadResult ParseProjectText(const std::string& text, const std::string& name) {
    try {
        return {ReadProject(Json::parse(text)), {}};
    } catch (const FormatError& error) {
        return {std::nullopt, name + ": " + error.what()};
    } catch (const nlohmann::json::parse_error& error) {
        return {std::nullopt, name + ": not a " + std::string(kFormatName) +
                                  " project: it is not JSON (" + SyntaxMessage(error) + ")"};
    } catch (const std::exception& error) {
        return {std::nullopt, name + ": cannot be read: " + error.what()};
    }
}

LoadResult LoadProjectFile(const std::string& path) {
    try {
        std::string content;
        std::string reason;
        if (!ReadWholeFile(path, content, reason)) return {std::nullopt, path + ": " + reason};
        return ParseProjectText(content, path);
    } catch (const std::exception& error) {
        return {std::nullopt, path + ": cannot be read: " + error.what()};
    }
}

}  // namespace ztdatamanager
