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
#include "media_files.h"
#include "platform/platform.h"
#include "preview.h"
#include "script_export.h"
#include "printable/printable.h"
#ifdef ZTPJ_PREVIEW
#  include "mlt_engine.h"
#endif

namespace ztpj {

namespace {

// The options that DefineExport declares are bound to these fields, so they are filled while the
// command line is parsed and read only afterwards, by Export and what it calls.
struct ExportArguments {
    Arguments projects;
    std::string format;
    std::string output = "-";
    bool force = false;
    CanvasArguments canvas;
    std::string programDirectory;  // native, as given; "" for the one found
};

// The directory of the converter that goes with this ztpj, in the
// converter's path form with its final backslash: ztpj's own when
// xmltoztpj is beside it (the build tree, Windows), otherwise
// PREFIX/libexec/xmltoztpj/ for ztpj in PREFIX/bin (the install). "" when
// neither holds it.
std::string ConverterDirectory() {
    // The backslash stays on: Z:\opt\bin\ztpj becomes Z:\opt\bin\, so that a file name can be
    // appended as it is.
    char executable[4096];
    if (!platform::GetHostExecutablePath(executable, sizeof executable)) return {};
    std::string directory(executable);
    directory.erase(directory.find_last_of('\\') + 1);
    const auto holdsConverter = [](const std::string& candidate) {
        // An empty answer from Absence counts as the file being there; either of the two names is
        // enough.
        return Absence(candidate + "xmltoztpj").empty() ||
               Absence(candidate + "xmltoztpj.exe").empty();
    };
    if (holdsConverter(directory)) return directory;
    const std::size_t parent = directory.find_last_of('\\', directory.size() - 2);
    if (parent == std::string::npos) return {};
    const std::string installed = directory.substr(0, parent + 1) + "libexec\\xmltoztpj\\";
    return holdsConverter(installed) ? installed : std::string();
}

// The converter's directory that the script's paths are written for.
std::string ProgramDirectory(const ExportArguments& parsed) {
    // The search is made only without --program-dir, and its "" for not found is passed on for
    // ExportScript to report. A directory that was given is not checked for holding a converter.
    if (parsed.programDirectory.empty()) return ConverterDirectory();
    char converted[4096];
    if (!platform::ConverterPath(parsed.programDirectory, converted, sizeof converted))
        throw UsageError("--program-dir needs an absolute directory, not " +
                         Quoted(parsed.programDirectory));
    std::string directory(converted);
    // Brought to the form that ConverterDirectory gives: Z:\conv becomes Z:\conv\, and one that
    // already ends so is unchanged.
    if (directory.back() != '\\') directory += '\\';
    return directory;
}

// Output comes last: the directory must be known and the script free of problems before
// WriteOutput is called, so a failure here leaves an existing FILE as it was.
int ExportScript(const ztdatamanager::Project& project, const ExportArguments& parsed) {
    const std::string directory = ProgramDirectory(parsed);
    if (directory.empty()) {
        Tell("ztpj export",
             "the converter xmltoztpj is not found beside ztpj nor in "
             "../libexec/xmltoztpj: give its directory with --program-dir");
        return kExitFailure;
    }
    const ScriptExport script = WriteScript(project, directory);
    if (!script.problems.empty()) {
        // Tells every problem before giving up, so that one run shows all that stands in the way.
        for (const std::string& problem : script.problems)
            Tell("ztpj export", "cannot be written as a script: " + problem);
        return kExitFailure;
    }
    return WriteOutput("export", script.text, parsed.output);
}

// Has to match how the text from WriteMltDocument begins, down to the lower-case utf-8 and the
// newline. Export passes it to DestinationProblem as the mark of an MLT document, so if the two
// drift apart, a file from an earlier export is no longer recognised without --force.
constexpr char kMltStart[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt ";

int ExportMlt(const ztdatamanager::Project& project, const std::string& path,
              const ExportArguments& parsed, const Canvas& canvas) {
#ifdef ZTPJ_PREVIEW
    // Lives until the function returns, because probe points to it while PreviewDocument works.
    MltEngine engine;
    if (!engine.Start().empty()) {
        Tell("ztpj export", engine.Start());
        return kExitFailure;
    }
    MltEngine* probe = &engine;
#else
    // A build without ZTPJ_PREVIEW has no engine, so PreviewDocument gets a null probe.
    MltEngine* probe = nullptr;
#endif
    const std::optional<MltDocument> document =
        PreviewDocument("export", project, FileName(path), canvas, parsed.canvas.strict, probe);
    if (!document) return kExitFailure;
    return WriteOutput("export", document->text, parsed.output);
}

// The order matters: mistakes in the command line are thrown as UsageError first, then the
// destination is judged, and only then is the project run. A refused FILE therefore costs no work
// on the project.
int Export(ExportArguments& parsed) {
    if (parsed.projects.size() != 1) throw UsageError("expected one PROJECT argument");
    const bool mlt = parsed.format == "mlt";
    if (!mlt && parsed.format != "script")
        throw UsageError("--format needs mlt or script, not " + Quoted(parsed.format));
    // Done for both formats, so canvas options that ParseCanvas rejects are rejected for a script
    // too, though ExportScript does not use the canvas.
    const Canvas canvas = ParseCanvas(parsed.canvas);
    // Standard output replaces no file, so it needs neither the check of the destination nor the
    // cleanup on signals.
    if (parsed.output != "-") {
        // An MLT document has one accepted beginning; a script has two, the UTF-8 and the legacy
        // declaration, each followed by the same comment.
        if (const std::string refused =
                mlt ? DestinationProblem("export", parsed.output, parsed.force, {kMltStart},
                                         "an MLT document")
                    : DestinationProblem("export", parsed.output, parsed.force,
                                         {std::string(kUtf8Declaration) + kScriptComment,
                                          std::string(kLegacyDeclaration) + kScriptComment},
                                         "a script");
            !refused.empty()) {
            Tell("ztpj export", refused);
            return kExitFailure;
        }
        RemoveTemporaryFilesOnSignals();
    }
    return RunOnProjects("export", parsed.projects,
                         [&](const ztdatamanager::Project& project, const std::string& path) {
                             return mlt ? ExportMlt(project, path, parsed, canvas)
                                        : ExportScript(project, parsed);
                         });
}

}  // namespace

// Only declares the command; the work waits in the returned function, which main calls once
// parsing has succeeded.
Run DefineExport(CLI::App& command) {
    command.description(
        "Writes the project as an MLT XML document (--format mlt) or a script.\n"
        "melt plays and renders the document, and the editors built on MLT (Shotcut)\n"
        "open it as a timeline. Every clip sits where ztpj draw places it: the scenes\n"
        "back to back from 0, each image of a photo scene " +
        TimeText(kImageSeconds) + " s, a template clip without images " +
        TimeText(kEmptyTemplateSeconds) +
        " s\n"
        "(the template animations cannot be played), the effect, illustration and text\n"
        "tracks over them at their start in the track, the music under the scenes' own\n"
        "sound, the background under everything. A missing file is shown as a stand-in\n"
        "that names it (--strict refuses); see docs/preview.md.\n"
        "--format script writes the script that xmltoztpj converts into the same\n"
        "project, byte for byte, for every project xmltoztpj writes; what a project of\n"
        "another program holds that no script gives is told, and nothing is written.");
    // Shared because the options keep writing into it after this function has returned.
    auto parsed = std::make_shared<ExportArguments>();
    AddProjects(command, parsed->projects, "the .ztpj project to export", false);
    // CLI11 enforces only that the option is present; Export decides which values are formats.
    AddValueOption(command, "--format", parsed->format, "mlt|script", "a format: mlt or script",
                   "what to write: mlt, an MLT XML document; script, a\n"
                   "slideshow script")
        ->required();
    AddValueOption(command, "-o,--output", parsed->output, "FILE", "a FILE",
                   "write to FILE, replacing it only if it is a document of\n"
                   "the same kind that ztpj export writes; - (the default): standard output");
    command.add_flag("--force", parsed->force, "replace FILE whatever it holds");
    AddCanvasOptions(command, parsed->canvas);
    AddValueOption(command, "--program-dir", parsed->programDirectory, "DIR", "a directory DIR",
                   "script: the directory of the xmltoztpj that will convert it\n"
                   "(default: the one installed with ztpj)");
    command.footer(
        "Exit status:\n"
        "  0   written\n"
        "  1   files are missing with --strict, a file cannot be decoded, the output\n"
        "      could not be written, or memory ran out\n"
        "  3   the project cannot be read\n"
        "  64  wrong command line");
    // Captures the pointer by value, which keeps the arguments alive until the run; a reference to
    // the local would dangle.
    return [parsed] { return Export(*parsed); };
}

}  // namespace ztpj
