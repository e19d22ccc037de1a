// Writing .ztpj files. Members are written in a fixed order; the layout
// and the spelling of numbers are JsonPrinter's.
#include "datamanager/format/project_writer.h"

#include <cmath>
#include <new>

#include "datamanager/format/value_spelling.h"
#include "datamanager/storage/atomic_file.h"

namespace ztdatamanager {

// Turns a project into .ztpj text and delivers it to a string, a named file or an open descriptor.
// PartsOf wraps a Project in callbacks that read it on demand, and PrintProject calls them in the
// file's fixed order while JsonPrinter passes the text to a sink. A caller with its own state can
// supply ProjectParts directly and skip PartsOf. StartsLikeProjectFile goes the other way and
// recognises the opening that PrintProject produces.
void PrintTime(JsonPrinter& printer, double time) {
    // JSON numbers cannot express NaN or infinity, so those become strings. NaN is tested before
    // the sign because NaN > 0 is false and would come out as minus infinity.
    if (std::isfinite(time))
        printer.Double(time);
    else if (std::isnan(time))
        printer.String(kNotANumber);
    else
        printer.String(time > 0 ? kInfinity : kMinusInfinity);
}

void PrintRect(JsonPrinter& printer, const std::optional<Rect>& rect) {
    if (!rect) {
        printer.Null();
        return;
    }
    printer.BeginObject();
    printer.Key(keys::kLeft);
    printer.Integer(rect->left);
    printer.Key(keys::kTop);
    printer.Integer(rect->top);
    printer.Key(keys::kRight);
    printer.Integer(rect->right);
    printer.Key(keys::kBottom);
    printer.Integer(rect->bottom);
    printer.EndObject();
}

namespace {

void PrintBackground(JsonPrinter& printer, const Background& background) {
    printer.BeginObject();
    printer.Key(keys::kRed);
    printer.Integer(background.red);
    printer.Key(keys::kGreen);
    printer.Integer(background.green);
    printer.Key(keys::kBlue);
    printer.Integer(background.blue);
    printer.Key(keys::kImage);
    // The key is already printed, so a missing image still needs a value: null.
    if (background.imagePath.empty())
        printer.Null();
    else
        PrintPath(printer, background.imagePath);
    printer.EndObject();
}

// Prints the file's text into sink; whether the sink took all of it.
bool PrintProject(const ProjectParts& project, const ContentSink& sink) {
    JsonPrinter printer(sink);
    printer.BeginObject();
    printer.Key(keys::kFormat);
    printer.String(kFormatName);
    printer.Key(keys::kVersion);
    printer.Integer(kFormatVersion);
    printer.Key(keys::kBackground);
    PrintBackground(printer, project.background);
    printer.Key(keys::kScenes);
    printer.BeginArray();
    project.scenes(printer);
    printer.EndArray();
    printer.Key(keys::kTracks);
    printer.BeginObject();
    for (std::size_t track = 0; track < kTrackKindCount; ++track) {
        printer.Key(kTrackKinds[track].projectName);
        printer.BeginArray();
        // Every entry must be set: calling an empty std::function throws bad_function_call, which
        // the bad_alloc handlers below do not catch.
        project.tracks[track](printer);
        printer.EndArray();
    }
    printer.EndObject();
    printer.EndObject();
    return printer.Finish();
}

ItemsPrinter TrackClipsOf(const std::vector<TrackClip>& clips) {
    // Holds a reference to the vector, not a copy, so the clips must outlive the returned printer.
    return [&clips](JsonPrinter& printer) {
        for (const TrackClip& clip : clips) PrintTrackClip(printer, clip.clip, clip.startInTrack);
    };
}

// The parts of project, read from it as the writer goes.
ProjectParts PartsOf(const Project& project) {
    const auto scenes = [&project](JsonPrinter& printer) {
        for (const Scene& scene : project.scenes) {
            // Anything but a VideoScene is taken to be a PhotoScene; std::get would throw for a
            // further alternative.
            if (const auto* video = std::get_if<VideoScene>(&scene))
                PrintVideoScene(printer, video->clip);
            else
                PrintPhotoScene(printer, std::get<PhotoScene>(scene).templates);
        }
    };
    ProjectParts parts{project.background, scenes, {}};
    for (const TrackKindInfo& kind : kTrackKinds)
        parts.tracks[static_cast<std::size_t>(kind.kind)] = TrackClipsOf(project.*kind.clips);
    return parts;
}

}  // namespace

void PrintPath(JsonPrinter& printer, std::string_view path) {
    PrintPath(printer, SplitPath{{}, path});
}

// The shared part ends in a separator, an ASCII byte, so the path is UTF-8
// exactly when both parts are.
void PrintPath(JsonPrinter& printer, SplitPath path) {
    // Counted before the spelling is chosen, so paths written as hex count too.
    CountFile(path.shared, path.rest);
    if ((path.shared.empty() || IsUtf8(path.shared)) && IsUtf8(path.rest)) {
        printer.String(path.shared, path.rest);
        return;
    }
    printer.BeginObject();
    printer.Key(keys::kBytes);
    // Each byte gives two digits on its own, so converting the parts separately equals converting
    // the whole: "a/" and byte 0xFF give 612f and ff.
    printer.String(ToHex(path.shared), ToHex(path.rest));
    printer.EndObject();
}

namespace {

// Whether text has token at at; if so, at moves past it and the JSON blanks
// after it.
bool Take(std::string_view text, std::size_t& at, std::string_view token) {
    // A text that ends early yields a shorter substr and simply fails to match; at stays put.
    if (text.substr(at, token.size()) != token) return false;
    at += token.size();
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return true;
}

bool TakeString(std::string_view text, std::size_t& at, std::string_view value) {
    // The quote test comes first: it proves at is inside the text, so substr(at + 1) cannot throw
    // out_of_range.
    if (text.substr(at, 1) != "\"" || text.substr(at + 1, value.size()) != value) return false;
    at += 1 + value.size();
    // Requiring the closing quote rejects a longer string that merely begins with value.
    return Take(text, at, "\"");
}

}  // namespace

// Relies on the format member being printed first; a file with its members in another order is not
// recognised.
bool StartsLikeProjectFile(std::string_view text) {
    std::size_t at = 0;
    return Take(text, at, "") && Take(text, at, "{") && TakeString(text, at, keys::kFormat) &&
           Take(text, at, ":") && TakeString(text, at, kFormatName);
}

std::string FormatProjectText(const Project& project) {
    std::string text;
    PrintProject(PartsOf(project), [&text](std::string_view piece) {
        text += piece;
        // Appending never refuses a piece, so PrintProject's result is not checked; running out of
        // memory throws to the caller.
        return true;
    });
    return text;
}

SaveResult SaveProjectParts(const ProjectParts& parts, const std::string& path) {
    try {
        std::string error;
        const auto print = [&parts](const ContentSink& sink) { return PrintProject(parts, sink); };
        if (ReplaceFileContents(path, print, error)) return {};
        return {"cannot save \"" + path + "\": " + error};
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

SaveResult WriteProjectParts(const ProjectParts& parts, int fd) {
    try {
        std::string error;
        const auto print = [&parts](const ContentSink& sink) { return PrintProject(parts, sink); };
        if (WriteContentsTo(fd, print, error)) return {};
        return {"cannot write the project: " + error};
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

SaveResult SaveProjectFile(const Project& project, const std::string& path) {
    // PartsOf runs before SaveProjectParts enters its own try, and building its std::functions may
    // allocate.
    try {
        return SaveProjectParts(PartsOf(project), path);
    } catch (const std::bad_alloc&) {
        return {"out of memory"};
    }
}

}  // namespace ztdatamanager
