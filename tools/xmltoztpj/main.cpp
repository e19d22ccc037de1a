// xmltoztpj SCRIPT PROJECT: converts a slideshow script into a .ztpj project.
// xmltoztpj --check SCRIPT: tells what the conversion would skip, change or
// fail on, without writing a project.
// Relative media paths in the script are anchored at this program's own
// directory, where the default template theme (Themes/) is installed.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "destination.h"
#include "interrupted_saves.h"
#include "project_summary.h"
#include "script_check.h"
#include "xmltoztpj/xmltoztpj.h"
#include "ztdatamanager/project_file.h"

namespace {

constexpr int kWritten = 0;
constexpr int kConversionFailed = 1;
constexpr int kUsageError = 2;

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kNullDevice[] = "NUL";
#else
constexpr char kNullDevice[] = "/dev/null";
#endif

// True when writing projectPath would replace the script itself (the same
// file under another spelling, a link, or a hard link).
bool NamesTheScript(const std::string& scriptPath, const std::string& projectPath) {
    std::error_code error;
    return fs::equivalent(scriptPath, projectPath, error) && !error;
}

// Runs the conversion with standard output, where the converter writes its
// attribute trace, sent to the null device.
int ConvertQuietly(std::string& scriptPath, std::string& projectPath) {
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    std::FILE* null = std::fopen(kNullDevice, "w");
    if (saved < 0 || !null) return ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
    dup2(fileno(null), fileno(stdout));
    const int result = ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::fclose(null);
    return result;
}

// What the command is doing, for the message that out of memory gives. The
// paths are the command's arguments, which outlive every stage.
struct Stage {
    const char* script = nullptr;  // once the command line is read
    const char* project = nullptr;
    bool check = false;
    bool written = false;  // the project is in place: what is left is the report
};

// Says why a conversion failed: the script's problem, or the save's.
void ReportFailure(const std::string& scriptPath, const std::string& projectPath) {
    const std::string problem = script_check::LoadProblem(scriptPath);
    const std::string saveFailure = ztdatamanager::LastSaveFailure();
    if (!problem.empty())
        std::cerr << "xmltoztpj: " << scriptPath << ": " << problem << "\n";
    else if (!saveFailure.empty())
        std::cerr << "xmltoztpj: " << saveFailure << "\n";
    else
        std::cerr << "xmltoztpj: " << projectPath << " could not be written\n";
}

// Converts into a file of the command's own, then copies the project to
// standard output; the trace stays off it.
int ConvertToStandardOutput(std::string& scriptPath, Stage& stage) {
    destination::StagedProject staged;
    std::string stagedPath = staged.path();
    if (stagedPath.empty()) {
        std::cerr << "xmltoztpj: " << staged.error() << "\n";
        return kConversionFailed;
    }
    if (ConvertQuietly(scriptPath, stagedPath) != 0) {
        ReportFailure(scriptPath, stagedPath);
        return kConversionFailed;
    }
    if (!staged.CopyToStandardOutput()) {
        std::cerr << "xmltoztpj: " << staged.error() << "\n";
        return kConversionFailed;
    }
    stage.written = true;
    std::cerr << "xmltoztpj: " << ProjectSummary(stagedPath, "standard output") << "\n";
    return kWritten;
}

// The argument that holds value, or null.
const char* ArgumentHolding(const std::string& value, int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (value == argv[i]) return argv[i];
    return nullptr;
}

int ConvertOrCheck(int argc, char** argv, Stage& stage) {
    CLI::App app{"Converts a slideshow script (XML) into a .ztpj project.\n"
                 "The attribute trace goes to standard output; relative media paths are\n"
                 "taken below the directory of this program.",
                 "xmltoztpj"};
    std::string scriptPath;
    std::string projectPath;
    bool quiet = false;
    bool check = false;
    bool force = false;
    app.add_option("SCRIPT", scriptPath, "the slideshow script to convert")->required();
    CLI::Option* project = app.add_option("PROJECT", projectPath,
                                          "the .ztpj project file to write; - for standard output");
    app.add_flag("-q,--quiet", quiet, "keep the attribute trace off standard output");
    app.add_flag("--force", force, "replace the file at PROJECT even if it is not a project");
    app.add_flag("--check", check,
                 "write no project: list what the conversion would skip, change or fail on, as\n"
                 "FILE:LINE:COLUMN: error|warning: message lines; exit status 0 when there is\n"
                 "nothing to report, 1 for warnings only, 2 for errors")
        ->excludes(project);
    app.set_version_flag("--version", "xmltoztpj " XMLTOZTPJ_VERSION);
    try {
        app.parse(argc, argv);
        if (!check && project->count() == 0) throw CLI::RequiredError(project->get_name());
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : kUsageError;
    }

    stage.script = ArgumentHolding(scriptPath, argc, argv);
    stage.project = ArgumentHolding(projectPath, argc, argv);
    stage.check = check;
    if (check) return script_check::RunScriptCheck(scriptPath, std::cout);

    if (const std::string reason = script_check::UnreadableReason(scriptPath); !reason.empty()) {
        std::cerr << "xmltoztpj: " << scriptPath << ": " << reason << "\n";
        return kConversionFailed;
    }
    if (NamesTheScript(scriptPath, projectPath)) {
        std::cerr << "xmltoztpj: the project " << projectPath
                  << " would overwrite the script; choose another project path\n";
        return kUsageError;
    }
    RemoveTemporaryFilesOnSignals();
    if (projectPath == destination::kStandardOutput)
        return ConvertToStandardOutput(scriptPath, stage);
    if (const std::string problem = destination::ProjectPathProblem(projectPath, force);
        !problem.empty()) {
        std::cerr << "xmltoztpj: " << problem << "\n";
        return kConversionFailed;
    }
    const int result = quiet ? ConvertQuietly(scriptPath, projectPath)
                             : ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
    std::fflush(stdout);
    if (!quiet) std::cout << "\n" << std::flush;  // the trace does not end its last line
    if (result != 0) {
        ReportFailure(scriptPath, projectPath);
        return kConversionFailed;
    }
    stage.written = true;
    std::cerr << "xmltoztpj: " << ProjectSummary(projectPath) << "\n";
    return kWritten;
}

// Out of memory in any stage: a message that allocates nothing, and the
// exit status of what was done.
int ReportOutOfMemory(const Stage& stage) {
    constexpr char kTry[] = "free some memory or raise the memory limit, and try again";
    if (stage.written) {
        std::fprintf(stderr,
                     "xmltoztpj: wrote %s; out of memory: it could not be read back for its "
                     "summary\n",
                     stage.project);
        return kWritten;
    }
    if (!stage.script)
        std::fprintf(stderr, "xmltoztpj: out of memory: cannot read the command line; %s\n", kTry);
    else if (stage.check)
        std::fprintf(stderr, "xmltoztpj: out of memory: %s could not be checked; %s\n",
                     stage.script, kTry);
    else
        std::fprintf(stderr,
                     "xmltoztpj: out of memory: %s was not converted, and no project was "
                     "written; %s\n",
                     stage.script, kTry);
    return kConversionFailed;
}

}  // namespace

// No exception ends the command: running out of memory anywhere is a message.
int main(int argc, char** argv) {
    Stage stage;
    try {
        return ConvertOrCheck(argc, argv, stage);
    } catch (const std::bad_alloc&) {
        return ReportOutOfMemory(stage);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xmltoztpj: %s\n", error.what());
        return kConversionFailed;
    }
}
