// The script names each file as the converter resolves it back: a path
// with a drive as it stands, a template by its part below the program's
// directory. A script whose values are all UTF-8 declares no encoding, and
// the converter reads it as UTF-8; one with a value that is not declares
// ISO-8859-1, where the converter takes each byte as it stands. Either way
// every byte of a path comes back, and control characters are written as
// character references.
#include "script_export.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <variant>

#include "printable/utf8_text.h"
#include "xmltoztpj/default_template.h"
#include "ztdatamanager/track_kinds.h"

namespace ztpj {

namespace {

using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// An attribute value as the script's reader gives it back byte for byte.
std::string AttributeText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '"': text += "&quot;"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char reference[8];
                    std::snprintf(reference, sizeof reference, "&#x%02X;", byte);
                    text += reference;
                } else {
                    text += c;
                }
        }
    }
    return text;
}

// A time as the converter's number reader gives it back exactly: the
// shortest decimal form, and infinities as numbers too large for a double.
std::string TimeValue(double time) {
    if (std::isinf(time)) return time > 0 ? "1e999" : "-1e999";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, time);
    return std::string(text, result.ptr);
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

class ScriptWriter {
public:
    explicit ScriptWriter(const std::string& programDirectory) : directory_(programDirectory) {}

    // Opens an element; attributes follow, then End or Close.
    void Start(const char* name, int depth) {
        text_.append(2 * static_cast<std::size_t>(depth), ' ');
        text_ += '<';
        text_ += name;
    }
    void Attribute(const char* name, const std::string& value) {
        utf8_ = utf8_ && IsUtf8(value);
        text_ += ' ';
        text_ += name;
        text_ += "=\"" + AttributeText(value) + "\"";
    }
    void End() { text_ += "/>\n"; }  // an empty element
    void Open() { text_ += ">\n"; }  // an element with children
    void Close(const char* name, int depth) {
        text_.append(2 * static_cast<std::size_t>(depth), ' ');
        text_ += "</" + std::string(name) + ">\n";
    }

    void Time(const char* name, double time, double byDefault, const std::string& where) {
        if (std::isnan(time)) {
            Problem(where + ": " + name + " is not a number, which no script gives");
            return;
        }
        if (time == byDefault && std::signbit(time) == std::signbit(byDefault)) return;
        Attribute(name, TimeValue(time));
    }

    // A file the script names below the program's directory when it is
    // there, and otherwise as it stands, which the converter keeps when it
    // has a drive (a colon).
    void MediaPath(const char* name, const std::string& path, const std::string& where) {
        if (const std::optional<std::string> below = BelowDirectory(path, true)) {
            Attribute(name, *below);
        } else if (path.find(':') != std::string::npos) {
            Attribute(name, path);
        } else {
            Problem(where + ": the path \"" + path +
                    "\" has no drive and is not below the "
                    "directory of the converter, \"" +
                    directory_ + "\"");
        }
    }

    // A video scene's file: the converter puts the program's directory
    // before a name without a drive as it stands.
    void VideoPath(const std::string& path, const std::string& where) {
        if (const std::optional<std::string> below = BelowDirectory(path, false))
            Attribute("FileName", *below);
        else
            MediaPath("FileName", path, where);
    }

    // A template, which the script can only name below the program's
    // directory.
    void TemplatePath(const std::string& path, const std::string& where) {
        if (!StartsWith(path, directory_)) {
            Problem(where + ": the template \"" + path +
                    "\" is not below the directory of the "
                    "converter, \"" +
                    directory_ + "\" (give that with --program-dir)");
            return;
        }
        Attribute("FileName", Below(path, true));
    }

    bool IsDefaultTemplate(const TemplateClip& clip) const {
        return clip.templatePath == directory_ + xmltoztpj::kDefaultTemplateName &&
               clip.settingsPath == directory_ + xmltoztpj::kDefaultSettingsName;
    }

    void Problem(const std::string& problem) { problems_.push_back(problem); }

    // The script, its declaration before it.
    ScriptExport Finish() {
        ScriptExport result;
        result.problems = std::move(problems_);
        if (!result.problems.empty()) return result;
        text_.insert(0, utf8_ ? kUtf8Declaration : kLegacyDeclaration);
        result.text = std::move(text_);
        return result;
    }

    std::string& text() { return text_; }

private:
    // The name below the program's directory that the converter makes path
    // of. merged: a leading backslash of the name takes the place of the
    // directory's final one (so a name that starts with one gets another).
    std::string Below(const std::string& path, bool merged) const {
        std::string rest = path.substr(directory_.size());
        if (merged && !rest.empty() && rest.front() == '\\') rest.insert(rest.begin(), '\\');
        return rest;
    }

    // Below(path), when path is below the directory and its name there has
    // no drive (a name with a colon is taken as it stands).
    std::optional<std::string> BelowDirectory(const std::string& path, bool merged) const {
        if (!StartsWith(path, directory_)) return std::nullopt;
        std::string rest = Below(path, merged);
        if (rest.find(':') != std::string::npos) return std::nullopt;
        return rest;
    }

    const std::string& directory_;
    std::string text_;
    std::vector<std::string> problems_;
    bool utf8_ = true;  // every value so far is UTF-8
};

// The settings file the converter gives a template: its path with the last
// three characters replaced by "ini".
std::string SettingsOf(const std::string& templatePath) {
    return templatePath.substr(0, templatePath.size() < 3 ? 0 : templatePath.size() - 3) + "ini";
}

