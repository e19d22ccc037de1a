// ztpj export --format mlt|script PROJECT [-o FILE] [--force]: the project
// as an MLT XML document (melt plays it, editors built on MLT open it), or
// as a script that xmltoztpj converts back into the same project. FILE is
// replaced the way projects are saved, and only when it is a document of
// the same kind that this command writes, unless --force.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "command.h"
#include "interrupted_saves.h"
#include "preview.h"
#include "printable/printable.h"
#ifdef ZTPJ_PREVIEW
#  include "mlt_engine.h"
#endif

namespace ztpj {

namespace {

struct ExportArguments {
    Arguments projects;
    std::string format;
    std::string output = "-";
    bool force = false;
    CanvasArguments canvas;
};

constexpr char kMltStart[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt ";

int ExportMlt(const ztdatamanager::Project& project, const std::string& path,
              const ExportArguments& parsed, const Canvas& canvas) {
#ifdef ZTPJ_PREVIEW
    MltEngine engine;
    if (!engine.Start().empty()) {
        Tell("ztpj export", engine.Start());
        return kExitFailure;
    }
    MltEngine* probe = &engine;
#else
    MltEngine* probe = nullptr;
#endif
    const std::optional<MltDocument> document =
        PreviewDocument("export", project, FileName(path), canvas, parsed.canvas.strict, probe);
    if (!document) return kExitFailure;
    return WriteOutput("export", document->text, parsed.output);
}

int Export(ExportArguments& parsed) {
    if (parsed.projects.size() != 1) throw UsageError("expected one PROJECT argument");
    if (parsed.format != "mlt")
        throw UsageError("--format needs mlt, not " + Quoted(parsed.format));
    const Canvas canvas = ParseCanvas(parsed.canvas);
    if (parsed.output != "-") {
        if (const std::string refused = DestinationProblem("export", parsed.output, parsed.force,
                                                           kMltStart, "an MLT document");
            !refused.empty()) {
            Tell("ztpj export", refused);
            return kExitFailure;
        }
        RemoveTemporaryFilesOnSignals();
    }
    return RunOnProjects("export", parsed.projects,
                         [&](const ztdatamanager::Project& project, const std::string& path) {
                             return ExportMlt(project, path, parsed, canvas);
                         });
}

}  // namespace

Run DefineExport(CLI::App& command) {
    command.description(
        "Writes the project as an MLT XML document (--format mlt).\n"
        "melt plays and renders the document, and the editors built on MLT (Shotcut)\n"
        "open it as a timeline. Every clip sits where ztpj draw places it: the scenes\n"
        "back to back from 0, each image of a photo scene " +
        TimeText(kImageSeconds) + " s, a template clip without images " +
        TimeText(kEmptyTemplateSeconds) +
        " s\n"
        "(the template animations cannot be played), the effect, illustration and text\n"
        "tracks over them at their start in the track, the music under the scenes' own\n"
        "sound, the background under everything. A missing file is shown as a stand-in\n"
        "that names it (--strict refuses); see docs/preview.md.");
    auto parsed = std::make_shared<ExportArguments>();
    AddProjects(command, parsed->projects, "the .ztpj project to export", false);
    AddValueOption(command, "--format", parsed->format, "mlt", "a format: mlt",
                   "what to write: mlt, an MLT XML document")
        ->required();
    AddValueOption(command, "-o,--output", parsed->output, "FILE", "a FILE",
                   "write to FILE, replacing it only if it is a document of\n"
                   "the same kind that ztpj export writes; - (the default): standard output");
    command.add_flag("--force", parsed->force, "replace FILE whatever it holds");
    AddCanvasOptions(command, parsed->canvas);
    command.footer(
        "Exit status:\n"
        "  0   written\n"
        "  1   files are missing with --strict, a file cannot be decoded, the output\n"
        "      could not be written, or memory ran out\n"
        "  3   the project cannot be read\n"
        "  64  wrong command line");
    return [parsed] { return Export(*parsed); };
}

}  // namespace ztpj
