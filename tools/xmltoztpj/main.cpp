// xmltoztpj SCRIPT PROJECT: converts a slideshow script into a .ztpj project.
// xmltoztpj -o DIRECTORY SCRIPT...: converts each script into DIRECTORY, in
// worker processes of its own.
// xmltoztpj --check SCRIPT...: tells what the conversion would skip, change
// or fail on, without writing a project.
// Relative media paths in the script are anchored at this program's own
// directory, where the default template theme (Themes/) is installed.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <cerrno>
#include <system_error>
#include <vector>

#include "allocator.h"
#include "batch.h"
#include "batch_workers.h"
#include "destination.h"
#include "early_out_of_memory.h"
#include "interrupted_saves.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "printable/printable.h"
#include "progress_bar.h"
#include "progress_report.h"
#include "project_summary.h"
#include "check/script_check.h"
#include "usage_error.h"
#include "xmltoztpj/xmltoztpj.h"
#include "ztdatamanager/project_file.h"

namespace {

// The exit status. A check's own are script_check::kNothingToReport (0),
// kWarningsOnly (1) and kErrors (2), and kCheckUnfinished.
constexpr int kWritten = 0;
constexpr int kConversionFailed = 1;  // with -o: not every script was converted
// A check that could not be finished (out of memory, or its findings not
// written): it may have found fewer problems than there are, so its status
// is none of those above.
constexpr int kCheckUnfinished = 3;
constexpr int kUsageError = 64;  // the command line is wrong, as sysexits' EX_USAGE

namespace fs = std::filesystem;

// Writes one of the command's messages, "xmltoztpj: MESSAGE".
void Say(const std::string& message) { Tell("xmltoztpj", message); }

// True when writing projectPath would replace the script itself (the same
// file under another spelling, a link, or a hard link).
bool NamesTheScript(const std::string& scriptPath, const std::string& projectPath) {
    std::error_code error;
    return fs::equivalent(scriptPath, projectPath, error) && !error;
}

// Runs the conversion with standard output, where the converter says that a
// script did not load, sent to the null device: the command says why itself.
// The attribute trace is off (TraceRuns).
int ConvertQuietly(std::string& scriptPath, std::string& projectPath) {
    const platform::DiscardedStandardOutput discarded;
    return ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
}

// Has the converter parse a big script on up to threads threads, this one
// among them (its XMLTOZTPJ_PARSE_THREADS; 1 parses on this thread alone).
void UseParseThreads(unsigned threads) {
    const std::string value = std::to_string(threads);
    platform::SetEnvironmentValue("XMLTOZTPJ_PARSE_THREADS", value);
    allocator::PrepareForConversions(threads);
}

// What the command is doing, for the message that out of memory gives. The
// paths are the command's arguments, which outlive every stage.
struct Stage {
    const char* script = nullptr;  // once the command line is read
    const char* project = nullptr;
    const char* directory = nullptr;  // converting scripts into a directory
    bool check = false;
    bool written = false;          // the project is in place: what is left is the report
    std::size_t missingFiles = 0;  // of the files the written project names, when counted
};

// The script a conversion reads: the file the converter opens, and the
// name messages give it (the argument, or <stdin>).
struct ScriptFile {
    std::string path;
    std::string shown;
};

// "SCRIPT: error: MESSAGE", for a script that cannot be read at all.
void SayScriptError(const ScriptFile& script, const std::string& message) {
    std::cerr << Printable(script.shown) << ": error: " << Printable(message) << "\n";
}

// Why the script does not load, as the check says it at its lines and
// columns ("SCRIPT:LINE:COLUMN: error: MESSAGE"); problem, the converter's
// reason, where the check finds no error. That the loader refused the
// script is told in the conversion's words, not the check's, which tell
// what a conversion would do.
void ReportScriptProblem(const ScriptFile& script, const std::string& problem) {
    const std::string programDirectory = script_check::ProgramDirectory();
    bool said = false;
    if (!programDirectory.empty()) {
        const script_check::Report report =
            script_check::CheckScript(script.path, programDirectory);
        for (script_check::Diagnostic finding : report.Diagnostics()) {
            if (finding.severity != script_check::Severity::kError) continue;
            if (finding.code == "not-loaded" || finding.code == "no-element")
                finding.message = problem;
            std::cerr << script_check::FormatDiagnostic(script.shown, finding) << "\n";
            said = true;
        }
    }
    if (!said) SayScriptError(script, problem);
}

// Why the save of shownProject failed, with what to do where the data
// manager says only that memory ran out.
std::string SaveFailure(const std::string& shownProject) {
    const std::string failure = ztdatamanager::LastSaveFailure();
    if (failure.empty()) return shownProject + " could not be written";
    if (failure != "out of memory") return failure;
    return "out of memory: " + shownProject +
           " could not be written; free some memory or raise the memory limit, and try again";
}

void SayWithPath(const char* start, const char* path, const char* end, bool outOfMemory);

// Says why a conversion failed, as the conversion found it: the script's
// problem, the system's, or the save's.
void ReportFailure(const ScriptFile& script, const std::string& shownProject) {
    using Cause = script_check::ConversionFailure::Cause;
    const script_check::ConversionFailure failure = script_check::LastConversionFailure();
    switch (failure.cause) {
        case Cause::kScriptUnread: SayScriptError(script, failure.message); return;
        case Cause::kOutOfMemory:
            SayWithPath("out of memory: ", script.shown.c_str(),
                        " was not converted, and no project was written", true);
            return;
        case Cause::kNoProgramDirectory: Say(failure.message); return;
        case Cause::kSave: Say(SaveFailure(shownProject)); return;
        case Cause::kNone: Say(shownProject + " could not be written"); return;
        case Cause::kScript:
        case Cause::kNotWellFormed: break;
    }
    const std::string problem = script_check::LoadProblem(script.path);
    if (problem.empty()) {
        // The script loads now: what stopped its conversion has passed.
        Say(script.shown + " did not load when it was converted; try again");
        return;
    }
    ReportScriptProblem(script, problem);
    if (failure.cause == Cause::kNotWellFormed)
        Say("nothing is converted: mend the XML where the errors above say, and try again");
}

// The command's line about the project the conversion wrote, shown as
// shownAs, from the account its save took of it.
std::string WrittenLine(const std::string& shownAs) {
    return "wrote " + shownAs + ": " + SummarizeProject(*ztdatamanager::LastSavedProject());
}

// Converts into a file of the command's own, then copies the project to
// standard output; the trace stays off it.
int ConvertToStandardOutput(ScriptFile& script, Stage& stage) {
    destination::StagedFile staged;
    if (staged.fd() < 0) {
        Say(staged.error());
        return kConversionFailed;
    }
    std::string project = destination::kStandardOutput;
    ztdatamanager::SaveProjectsToDescriptor(staged.fd());
    const int result = ConvertQuietly(script.path, project);
    ztdatamanager::SaveProjectsToDescriptor(-1);
    if (result != 0) {
        ReportFailure(script, "standard output");
        return kConversionFailed;
    }
    if (!staged.CopyToStandardOutput()) {
        Say(staged.error());
        return kConversionFailed;
    }
    stage.written = true;
    Say(WrittenLine("standard output"));
    return kWritten;
}

// The argument that holds value, or null.
const char* ArgumentHolding(const std::string& value, int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (value == argv[i]) return argv[i];
    return nullptr;
}

// What a conversion does about the files its project names that are missing.
enum class MissingFiles {
    kUncounted,  // -q, one conversion
    kCounted,    // counted, and said in a line on standard error
    kFailing,    // --strict: that line, and the exit status kConversionFailed
};

struct Conversion {
    bool force = false;
    bool trace = false;
    MissingFiles missing = MissingFiles::kCounted;
    bool quiet = false;  // no "wrote" line, and no line for missing files unless failing
    // The threads that look the project's files up, as many as the
    // conversion's parse threads.
    unsigned lookupThreads = 0;
};

// Converts the script at script.path into the project file at projectPath,
// or to standard output for "-", with what the command says about it on
// standard error.
int ConvertScriptFile(ScriptFile& script, std::string projectPath, const Conversion& conversion,
                      Stage& stage) {
    const bool force = conversion.force;
    const bool trace = conversion.trace;
    const MissingFiles missing = conversion.missing;
    if (const std::string reason = script_check::UnreadableReason(script.path); !reason.empty()) {
        SayScriptError(script, reason);
        return kConversionFailed;
    }
    if (NamesTheScript(script.path, projectPath)) {
        Say("the project " + projectPath +
            " would overwrite the script; choose another project path");
        return kUsageError;
    }
    if (projectPath == destination::kStandardOutput) return ConvertToStandardOutput(script, stage);
    if (const std::string problem = destination::ProjectPathProblem(projectPath, force);
        !problem.empty()) {
        Say(problem);
        return kConversionFailed;
    }
    const bool countMissing = missing != MissingFiles::kUncounted;
    ztdatamanager::KeepSavedFiles(countMissing);
    const int result = trace ? ConvertXmlToZtpj(script.path.data(), projectPath.data())
                             : ConvertQuietly(script.path, projectPath);
    std::fflush(stdout);
    if (trace) std::cout << "\n" << std::flush;  // the trace does not end its last line
    if (result != 0) {
        ReportFailure(script, projectPath);
        return kConversionFailed;
    }
    stage.written = true;
    if (!conversion.quiet) Say(WrittenLine(projectPath));
    if (!countMissing) return kWritten;
    stage.missingFiles =
        MissingFileCount(ztdatamanager::LastSavedProject()->files, conversion.lookupThreads);
    if (stage.missingFiles == 0) return kWritten;
    const bool failing = missing == MissingFiles::kFailing;
    if (failing || !conversion.quiet)
        ReportMissingFiles(stage.missingFiles, script.shown == destination::kStandardInputName
                                                   ? destination::kStandardInput
                                                   : script.shown);
    return failing ? kConversionFailed : kWritten;
}

// ConvertScriptFile for the script scriptPath names: a file, or standard
// input for "-", which is kept in a file of the command's own first.
int ConvertScript(const std::string& scriptPath, const std::string& projectPath,
                  const Conversion& conversion, Stage& stage) {
    // A standard output that closes early (xmltoztpj ... | head) loses the
    // rest of the trace, never the project; with PROJECT -, a failed write
    // of the project is said.
    platform::IgnoreBrokenPipes();
    RemoveTemporaryFilesOnSignals();
    ScriptFile script{scriptPath, scriptPath};
    if (scriptPath != destination::kStandardInput)
        return ConvertScriptFile(script, projectPath, conversion, stage);
    destination::StagedFile input;
    if (input.fd() < 0 || !input.CopyFromStandardInput()) {
        Say(input.error());
        return kConversionFailed;
    }
    script = {input.path(), destination::kStandardInputName};
    return ConvertScriptFile(script, projectPath, conversion, stage);
}

std::string Counted(long count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Checks the script on standard input, named <stdin> in its findings.
void CheckStandardInput(script_check::FindingsWriter& findings) {
    std::string text;
    std::string error;
    if (destination::ReadStandardInput(text, error))
        script_check::RunScriptTextCheck(text, destination::kStandardInputName, findings);
    else
        findings.Write(destination::kStandardInputName,
                       {{{}, script_check::Severity::kError, "not-loaded", std::move(error)}});
}

// Checks each script in turn; the exit status is the worst of them.
int CheckScripts(const std::vector<std::string>& scripts, const script_check::Listing& listing,
                 int argc, char** argv, Stage& stage) {
    script_check::FindingsWriter findings(listing, std::cout);
    for (const std::string& script : scripts) {
        stage.script = ArgumentHolding(script, argc, argv);
        if (script == destination::kStandardInput)
            CheckStandardInput(findings);
        else
            script_check::RunScriptCheck(script, findings);
    }
    findings.Finish();
    const script_check::Tally total = findings.Total();
    if (!std::cout.flush()) {
        // The findings did not reach their reader: no status may tell fewer.
        Say("cannot write the findings to standard output: " +
            std::generic_category().message(errno));
        return kCheckUnfinished;
    }
    std::cerr << "xmltoztpj: checked " << Counted(static_cast<long>(scripts.size()), "script")
              << ": " << Counted(total.errors, "error") << ", "
              << Counted(total.warnings, "warning") << "\n";
    return total.ExitCode();
}

// The command's three forms, one to a line.
constexpr char kUsage[] =
    "Usage: xmltoztpj [--trace] [--force] SCRIPT PROJECT\n"
    "  or:  xmltoztpj -o DIRECTORY [-j N] [-q] [--strict] [--progress FILE] [--force] SCRIPT...\n"
    "  or:  xmltoztpj --check SCRIPT...\n";

// A usage error: what is wrong, the usage, and where to look.
int UsageError(const std::string& what) {
    TellUsageError("xmltoztpj", what, kUsage);
    return kUsageError;
}

int ReportOutOfMemory(const Stage& stage);

// Has std::cerr write into a string for as long as it lives.
class ErrorsCaught {
public:
    ErrorsCaught() : before_(std::cerr.rdbuf(caught_.rdbuf())) {}
    ~ErrorsCaught() { std::cerr.rdbuf(before_); }
    ErrorsCaught(const ErrorsCaught&) = delete;
    ErrorsCaught& operator=(const ErrorsCaught&) = delete;
    std::string Text() const { return caught_.str(); }

private:
    std::ostringstream caught_;
    std::streambuf* before_;
};

// One script of a run into a directory, converted in this process, with
// what its conversion says kept for the run to pass on.
batch::Outcome ConvertForRun(const batch::Job& job, const Conversion& conversion) {
    batch::Outcome outcome;
    Stage stage;
    stage.script = job.script.c_str();
    stage.project = job.project.c_str();
    try {
        const ErrorsCaught caught;
        outcome.status = ConvertScript(job.script, job.project, conversion, stage);
        outcome.said = caught.Text();
    } catch (const std::bad_alloc&) {
        outcome.status = ReportOutOfMemory(stage);
    }
    outcome.written = stage.written;
    outcome.missingFiles = stage.missingFiles;
    return outcome;
}

// Converts every script into directory, workers at a time.
// progress: where the progress report goes, "" for nowhere.
int ConvertScripts(const std::vector<std::string>& scripts, const std::string& directory,
                   unsigned workers, const std::string& progress, const Conversion& conversion) {
    std::string problem;
    const std::vector<batch::Job> jobs = batch::PlanJobs(scripts, directory, problem);
    if (!problem.empty()) return UsageError(problem);
    if (const std::string why = batch::OutputDirectoryProblem(directory); !why.empty()) {
        Say(why);
        return kConversionFailed;
    }
    std::unique_ptr<ProgressReport> report;
    if (!progress.empty()) {
        std::string why;
        report = ProgressReport::Open(progress, why);
        if (!report) {
            Say("the progress report " + progress + " cannot be written: " + why +
                "; give another --progress FILE");
            return kConversionFailed;
        }
    }
    ProgressBar bar(stderr, jobs.size(), "scripts");
    batch::RunDisplay display(bar, report.get());
    const bool memoryKept = allocator::KeepMemoryBetweenConversions();
    const auto convert = [&conversion](const batch::Job& job) {
        return ConvertForRun(job, conversion);
    };
#ifdef XMLTOZTPJ_BATCH_WORKERS
    // Where no memory is kept between conversions, each is given a fresh worker.
    const batch::Tally tally = batch::RunInWorkers(
        jobs, directory, convert, workers,
        memoryKept ? batch::WorkerLife::kManyScripts : batch::WorkerLife::kOneScript, display);
#else
    (void)workers;  // one conversion at a time here
    (void)memoryKept;
    const batch::Tally tally = batch::RunOneAfterAnother(jobs, convert, display);
#endif
#ifdef XMLTOZTPJ_BATCH_WORKERS
    if (tally.stoppedBy != 0) {
        Say("stopped by signal " + std::to_string(tally.stoppedBy) + " (" +
            strsignal(tally.stoppedBy) + ")");
        Say(batch::SummaryLine(tally, directory));
        batch::EndByStopSignal(tally.stoppedBy);
    }
#endif
    Say(batch::SummaryLine(tally, directory));
    return tally.converted == tally.total && tally.allClean ? kWritten : kConversionFailed;
}

constexpr char kExitStatus[] =
    "Exit status:\n"
    "  0   written; with --check: nothing to report\n"
    "  1   not converted (with -o: not every script was); with --check: warnings only\n"
    "  2   with --check: errors\n"
    "  3   with --check: the check could not be finished (out of memory, or its\n"
    "      findings could not be written)\n"
    "  64  the command line is wrong: nothing was done";

// The help's usage lines, kUsage, where CLI11 would print one line for all.
class UsageForms : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string("\n") + kUsage;
    }
};

