// ztpj render PROJECT -o FILE [--size WxH] [--fps N] [--strict] [--force]:
// the project's MLT document (as ztpj export --format mlt writes it)
// rendered by MLT with FFmpeg (in the engine's process), H.264 and AAC in MP4 unless
// FILE's extension names another container (--container for any other).
// The video is written into a file without a name (a temporary name where
// the system has none) beside FILE and takes FILE's place only once whole;
// an existing FILE is replaced only when FFmpeg reads it as a video or a
// sound, or it is empty, unless --force.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "command.h"
#include "interrupted_saves.h"
#include "mlt_engine.h"
#include "platform/file_system.h"
#include "preview.h"
#include "printable/printable.h"
#include "progress_bar.h"
#include "progress_report.h"
#include "ztdatamanager/project_file.h"

namespace ztpj {

namespace {

namespace fs = std::filesystem;

struct RenderArguments {
    Arguments projects;
    std::string output;
    bool force = false;
    CanvasArguments canvas;
    std::string progress;    // where the report for programs goes; "" for none
    std::string container;   // FFmpeg's name of the format; "" for the output's extension's
    std::string stallLimit;  // seconds; "" for the engine's own limit
};

constexpr int kLongestStallLimit = 86400;  // a day

// How long the engine may make no progress before the render fails.
std::chrono::seconds StallLimit(const std::string& given) {
    if (given.empty()) return kStallLimit;
    const std::optional<int> seconds = Count(given, kLongestStallLimit);
    if (!seconds)
        throw UsageError("--stall-limit needs a whole number of seconds from 1 to " +
                         std::to_string(kLongestStallLimit) + ", not " + Quoted(given));
    return std::chrono::seconds(*seconds);
}

// The extension of path's file name, lower case, without its dot; "".
std::string Extension(const std::string& path) {
    const std::string name = FileName(path);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The extensions a video file is written with, and FFmpeg's name of the
// container each stands for; none stands for MP4.
constexpr std::pair<const char*, const char*> kContainers[] = {
    {"", "mp4"},         {"mp4", "mp4"},   {"m4v", "mp4"}, {"mov", "mov"},   {"qt", "mov"},
    {"mkv", "matroska"}, {"webm", "webm"}, {"avi", "avi"}, {"ts", "mpegts"}, {"m2ts", "mpegts"},
    {"mpg", "mpeg"},     {"ogv", "ogg"},   {"flv", "flv"},
};

// FFmpeg's name of the container an extension stands for; "" for an
// extension not known.
std::string ContainerOf(const std::string& extension) {
    for (const auto& [from, to] : kContainers)
        if (extension == from) return to;
    return {};
}

// ".mp4, .m4v, ...": the extensions known.
std::string KnownExtensions() {
    std::string known;
    for (const auto& entry : kContainers)
        if (*entry.first) known += (known.empty() ? "." : ", .") + std::string(entry.first);
    return known;
}

// Where the video goes: FILE itself, or the file its symbolic links name.
std::string Destination(const std::string& output) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(output, error))) return output;
    const fs::path resolved = fs::canonical(output, error);
    return error ? output : resolved.string();
}

// Whether path names a file (through its links) with nothing in it, or none.
bool EmptyOrMissing(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error || size == 0;
}

// Why the video cannot go to output: a save there would fail, or what is
// there is neither empty nor a video or a sound (unless force).
std::string OutputProblem(const RenderArguments& parsed, MltEngine& engine) {
    if (std::string problem = ztdatamanager::SaveProblem(parsed.output); !problem.empty())
        return problem;
    // A save replaces regular files only: what is there is one, or nothing.
    if (parsed.force || EmptyOrMissing(parsed.output)) return {};
    if (engine.HoldsMedia(parsed.output) &&
        engine.Probe(parsed.output, kDefaultFps).length.kind == MediaLength::kTimed)
        return {};
    return Quoted(parsed.output) +
           " is not a video or a sound: it is left as it is; give --force to replace it";
}

// A temporary file beside destination, with its extension, so that FFmpeg
// knows the container by its name too; "" when none can be made.
std::string TemporaryBeside(const std::string& destination, const std::string& extension) {
    const std::size_t slash = destination.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    const std::string suffix = extension.empty() ? "" : "." + extension;
    std::string name = directory + "." + FileName(destination) + ".render-XXXXXX" + suffix;
    const int descriptor = platform::CreateTemporaryFile(name, suffix.size());
    if (descriptor < 0) return {};
    platform::CloseFile(descriptor);
    return name;
}

// Gives the finished video at temporary its place at destination, with
// the old file's permission bits (a new file's as the umask gives them);
// false (errno set) when it cannot.
bool Replace(const std::string& temporary, const std::string& destination) {
    platform::GiveModeOf(destination, temporary);
    return std::rename(temporary.c_str(), destination.c_str()) == 0;
}