void WriteBackground(ScriptWriter& script, const ztdatamanager::Background& background) {
    if (background.imagePath.empty()) {
        script.Start("BackgroundColor", 1);
        script.Attribute("R", std::to_string(background.red));
        script.Attribute("G", std::to_string(background.green));
        script.Attribute("B", std::to_string(background.blue));
        script.End();
        return;
    }
    if (background.red || background.green || background.blue)
        script.Problem(
            "background: an image with a colour other than black, which no script "
            "gives");
    script.Start("BackImage", 1);
    script.MediaPath("FileName", background.imagePath, "background");
    script.End();
}

void WriteFileTimes(ScriptWriter& script, const MediaClip& clip, const std::string& where) {
    script.Time("StartTimeInFile", clip.startInFile, ztdatamanager::kTimeNotGiven, where);
    script.Time("EndTimeInFile", clip.endInFile, ztdatamanager::kTimeNotGiven, where);
}

void WriteVideoScene(ScriptWriter& script, const VideoScene& scene, const std::string& where) {
    script.Start("VideoScene", 2);
    script.VideoPath(scene.clip.path, where);
    WriteFileTimes(script, scene.clip, where);
    script.End();
    if (scene.clip.rect) script.Problem(where + ": a placement, which no script gives a scene");
}

void WriteImage(ScriptWriter& script, const std::string& image, const std::string& where) {
    script.Start("image", 3);
    script.MediaPath("name", image, where);
    script.End();
}

// A photo scene's template clips in order, each followed by its images:
// the converter fills each template's slots from 0 up, one image a slot,
// and gives an image beyond the templates before it a default template
// clip of its own, which the script leaves to it.
void WritePhotoScene(ScriptWriter& script, const PhotoScene& scene, const std::string& where) {
    script.Start("PhotoScene", 2);
    script.Open();
    for (std::size_t t = 0; t < scene.templates.size(); ++t) {
        const TemplateClip& clip = scene.templates[t];
        const std::string at = where + " template " + std::to_string(t + 1);
        int32_t expected = 0;
        for (const auto& [slot, images] : clip.slots) {
            if (slot != expected++ || images.size() != 1)
                script.Problem(at + ": slot " + std::to_string(slot) + " holds " +
                               std::to_string(images.size()) +
                               " images; a script fills slots from 0 up, one image each");
        }
        const bool byDefault = script.IsDefaultTemplate(clip) && clip.slots.size() == 1;
        if (!byDefault) {
            if (clip.settingsPath != SettingsOf(clip.templatePath))
                script.Problem(at + ": the settings file \"" + clip.settingsPath +
                               "\" is not the template's own, \"" + SettingsOf(clip.templatePath) +
                               "\"");
            script.Start("SwfAction", 3);
            script.TemplatePath(clip.templatePath, at);
            script.End();
        }
        for (const auto& slot : clip.slots)
            for (const std::string& image : slot.second) WriteImage(script, image, at);
    }
    script.Close("PhotoScene", 2);
}

void WriteTrack(ScriptWriter& script, const ztdatamanager::TrackKindInfo& kind,
                const std::vector<TrackClip>& clips) {
    if (clips.empty()) return;
    script.Start(kind.scriptName, 1);
    script.Open();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const TrackClip& clip = clips[i];
        const std::string where =
            std::string(kind.projectName) + " track clip " + std::to_string(i + 1);
        script.Start("Clip", 2);
        script.MediaPath("FileName", clip.clip.path, where);
        WriteFileTimes(script, clip.clip, where);
        script.Time("StartTimeInTrack", clip.startInTrack, 0.0, where);
        if (const auto& rect = clip.clip.rect) {
            if (!kind.placed)
                script.Problem(where + ": a placement, which a script gives only illustrations");
            if (rect->left == rect->right || rect->top == rect->bottom)
                script.Problem(where +
                               ": a placement without width or height, which no script "
                               "gives");
            // The converter adds width and height in 32 bits, wrapping.
            const auto size = [](int32_t from, int32_t to) {
                return std::to_string(
                    static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from)));
            };
            script.Attribute("x", std::to_string(rect->left));
            script.Attribute("y", std::to_string(rect->top));
            script.Attribute("Width", size(rect->left, rect->right));
            script.Attribute("Height", size(rect->top, rect->bottom));
        }
        script.End();
    }
    script.Close(kind.scriptName, 1);
}

}  // namespace

ScriptExport WriteScript(const Project& project, const std::string& programDirectory) {
    ScriptWriter script(programDirectory);
    script.text() = std::string(kScriptComment) +
                    ": xmltoztpj converts it back into the project it was written from -->\n"
                    "<Slideshow>\n";
    WriteBackground(script, project.background);
    if (!project.scenes.empty()) {
        script.Start("MainTrack", 1);
        script.Open();
        for (std::size_t s = 0; s < project.scenes.size(); ++s) {
            const std::string where = "scene " + std::to_string(s + 1);
            if (const auto* video = std::get_if<VideoScene>(&project.scenes[s]))
                WriteVideoScene(script, *video, where);
            else
                WritePhotoScene(script, std::get<PhotoScene>(project.scenes[s]), where);
        }
        script.Close("MainTrack", 1);
    }
    for (const ztdatamanager::TrackKindInfo& kind : ztdatamanager::kTrackKinds)
        WriteTrack(script, kind, project.*kind.clips);
    script.text() += "</Slideshow>\n";
    return script.Finish();
}

}  // namespace ztpj