constexpr unsigned kMostWorkers = 1024;

struct CommandLine {
    std::vector<std::string> files;
    std::string directory;
    std::string progress;
    unsigned workers = 1;
    unsigned parseThreads = 0;
    bool trace = false;
    bool quiet = false;
    bool check = false;
    bool force = false;
    bool workersGiven = false;
    bool directoryGiven = false;
    bool parseThreadsGiven = false;
    // How the check lists its findings, and whether missing files fail a conversion.
    bool all = false;
    std::string format = "text";
    bool strict = false;
};

// The parse threads each conversion asks for: the ones given, or, where
// several worker processes share the machine already, none beyond each
// worker's own thread.
unsigned ParseThreadsFor(const CommandLine& line) {
    const bool sharedMachine = line.directoryGiven && line.workers > 1;
    return line.parseThreadsGiven || !sharedMachine ? line.parseThreads : 1;
}

// The form --format names for the check's findings.
script_check::Form FormOf(const CommandLine& line) {
    if (line.format == "json") return script_check::Form::kJson;
    if (line.format == "jsonl") return script_check::Form::kJsonLines;
    return script_check::Form::kText;
}

// Why the options given cannot go together; "" when they can.
std::string Conflict(const CommandLine& line) {
    if (line.files.empty()) return "SCRIPT is required";
    // The scripts: all the files but a conversion's PROJECT.
    const bool allScripts = line.check || line.directoryGiven;
    const auto inputs =
        std::count(line.files.begin(), allScripts ? line.files.end() : line.files.begin() + 1,
                   std::string(destination::kStandardInput));
    if (line.directoryGiven && inputs > 0)
        return "- (standard input) is one script: give - PROJECT, or --check -";
    if (inputs > 1) return "standard input (-) can be read once: give - once";
    if (line.trace && line.quiet) return "--trace and --quiet contradict each other";
    if (!line.progress.empty() && !line.directoryGiven) return "--progress goes with -o DIRECTORY";
    if (line.check) {
        if (line.directoryGiven || line.workersGiven || line.trace)
            return "--check converts nothing: -o, -j and --trace are for conversions";
        if (line.strict) return "--strict goes with a conversion: --check's exit status tells";
        return "";
    }
    if (line.all || line.format != "text") return "--all and --format go with --check";
    if (line.directoryGiven) {
        if (line.trace) return "--trace goes with one conversion: the workers' traces would mix";
        return "";
    }
    if (line.workersGiven) return "-j goes with -o DIRECTORY: one conversion has no workers";
    if (line.files.size() == 1)
        return "PROJECT is required: give SCRIPT PROJECT, or -o DIRECTORY SCRIPT...";
    if (line.files.size() > 2)
        return "several scripts are converted into a directory: give -o DIRECTORY SCRIPT...";
    if (line.trace && line.files[1] == destination::kStandardOutput)
        return "--trace cannot go with PROJECT -: standard output holds the project";
    return "";
}