// The containers whose muxer seeks back into its file as it finishes it,
// which standard output cannot take.
bool NeedsSeeking(const std::string& container) {
    for (const char* seeking : {"mp4", "mov", "ipod", "ismv", "3gp", "3g2", "f4v", "psp"})
        if (container == seeking) return true;
    return false;
}

// Renders document to target with a progress bar on a terminal, and the
// report for programs (when there is one) as frames are done. "" when done.
std::string RenderWithProgress(MltEngine& engine, const MltDocument& document, const Canvas& canvas,
                               const std::string& target, const std::string& container,
                               ProgressReport* report) {
    const auto total = static_cast<std::size_t>(document.frames);
    std::size_t reported = SIZE_MAX;  // the frames done that the report last told
    ProgressBar bar(stderr, total, "frames");
    return engine.Render(document, canvas, target, container, [&](int64_t frame, int64_t) {
        const std::size_t done = frame < 0 ? 0 : static_cast<std::size_t>(frame);
        bar.Show(done);
        if (report && done != reported && done < total) {
            report->Write(done, total, {}, false);
            reported = done;
        }
    });
}

// Renders to target, then checks that FFmpeg wrote something there. "" when done.
std::string RenderTo(MltEngine& engine, const MltDocument& document, const Canvas& canvas,
                     const std::string& target, const std::string& container,
                     ProgressReport* report) {
    std::string problem = RenderWithProgress(engine, document, canvas, target, container, report);
    if (problem.empty() && EmptyOrMissing(target))
        problem = "FFmpeg wrote nothing (does it know the container " + container + "?)";
    return problem;
}

// Renders into a file without a name in destination's directory, which a
// killed render cannot leave behind, and names it (under a temporary name,
// then destination's) once whole; false when the system makes no such
// file there, problem set otherwise ("" when done).
bool RenderUnnamed(MltEngine& engine, const MltDocument& document, const Canvas& canvas,
                   const std::string& destination, const std::string& extension,
                   const std::string& container, ProgressReport* report, std::string& problem) {
    const int descriptor = platform::OpenUnnamedStagingFile(
        platform::OpenableDirectory(platform::DirectoryOf(destination)));
    if (descriptor < 0) return false;
    problem =
        RenderTo(engine, document, canvas, platform::ReopeningPath(descriptor), container, report);
    if (problem.empty()) {
        const std::string temporary = TemporaryBeside(destination, extension);
        if (temporary.empty())
            problem = "cannot write beside " + Quoted(destination) + ": " + std::strerror(errno);
        else {
            RemoveOnSignals(temporary);
            std::remove(temporary.c_str());
            if (!platform::LinkUnnamed(descriptor, temporary) || !Replace(temporary, destination))
                problem = std::string("cannot put it in place: ") + std::strerror(errno);
            if (!problem.empty()) std::remove(temporary.c_str());
            RemoveOnSignalsNoMore();
        }
    }
    platform::CloseFile(descriptor);
    return true;
}

// Renders to a temporary file beside the output, which takes the output's
// place when whole: a file without a name where the system has them, a
// named one removed on failure and on the signals that end a command
// otherwise. "" when done.
std::string RenderToFile(MltEngine& engine, const MltDocument& document, const Canvas& canvas,
                         const RenderArguments& parsed, ProgressReport* report) {
    const std::string destination = Destination(parsed.output);
    const std::string extension = Extension(parsed.output);
    const std::string container =
        parsed.container.empty() ? ContainerOf(extension) : parsed.container;
    std::string problem;
    if (RenderUnnamed(engine, document, canvas, destination, extension, container, report, problem))
        return problem;
    const std::string temporary = TemporaryBeside(destination, extension);
    if (temporary.empty())
        return "cannot write beside " + Quoted(destination) + ": " + std::strerror(errno);
    RemoveOnSignals(temporary);
    problem = RenderTo(engine, document, canvas, temporary, container, report);
    if (problem.empty() && !Replace(temporary, destination))
        problem = std::string("cannot put it in place: ") + std::strerror(errno);
    if (!problem.empty()) std::remove(temporary.c_str());
    RemoveOnSignalsNoMore();
    return problem;
}

