// ztpj draw PROJECT [-o FILE] [--force] [--scenes A-B] [--time T1-T2]: the
// project's timeline as an SVG picture, written to FILE, or to standard output
// without -o or with "-o -"; the ranges choose the part drawn. FILE is
// replaced the way projects are saved, and only when it is a picture this
// command writes, unless --force.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "command.h"
#include "draw_svg.h"
#include "interrupted_saves.h"
#include "media_files.h"
#include "printable/printable.h"
#ifdef ZTPJ_PREVIEW
#  include "mlt_engine.h"
#  include "preview.h"
#endif
#include "ztdatamanager/project_file.h"

namespace ztpj {

namespace {

struct DrawArguments {
    Arguments projects;
    std::string output = "-";
    bool force = false;
    std::string scenes;  // the ranges as given, parsed when the command runs
    std::string time;
    const CLI::Option* scenesOption = nullptr;  // whether each range was given
    const CLI::Option* timeOption = nullptr;
    DrawOptions options;
};

constexpr char kScenes[] = "--scenes";
constexpr char kTime[] = "--time";

// What the value of a range option looks like.
std::string RangeForm(const std::string& option) {
    return option == kScenes ? "scene numbers A-B (from 1, A not above B) or N"
                             : "times T1-T2 in the track (T1 below T2)";
}

// The range of a range option when it was given; throws the UsageError of
// a value that is not a range.
template <typename Range>
void ParseRange(const CLI::Option& option, const std::string& value,
                std::optional<Range> (*parse)(std::string_view), std::optional<Range>& range) {
    if (option.count() == 0) return;
    range = parse(value);
    if (!range) {
        const std::string name = option.get_name();
        throw UsageError(name + " needs " + RangeForm(name) + ", not " + Quoted(value));
    }
}

int Draw(DrawArguments& parsed) {
    if (parsed.projects.size() != 1) throw UsageError("expected one PROJECT argument");
    ParseRange(*parsed.scenesOption, parsed.scenes, ParseSceneRange, parsed.options.scenes);
    ParseRange(*parsed.timeOption, parsed.time, ParseTimeRange, parsed.options.time);
    if (parsed.output != "-") {
        if (const std::string refused = DestinationProblem("draw", parsed.output, parsed.force,
                                                           {kTimelineSvgStart}, "a picture");
            !refused.empty()) {
            Tell("ztpj draw", refused);
            return kExitFailure;
        }
        RemoveTemporaryFilesOnSignals();
    }
    // A path or folder that many things use is looked up once while it is
    // remembered, and only the last few hundred are, however big the project.
    FileLookup files;
    parsed.options.isMissing = [&files](const std::string& path) { return !files.IsThere(path); };
#ifdef ZTPJ_PREVIEW
    // The lengths of files without an end in the project, as the preview finds them.
    MltEngine engine;
    MediaCatalogue catalogue(&engine, kDefaultFps);
    parsed.options.probe = [&catalogue](const std::string& path) { return catalogue.Length(path); };
#endif
    return RunOnProjects("draw", parsed.projects,
                         [&](const ztdatamanager::Project& project, const std::string& path) {
                             return WriteOutput(
                                 "draw", DrawTimelineSvg(project, FileName(path), parsed.options),
                                 parsed.output);
                         });
}

}  // namespace

Run DefineDraw(CLI::App& command) {
    command.description(
        "Draws the timeline as an SVG picture; --scenes and --time choose a part.\n"
        "The picture shows the background, the scenes in playing order and a lane for\n"
        "each track, every file named in a tooltip and a mark on each that ztpj check\n"
        "finds missing. A project of more than " +
        std::to_string(kMostScenesDrawn) + " scenes or " + std::to_string(kMostClipsDrawn) +
        " track clips is\n"
        "drawn in part unless a range is given, and the picture says what it left out.");
    auto parsed = std::make_shared<DrawArguments>();
    AddProjects(command, parsed->projects, "the .ztpj project to draw", false);
    AddValueOption(command, "-o,--output", parsed->output, "FILE", "a FILE",
                   "write the picture to FILE, replacing it only if it is a\n"
                   "picture of ztpj draw; - (the default): standard output");
    command.add_flag("--force", parsed->force,
                     "replace FILE even if it is not a picture of ztpj draw");
    parsed->scenesOption =
        AddValueOption(command, kScenes, parsed->scenes, "A-B", RangeForm(kScenes),
                       "draw scenes A to B only, numbered from 1; N for scene N alone");
    parsed->timeOption = AddValueOption(command, kTime, parsed->time, "T1-T2", RangeForm(kTime),
                                        "draw the track clips over T1 to T2 seconds only");
    command.footer(
        "Exit status:\n"
        "  0   drawn\n"
        "  1   the picture could not be written, or memory ran out\n"
        "  3   the project cannot be read\n"
        "  64  wrong command line");
    return [parsed] { return Draw(*parsed); };
}

}  // namespace ztpj