int ConvertOrCheck(int argc, char** argv, Stage& stage) {
    CLI::App app{
        "Converts a slideshow script (XML) into a .ztpj project, or many scripts into a\n"
        "directory, or checks scripts without converting them. Relative media paths\n"
        "are taken below the directory of this program.",
        "xmltoztpj"};
    app.formatter(std::make_shared<UsageForms>());
    app.allow_extras();
    CommandLine line;
    app.add_option("SCRIPT", line.files,
                   "the slideshow scripts, - for standard input; for one\n"
                   "conversion, SCRIPT PROJECT: the .ztpj project file to\n"
                   "write, - for standard output")
        ->type_name("");
    app.add_flag("--trace", line.trace,
                 "print the converter's attribute trace on standard output\n"
                 "(one conversion)");
    app.add_flag("-q,--quiet", line.quiet,
                 "keep the attribute trace off (the default), and the count\n"
                 "of the files the project names that are missing; with -o,\n"
                 "each script's \"wrote\" line and that count (the summary\n"
                 "still counts the projects that name missing files)");
    app.add_flag("--force", line.force,
                 "replace the file at a project's path even if it is not\na project");
    CLI::Option* directory =
        app.add_option("-o,--output-directory", line.directory,
                       "convert each SCRIPT into DIRECTORY/NAME.ztpj, NAME being\n"
                       "the script's name without its extension; a progress bar\n"
                       "on a terminal, and a summary line");
    directory->type_name("a DIRECTORY")->option_text("DIRECTORY");
    app.add_option("--progress", line.progress,
                   "with -o: the run's progress for programs, to FILE or - for\n"
                   "standard output: a block of done=, total=, elapsed=,\n"
                   "converted= and failed= lines for each script that ends,\n"
                   "each block ending progress=continue, the last progress=end")
        ->type_name("a FILE")
        ->option_text("FILE");
    CLI::Option* workers = app.add_option("-j,--jobs", line.workers,
#ifdef XMLTOZTPJ_BATCH_WORKERS
                                          "with -o: convert N scripts at a time (1 to 1024,\n"
                                          "default 1), in worker processes of the command's\n"
                                          "own; a worker that crashes costs its own script only"
#else
                                          "with -o: accepted; here the scripts are converted one\n"
                                          "after another"
#endif
                                          )
                               ->type_name("N")
                               ->option_text("N")  // the range is in the description
                               ->check(CLI::Range(1u, kMostWorkers));
    CLI::Option* parseThreads =
        app.add_option("--parse-threads", line.parseThreads,
                       "parse a big script on up to N threads; 0 (the default)\n"
                       "for as many as the machine runs at once (one under a\n"
                       "memory limit), 1 for this program's own thread alone\n"
                       "(the default with -j above 1)")
            ->type_name("N");
    app.add_flag("--check", line.check,
                 "write no project: list what the conversion would skip,\n"
                 "change or fail on, as FILE:LINE:COLUMN: error|warning:\n"
                 "message lines on standard output, then a summary line\n"
                 "on standard error");
    app.add_flag("--all", line.all,
                 "with --check: list every finding, not only the first 20\nof a kind");
    app.add_option("--format", line.format,
                   "with --check: text (the default); json for one JSON\n"
                   "document of the findings and their counts; jsonl for\n"
                   "one JSON object a finding, written as each script's come")
        ->option_text("FORMAT")  // the choices are in the description
        ->check(CLI::IsMember({"text", "json", "jsonl"}));
    app.add_flag(
        "--strict", line.strict,
        "exit status 1 when the project names files that are\nmissing (with -o: any project)");
    app.set_version_flag("--version", "xmltoztpj " XMLTOZTPJ_VERSION);
    app.footer(kExitStatus);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);
        return UsageError(ParseProblem(app, error));
    }
    // An option CLI11 does not know, said as ztpj says it.
    if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty())
        return UsageError(UnknownOption(unknown.front()));
    line.workersGiven = workers->count() > 0;
    line.directoryGiven = directory->count() > 0;
    line.parseThreadsGiven = parseThreads->count() > 0;
    if (const std::string conflict = Conflict(line); !conflict.empty()) return UsageError(conflict);

    // A check builds the same tree as a conversion: it starts again as one.
    if (!line.directoryGiven && line.files[0] != destination::kStandardInput)
        allocator::StartAgainWithLargePages(argv, line.files[0]);
    UseParseThreads(ParseThreadsFor(line));
    script_check::TraceConversions(line.trace);
    stage.check = line.check;
    if (line.check)
        return CheckScripts(line.files,
                            {line.all ? 0 : script_check::kFindingsPerKind, FormOf(line)}, argc,
                            argv, stage);
    if (line.directoryGiven) {
        stage.directory = ArgumentHolding(line.directory, argc, argv);
        Conversion conversion;
        conversion.force = line.force;
        conversion.missing = line.strict ? MissingFiles::kFailing : MissingFiles::kCounted;
        conversion.quiet = line.quiet;
        conversion.lookupThreads = ParseThreadsFor(line);
        return ConvertScripts(line.files, line.directory, line.workers, line.progress, conversion);
    }
    stage.script = ArgumentHolding(line.files[0], argc, argv);
    stage.project = ArgumentHolding(line.files[1], argc, argv);
    Conversion conversion;
    conversion.force = line.force;
    conversion.trace = line.trace;
    conversion.missing = line.strict  ? MissingFiles::kFailing
                         : line.quiet ? MissingFiles::kUncounted
                                      : MissingFiles::kCounted;
    conversion.lookupThreads = ParseThreadsFor(line);
    return ConvertScript(line.files[0], line.files[1], conversion, stage);
}