int RenderProject(const ztdatamanager::Project& project, const std::string& path,
                  const RenderArguments& parsed, const Canvas& canvas, MltEngine& engine) {
    const std::optional<MltDocument> document =
        PreviewDocument("render", project, FileName(path), canvas, parsed.canvas.strict, &engine);
    if (!document) return kExitFailure;
    std::unique_ptr<ProgressReport> report;
    if (!parsed.progress.empty()) {
        std::string why;
        report = ProgressReport::Open(parsed.progress, why);
        if (!report) {
            Tell("ztpj render", "the progress report " + Quoted(parsed.progress) +
                                    " cannot be written: " + why +
                                    "; give another --progress FILE");
            return kExitFailure;
        }
    }
    const std::string problem = parsed.output == "-"
                                    ? RenderWithProgress(engine, *document, canvas, "pipe:1",
                                                         parsed.container, report.get())
                                    : RenderToFile(engine, *document, canvas, parsed, report.get());
    if (!problem.empty()) {
        Tell("ztpj render",
             (parsed.output == "-" ? std::string("standard output") : Quoted(parsed.output)) +
                 " not written: " + problem);
        return kExitFailure;
    }
    if (report) report->Write(document->frames, document->frames, {}, true);
    return kExitOk;
}

int Render(RenderArguments& parsed) {
    if (parsed.projects.size() != 1) throw UsageError("expected one PROJECT argument");
    if (parsed.output.empty()) throw UsageError("expected -o FILE, the video to write");
    if (parsed.output == "-") {
        if (parsed.container.empty())
            throw UsageError(
                "-o - needs --container, the format to stream (matroska, mpegts, "
                "webm)");
        if (NeedsSeeking(parsed.container))
            throw UsageError("--container " + Quoted(parsed.container) +
                             " seeks back into its file as it finishes it, which standard "
                             "output cannot: give a FILE, or stream matroska or mpegts");
        if (parsed.progress == "-")
            throw UsageError("-o - and --progress - cannot share standard output");
    }
    if (parsed.output != "-" && parsed.container.empty() &&
        ContainerOf(Extension(parsed.output)).empty())
        throw UsageError("-o " + Quoted(parsed.output) +
                         ": its extension names no container known (" + KnownExtensions() +
                         "): give one of them, or --container FORMAT");
    const Canvas canvas = ParseCanvas(parsed.canvas);
    MltEngine engine(StallLimit(parsed.stallLimit));
    if (!engine.Start().empty()) {
        Tell("ztpj render", engine.Start());
        return kExitFailure;
    }
    if (const std::string refused = parsed.output == "-" ? "" : OutputProblem(parsed, engine);
        !refused.empty()) {
        Tell("ztpj render", refused);
        return kExitFailure;
    }
    RemoveTemporaryFilesOnSignals();
    return RunOnProjects("render", parsed.projects,
                         [&](const ztdatamanager::Project& project, const std::string& path) {
                             return RenderProject(project, path, parsed, canvas, engine);
                         });
}

}  // namespace

Run DefineRender(CLI::App& command) {
    command.description(
        "Renders the project to a video file with MLT and FFmpeg.\n"
        "It plays the document that ztpj export --format mlt writes: H.264 and AAC in\n"
        "MP4, or the container that FILE's extension names (.mkv, .webm, .mov, .avi,\n"
        ".ts and others; another extension needs --container).\n"
        "On a terminal a progress bar shows the frames done. FILE is written whole or\n"
        "not at all: an interrupted render leaves the old FILE as it was.");
    auto parsed = std::make_shared<RenderArguments>();
    AddProjects(command, parsed->projects, "the .ztpj project to render", false);
    AddValueOption(command, "-o,--output", parsed->output, "FILE", "a FILE",
                   "the video to write, replacing FILE only if it is a video\n"
                   "or a sound; - for standard output (with --container)");
    command.add_flag("--force", parsed->force, "replace FILE whatever it holds");
    AddCanvasOptions(command, parsed->canvas);
    AddValueOption(command, "--container", parsed->container, "FORMAT", "an FFmpeg FORMAT",
                   "the container as FFmpeg names it (matroska, mpegts, webm);\n"
                   "default: by FILE's extension. With -o -, the video streams\n"
                   "to standard output, in a container that needs no seeking");
    AddValueOption(command, "--progress", parsed->progress, "FILE", "a FILE",
                   "the render's progress for programs, to FILE or - for\n"
                   "standard output: a block of done=, total= (frames) and\n"
                   "elapsed= lines as frames are done, each ending\n"
                   "progress=continue, the last (once FILE is written) progress=end");
    const std::string stallHelp =
        "fail when MLT renders no frame more and says nothing for\n"
        "SECS seconds (default " +
        std::to_string(kStallLimit.count()) + "), taken as stuck";
    AddValueOption(command, "--stall-limit", parsed->stallLimit, "SECS", "a whole number of SECS",
                   stallHelp.c_str());
    command.footer(
        "Exit status:\n"
        "  0   rendered\n"
        "  1   files are missing with --strict, a file cannot be decoded, the video\n"
        "      could not be written, MLT was stuck (--stall-limit), or memory ran out\n"
        "  3   the project cannot be read\n"
        "  64  wrong command line");
    return [parsed] { return Render(*parsed); };
}

}  // namespace ztpj
