/*
 * Turns the text of the preview options into a canvas, and a project into the MLT document shown
 * on it. The project is first timed, then written, and both steps take what they need of the files
 * from one catalogue, which looks a path up once and keeps the first file that cannot be played.
 * That problem, a play time over the limit, or missing files under strict end the work with a
 * message and no document; lesser shortcomings are told and the document is still returned.
 */
#include "preview.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <optional>
#include <set>

#include "media_files.h"
#ifdef ZTPJ_PREVIEW
#  include "mlt_engine.h"
#endif
#include "printable/printable.h"
#include "svg_writer.h"
#include "ztdatamanager/native_path.h"

namespace ztpj {

// Takes the text only when the whole of it is a number from 1 to most: "25" gives 25, while "25x"
// stops short of the end, "-5" is below 1, and empty or overflowing text sets the error. Spaces
// and a leading plus sign are refused too.
std::optional<int> Count(std::string_view text, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

namespace {

constexpr int kLargestSide = 7680;
constexpr int kMostFps = 240;

// "2 of 14 files missing", counted as ztpj check counts them; "" when none is.
std::string MissingCount(const ztdatamanager::Project& project) {
    std::set<std::string> checked;
    std::size_t missing = 0;
    // The insertion succeeds only for a path not met before, so a file used by several clips
    // counts once: uses a, b, a with a absent make 1 of 2.
    for (const MediaUse& use : MediaUses(project))
        if (checked.insert(use.path).second && !Absence(use.path).empty()) ++missing;
    if (missing == 0) return {};
    return std::to_string(missing) + " of " + CountText(checked.size(), "file") + " missing";
}

}  // namespace

// Keeps the options as they were typed; ParseCanvas checks them later. CLI11 writes the flag
// through a reference, so arguments must outlive the parsing of the command line.
void AddCanvasOptions(CLI::App& command, CanvasArguments& arguments) {
    AddValueOption(command, "--size", arguments.size, "WxH", "a size WxH (as 640x360)",
                   "the picture's size (default 1280x720); rectangles scale with it");
    AddValueOption(command, "--fps", arguments.fps, "N", "a frame rate N (whole frames a second)",
                   "frames a second (default 25)");
    command.add_flag("--strict", arguments.strict,
                     "refuse a project that names missing files, rather than show stand-ins");
}

// An option left empty keeps the default of Canvas; one that is given but unusable throws
// UsageError.
Canvas ParseCanvas(const CanvasArguments& arguments) {
    Canvas canvas;
    if (!arguments.size.empty()) {
        const std::size_t x = arguments.size.find('x');
        // The first x splits the text: "640x360" gives 640 and 360, and "640x360x2" leaves "360x2"
        // for the height, which Count refuses.
        const std::optional<int> width =
            x == std::string::npos
                ? std::nullopt
                : Count(std::string_view(arguments.size).substr(0, x), kLargestSide);
        const std::optional<int> height =
            x == std::string::npos
                ? std::nullopt
                : Count(std::string_view(arguments.size).substr(x + 1), kLargestSide);
        // Even sides, as H.264 wants them.
        if (!width || !height || *width % 2 || *height % 2)
            throw UsageError("--size needs WIDTHxHEIGHT, even numbers from 2 to " +
                             std::to_string(kLargestSide) + " (as 640x360), not " +
                             Quoted(arguments.size));
        canvas.width = *width;
        canvas.height = *height;
    }
    if (!arguments.fps.empty()) {
        const std::optional<int> fps = Count(arguments.fps, kMostFps);
        if (!fps)
            throw UsageError("--fps needs a whole number of frames a second from 1 to " +
                             std::to_string(kMostFps) + ", not " + Quoted(arguments.fps));
        canvas.fps = *fps;
    }
    return canvas;
}

const MediaFile& MediaCatalogue::Lookup(const std::string& path) {
    // The entry is made before the file is examined, so a missing or undecodable file is
    // remembered as well and is not probed again.
    const auto [found, added] = files_.try_emplace(path);
    MediaFile& file = found->second;
    if (!added) return file;
    const std::optional<std::string> native =
        Absence(path).empty() ? ztdatamanager::NativePath(path) : std::nullopt;
    if (!native) {
        file.missing = true;
        return file;
    }
    file.native = *native;
    // Such a file is neither missing nor probed: its length stays at the default, and the recorded
    // problem makes PreviewDocument refuse the project.
    if (ValidText(file.native) != file.native) {
        if (undecodable_.empty())
            undecodable_ = Quoted(path) +
                           ": its name is not UTF-8, which an MLT document cannot "
                           "hold: rename it";
        return file;
    }
#ifdef ZTPJ_PREVIEW
    if (engine_) {
        const ProbeResult probe = engine_->Probe(file.native, fps_);
        file.length = probe.length;
        // Only the first problem is kept, so the message names one file even when several fail.
        if (!probe.problem.empty() && undecodable_.empty())
            undecodable_ = Quoted(path) + " (" + file.native + "): " + probe.problem +
                           ": convert it to a format FFmpeg reads, or name another file";
    }
#endif
    return file;
}

std::optional<MltDocument> PreviewDocument(const char* command,
                                           const ztdatamanager::Project& project,
                                           const std::string& title, const Canvas& canvas,
                                           bool strict, MltEngine* engine) {
    MediaCatalogue files(engine, canvas.fps);
    const Timeline timeline =
        TimeProject(project, [&files](const std::string& path) { return files.Length(path); });
    const std::string name = std::string("ztpj ") + command;
    // Exactly 86400 s still passes. Testing here spares writing a document that would be refused.
    if (timeline.duration > kLongestPreviewSeconds) {
        Tell(name, "the project plays " + TimeText(timeline.duration) +
                       " s, longer than a preview can (24 hours)");
        return std::nullopt;
    }
    MltDocument document = WriteMltDocument(
        project, timeline, canvas,
        [&files](const std::string& path) -> const MediaFile& { return files.Lookup(path); },
        title);
    // Asked only after the writing, since the writer's own lookups can still find a file that
    // cannot be played.
    if (!files.undecodable().empty()) {
        Tell(name, "cannot play " + files.undecodable());
        return std::nullopt;
    }
    if (const std::string missing = MissingCount(project); !missing.empty()) {
        Tell(name, missing + (strict ? ": refused with --strict (ztpj check lists them)"
                                     : "; each shown as a stand-in that names it (ztpj check "
                                       "lists them)"));
        if (strict) return std::nullopt;
    }
    if (document.notPlaced > 0)
        Tell(name, CountText(document.notPlaced, "track clip") +
                       " not shown: their start in the track is not a number");
    if (!engine)
        Tell(name,
             "the files' lengths were not probed (no MLT in this build): a clip without "
             "an end in its file is shown " +
                 TimeText(kUnknownLengthSeconds) + " s long");
    return document;
}

}  // namespace ztpj