// A line of the command's composed in a buffer of its own, without
// allocating, and written to standard error in one write, so that the
// lines of workers converting at once and of the command never mix. A line
// longer than the buffer, which no path the system takes makes, goes out
// in as few writes as it needs.
class WholeLine {
public:
    WholeLine& operator<<(const char* text) {
        for (std::size_t length = std::strlen(text); length > 0;) {
            const std::size_t part = std::min(length, Room());
            std::memcpy(end_, text, part);
            end_ += part;
            text += part;
            length -= part;
            if (length > 0) Write();
        }
        return *this;
    }
    // text, Printable.
    WholeLine& PrintableText(const char* text) {
        for (std::string_view left(text); !left.empty();) {
            std::size_t part = std::min(left.size(), Room() / kPrintableBytesPerByte);
            // Never between the two bytes of a control character.
            if (part < left.size() && part > 0 && left[part - 1] == '\xC2') --part;
            if (part == 0) {
                Write();
                continue;
            }
            end_ = WritePrintable(end_, left.substr(0, part));
            left.remove_prefix(part);
        }
        return *this;
    }
    ~WholeLine() {
        *this << "\n";
        Write();
    }
    WholeLine() = default;
    WholeLine(const WholeLine&) = delete;
    WholeLine& operator=(const WholeLine&) = delete;

private:
    // Room for a line with the longest path the system takes, every byte of it shown as \xHH.
    static constexpr std::size_t kBytes = 4096 * kPrintableBytesPerByte + 512;

