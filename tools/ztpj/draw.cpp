// ztpj draw PROJECT [-o FILE] [--force] [--scenes A-B] [--time T1-T2]: the
// project's timeline as an SVG picture, written to FILE, or to standard output
// without -o or with "-o -"; the ranges choose the part drawn. FILE is
// replaced the way projects are saved, and only when it is a picture this
// command writes, unless --force.
#include <iostream>
#include <unordered_map>

#include "command.h"
#include "draw_svg.h"
#include "interrupted_saves.h"
#include "media_files.h"
#include "ztdatamanager/project_file.h"

namespace ztpj {

namespace {

struct DrawArguments {
    std::string project;
    std::string output = "-";
    DrawOptions options;
    bool force = false;
};

// What the value of a range option looks like.
std::string RangeForm(const std::string& option) {
    return option == "--scenes" ? "scene numbers A-B (from 1, A not above B) or N"
                                : "times T1-T2 in the track (T1 below T2)";
}

bool ParseRange(const std::string& option, const std::string& value, DrawOptions& options) {
    if (option == "--scenes") return (options.scenes = ParseSceneRange(value)).has_value();
    return (options.time = ParseTimeRange(value)).has_value();
}

// The arguments, or the problem with them.
bool ParseDrawArguments(const Arguments& arguments, DrawArguments& parsed, std::string& problem) {
    bool haveProject = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-o" || argument == "--output") {
            if (i + 1 == arguments.size()) {
                problem = argument + " needs a FILE";
                return false;
            }
            parsed.output = arguments[++i];
        } else if (argument == "--scenes" || argument == "--time") {
            if (i + 1 == arguments.size()) {
                problem = argument + " needs " + RangeForm(argument);
                return false;
            }
            const std::string& value = arguments[++i];
            if (!ParseRange(argument, value, parsed.options)) {
                problem = argument + " needs " + RangeForm(argument) + ", not " + Quoted(value);
                return false;
            }
        } else if (argument == "--force") {
            parsed.force = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            problem = "unknown option " + argument;
            return false;
        } else if (haveProject) {
            problem = "expected one PROJECT argument";
            return false;
        } else {
            parsed.project = argument;
            haveProject = true;
        }
    }
    if (!haveProject) problem = "expected one PROJECT argument";
    return haveProject;
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why the picture cannot go to output, told before the project is read:
// a save there would fail, or the file there is not a picture of ours and
// force is false. "" when it may go ahead.
std::string OutputProblem(const DrawArguments& parsed) {
    if (std::string problem = ztdatamanager::SaveProblem(parsed.output); !problem.empty())
        return problem;
    if (parsed.force) return {};
    const std::string pictureStart = kTimelineSvgStart;
    const ztdatamanager::ReplacedFile replaced =
        ztdatamanager::LookAtReplacedFile(parsed.output, pictureStart.size());
    const std::string refusal = ": it is left as it is; give --force to replace it";
    if (!replaced.error.empty())
        return replaced.error + ", so it cannot be told whether it is a picture" + refusal;
    if (!replaced.exists || replaced.start.empty() || replaced.start == pictureStart) return {};
    return Quoted(parsed.output) + " is not a picture that ztpj draw writes" + refusal;
}

int WriteSvg(const std::string& svg, const std::string& output) {
    if (output == "-") {
        std::cout << svg << std::flush;
        return std::cout ? kExitOk : kExitFailure;
    }
    const ztdatamanager::SaveResult saved = ztdatamanager::SaveFileContents(output, svg);
    if (saved.ok()) return kExitOk;
    std::cerr << "ztpj draw: " << saved.error << "\n";
    return kExitFailure;
}

}  // namespace

int RunDraw(const Command& self, const Arguments& arguments) {
    DrawArguments parsed;
    std::string problem;
    if (!ParseDrawArguments(arguments, parsed, problem)) return UsageError(self, problem);
    if (parsed.output != "-") {
        if (const std::string refused = OutputProblem(parsed); !refused.empty()) {
            std::cerr << "ztpj draw: " << refused << "\n";
            return kExitFailure;
        }
        RemoveTemporaryFilesOnSignals();
    }
    // Each path is looked up once, however many things use it.
    std::unordered_map<std::string, bool> missing;
    parsed.options.isMissing = [&missing](const std::string& path) {
        const auto [known, added] = missing.try_emplace(path, false);
        if (added) known->second = !Absence(path).empty();
        return known->second;
    };
    return RunOnProject(self, {parsed.project},
                        [&](const ztdatamanager::Project& project, const std::string& path) {
                            return WriteSvg(DrawTimelineSvg(project, FileName(path), parsed.options),
                                            parsed.output);
                        });
}

}  // namespace ztpj