    std::size_t Room() const { return static_cast<std::size_t>(line_ + kBytes - end_); }
    void Write() {
        std::fwrite(line_, 1, static_cast<std::size_t>(end_ - line_), stderr);
        end_ = line_;
    }

    char line_[kBytes];
    char* end_ = line_;
};

// Writes "xmltoztpj: START PATH END" (PATH printable) and, out of memory,
// what to do about it, as one whole line, without allocating.
void SayWithPath(const char* start, const char* path, const char* end, bool outOfMemory) {
    WholeLine line;
    line << "xmltoztpj: " << start;
    line.PrintableText(path) << end;
    if (outOfMemory) line << "; free some memory or raise the memory limit, and try again";
}

// Out of memory in any stage: a message that allocates nothing, and the
// exit status of what was done.
int ReportOutOfMemory(const Stage& stage) {
    if (stage.written) {
        SayWithPath("wrote ", stage.project, "; out of memory: its summary could not be made",
                    false);
        return kWritten;
    }
    if (stage.directory)
        SayWithPath("out of memory: not every script was converted into ", stage.directory, "",
                    true);
    else if (!stage.script)
        SayWithPath("out of memory: cannot read the command line", "", "", true);
    else if (stage.check)
        SayWithPath("out of memory: ", stage.script, " could not be checked", true);
    else
        SayWithPath("out of memory: ", stage.script,
                    " was not converted, and no project was written", true);
    return stage.check ? kCheckUnfinished : kConversionFailed;
}

// Whether the command line asks for a check, read without allocating, for
// a failure before it has been parsed.
bool AsksForCheck(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--check") == 0) return true;
    return false;
}

// Before main, where CLI11 constructs its validators; this initialiser runs
// before them, once the command line can be had.
__attribute__((constructor(102))) void EndOutOfMemoryBeforeMainWithAMessage() {
    const platform::CommandLine line = platform::CommandLineBeforeMain();
    EndOutOfMemoryWith(
        "xmltoztpj: out of memory: the command could not be started; free some "
        "memory or raise the memory limit, and try again",
        AsksForCheck(line.argc, line.argv) ? kCheckUnfinished : kConversionFailed);
}

}  // namespace

// No exception ends the command: running out of memory anywhere is a message.
int main(int argc, char** argv) {
    platform::HoldClosedStandardStreams();
    Stage stage;
    stage.check = AsksForCheck(argc, argv);  // until the command line is read
    try {
        return ConvertOrCheck(argc, argv, stage);
    } catch (const std::bad_alloc&) {
        return ReportOutOfMemory(stage);
    } catch (const std::exception& error) {
        SayWithPath("", error.what(), "", false);
        return stage.check ? kCheckUnfinished : kConversionFailed;
    }
}
