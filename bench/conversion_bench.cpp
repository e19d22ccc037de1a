// conversion_bench: the cost of ConvertXmlToZtpj next to TinyXML (and, for
// scale, pugixml) reading the same script.
//
//   conversion_bench [--sizes 1000,10000,100000] [--repeats 7]
//                    [--measurements tinyxml,convert-file,...] [--cpu N]
//
// For each size it writes a synthetic script below the program's own
// directory (the host directory that the script's relative paths are
// anchored at) and runs every measurement in a fresh process of its own, this
// program started again with --measure, so that the peak memory (VmHWM) of
// one measurement does not mix with another's. Each measurement is repeated
// and the least value taken (see Series); the measurements are interleaved,
// so that a slow spell of the machine falls on all of them alike.
#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "child_results.h"
#include "phase_probes.h"
#include "script_generator.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

namespace fs = std::filesystem;

using bench::Results;

// ---- Measurements, each run in its own process -----------------------------

std::size_t Touch(const char* text) {
    return std::strlen(text) + static_cast<unsigned char>(*text);
}

std::size_t WalkTinyXml(const TiXmlNode* node) {
    std::size_t sum = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        sum += Touch(child->Value());
        if (const TiXmlElement* element = child->ToElement())
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                sum += Touch(a->Name()) + Touch(a->Value());
        sum += WalkTinyXml(child);
    }
    return sum;
}

std::size_t WalkPugixml(const pugi::xml_node& node) {
    std::size_t sum = 0;
    for (const pugi::xml_node& child : node.children()) {
        sum += Touch(child.name()) + Touch(child.value());
        for (const pugi::xml_attribute& a : child.attributes())
            sum += Touch(a.name()) + Touch(a.value());
        sum += WalkPugixml(child);
    }
    return sum;
}

// Load, walk every node and attribute once, free; with the parser's row and
// column tracking (TinyXML's default) or without it, as the converter loads.
Results MeasureTinyXml(const std::string& script, bool tracking) {
    const double start = probes::Now();
    const double processorStart = probes::ProcessorSeconds();
    std::size_t sum = 0;
    double loaded = 0.0;
    {
        TiXmlDocument document(script.c_str());
        if (!tracking) document.SetTabSize(0);
        if (!document.LoadFile()) return {{"failed", 1}};
        loaded = probes::Now();
        sum = WalkTinyXml(&document);
    }
    const double processor = probes::ProcessorSeconds() - processorStart;
    const double seconds = probes::Now() - start;
    return {{"seconds", seconds},
            {"processor_seconds", processor},
            {"wait_seconds", seconds - processor},
            {"load_seconds", loaded - start},
            {"checksum", static_cast<double>(sum)}};
}

Results MeasurePugixml(const std::string& script) {
    const double start = probes::Now();
    std::size_t sum = 0;
    {
        pugi::xml_document document;
        if (!document.load_file(script.c_str())) return {{"failed", 1}};
        sum = WalkPugixml(document);
    }
    return {{"seconds", probes::Now() - start}, {"checksum", static_cast<double>(sum)}};
}

long FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<long>(size);
}

using ConvertFunction = int (*)(char*, char*);

// The exported function of the shipped library, loaded as a host loads it.
ConvertFunction LoadShippedLibrary() {
    void* library = dlopen(XMLTOZTPJ_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<ConvertFunction>(dlsym(library, "_Z16ConvertXmlToZtpjPcS_"))
                   : nullptr;
}

// The conversion with its trace sent to: "file" (the standard output's own
// buffering), "bigbuf" (a file behind a 1 MiB stdout buffer), "devnull", or
// "none" (the trace writes dropped before they reach the C library);
// "shipped" is "file" through the shipped library, which has no probes.
Results MeasureConversion(const std::string& script, const std::string& outputs,
                          const std::string& trace) {
    const std::string tracePath = outputs + ".trace.txt";
    const std::string projectPath = outputs + ".ztpj";
    const bool toFile = trace != "devnull";
    const ConvertFunction convert = trace == "shipped" ? LoadShippedLibrary() : ConvertXmlToZtpj;
    if (!convert || !std::freopen(toFile ? tracePath.c_str() : "/dev/null", "w", stdout))
        return {{"failed", 1}};
    if (trace == "bigbuf") std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    probes::suppressTrace = trace == "none";
    std::string scriptArgument = script;
    std::string projectArgument = projectPath;
    const double start = probes::Now();
    const double processorStart = probes::ProcessorSeconds();
    const int result = convert(scriptArgument.data(), projectArgument.data());
    std::fflush(stdout);
    const double processor = probes::ProcessorSeconds() - processorStart;
    const double seconds = probes::Now() - start;
    const long traceBytes = toFile ? FileSize(tracePath) : 0;
    if (trace == "none" && traceBytes != 0) {
        std::fprintf(stderr, "the trace was not dropped: a trace writer is not probed\n");
        return {{"failed", 1}};
    }
    const double probed = probes::load.seconds + probes::settingsReads.seconds +
                          probes::save.seconds + probes::close.seconds;
    return {{"seconds", seconds},
            {"processor_seconds", processor},
            {"wait_seconds", seconds - processor},
            {"rest_seconds", seconds - probed},
            {"result", result},
            {"load_seconds", probes::load.seconds},
            {"scan_seconds", probes::depthScan.seconds},
            {"settings_seconds", probes::settingsReads.seconds},
            {"settings_calls", static_cast<double>(probes::settingsReads.calls)},
            {"save_seconds", probes::save.seconds},
            {"save_wait_seconds", probes::save.seconds - probes::save.processorSeconds},
            {"close_seconds", probes::close.seconds},
            {"peak_before_save_kb", static_cast<double>(probes::peakBeforeSaveKb)},
            {"trace_bytes", static_cast<double>(traceBytes)},
            {"project_bytes", static_cast<double>(FileSize(projectPath))}};
}

// The xmltoztpj command, as users run it, in a process of its own: a copy
// of it beside this program, so that the script's relative paths reach the
// same template settings. Its peak memory is its own.
Results MeasureCommand(const std::string& script, const std::string& outputs) {
    const std::string command =
        (fs::read_symlink("/proc/self/exe").parent_path() / "xmltoztpj").string();
    const std::string projectPath = outputs + ".command.ztpj";
    std::fflush(nullptr);
    const double start = probes::Now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
        execl(command.c_str(), "xmltoztpj", "-q", script.c_str(), projectPath.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 127)
        return {{"failed", 1}};
    return {{"seconds", probes::Now() - start},
            {"result", WEXITSTATUS(status)},
            {"peak_kb", static_cast<double>(usage.ru_maxrss)}};
}

// Holds this process to one processor: the one the driver was told, or else
// the last one it may run on.
bool HoldToOneProcessor() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    int processor = -1;
    if (const char* chosen = std::getenv("XMLTOZTPJ_BENCH_CPU"))
        processor = std::atoi(chosen);
    else
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) processor = cpu;
    if (processor < 0 || processor >= CPU_SETSIZE) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

constexpr char kOneProcessor[] = "-1cpu";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int Measure(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string kind = argv[2];
    const std::string script = argv[3];
    if (EndsWith(kind, kOneProcessor)) {
        // A host's own thread alone: one processor, the script parsed as one
        // text (the library's default; the opt-in left unset).
        if (!HoldToOneProcessor()) return 1;
        unsetenv("XMLTOZTPJ_PARSE_THREADS");
        probes::wholeTextParse = true;
        kind.erase(kind.size() - std::strlen(kOneProcessor));
    } else {
        // The other measurements opt in, as the command does: the machine's
        // threads, unless the one who runs the benchmark chose otherwise.
        setenv("XMLTOZTPJ_PARSE_THREADS", "0", 0);
    }
    Results results;
    if (kind == "tinyxml" || kind == "tinyxml-untracked")
        results = MeasureTinyXml(script, kind == "tinyxml");
    else if (kind == "pugixml")
        results = MeasurePugixml(script);
    else if (kind.rfind("convert-", 0) == 0 && argc == 5)
        results = MeasureConversion(script, argv[4], kind.substr(8));
    else if ((kind == "command" || kind == "command-truncated") && argc == 5)
        results = MeasureCommand(script, argv[4]);
    else
        return 2;
    if (!results.count("peak_kb"))
        results["peak_kb"] = static_cast<double>(probes::PeakResidentKb());
    return bench::ReportResults(results) ? 0 : 1;
}

// ---- The driver -------------------------------------------------------------

// Runs this program with --measure arguments and returns what it reported;
// empty when the measurement failed.
Results RunMeasurement(const std::vector<std::string>& arguments) {
    Results results = bench::RunReporting("/proc/self/exe", arguments);
    if (results.count("failed")) results.clear();
    return results;
}

// The least of every reported value over the repeats of one measurement:
// other work on the machine only ever adds time, so the fastest run is the
// nearest to the cost of the code itself.
struct Series {
    std::vector<Results> runs;
    double operator[](const std::string& key) const {
        double least = std::nan("");
        for (const Results& r : runs)
            if (r.count(key) && !(r.at(key) >= least)) least = r.at(key);
        return least;
    }
};

const char* const kMeasurements[] = {
    "tinyxml",           "tinyxml-untracked",    "pugixml",
    "convert-file",      "convert-none",         "convert-devnull",
    "convert-bigbuf",    "convert-shipped",      "tinyxml-1cpu",
    "convert-file-1cpu", "convert-devnull-1cpu", "convert-none-1cpu",
    "command",           "convert-truncated",    "convert-truncated-1cpu",
    "command-truncated"};

// The measurements of a script that does not parse, and must fail.
bool OfTruncatedScript(const std::string& kind) {
    return kind.find("truncated") != std::string::npos;
}

// A copy of the script without its last bytes: its root element and its
// last track are not closed, so TinyXML fails only at the very end.
std::string WriteTruncatedCopy(const std::string& script) {
    const std::string copy = script.substr(0, script.size() - 4) + "-truncated.xml";
    const auto size = fs::file_size(script);
    fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
    fs::resize_file(copy, size - 100);
    return copy;
}

struct SizeResult {
    int scenes;
    long scriptBytes;
    std::map<std::string, Series> series;

    // The least of one reported value; NaN when the measurement was not run.
    double operator()(const char* kind, const char* key) const {
        const auto found = series.find(kind);
        return found == series.end() ? std::nan("") : found->second[key];
    }
};

SizeResult RunSize(const std::string& self, const fs::path& host, int scenes, int repeats,
                   const std::vector<std::string>& kinds) {
    const fs::path data = host / "bench-data";
    fs::create_directories(data);
    const std::string name = "scenes-" + std::to_string(scenes);
    const std::string script = (data / (name + ".xml")).string();
    bench::WriteScript(script, scenes);
    const std::string truncated = WriteTruncatedCopy(script);
    SizeResult size{scenes, FileSize(script), {}};
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (const std::string& kind : kinds) {
            const bool fails = OfTruncatedScript(kind);
            Results r = RunMeasurement(
                {self, "--measure", kind, fails ? truncated : script, (data / name).string()});
            if (r.empty() || (r.count("result") && (r["result"] != 0) != fails)) {
                std::fprintf(stderr, "measurement %s of %s failed\n", kind.c_str(), script.c_str());
                std::exit(1);
            }
            size.series[kind].runs.push_back(r);
        }
    return size;
}

// One line of the report: a figure for every script size.
struct Row {
    const char* label;
    std::function<double(const SizeResult&)> value;
    const char* format;
};

constexpr double kMs = 1e3;
constexpr double kMb = 1.0 / 1024;  // from kB

Row Figure(const char* label, const char* kind, const char* key, double scale) {
    return {label, [=](const SizeResult& s) { return s(kind, key) * scale; }, "%10.1f"};
}

Row Ratio(const char* label, const char* kind, const char* base, const char* key) {
    return {label, [=](const SizeResult& s) { return s(kind, key) / s(base, key); }, "%10.2f"};
}

Row PerScene(const char* label, const char* kind) {
    return {label, [=](const SizeResult& s) { return s(kind, "seconds") / s.scenes * 1e6; },
            "%10.2f"};
}

// What a run pays beyond another in the part of the conversion no probe covers.
Row RestBeyond(const char* label, const char* without) {
    return {label,
            [=](const SizeResult& s) {
                return (s("convert-file", "rest_seconds") - s(without, "rest_seconds")) * kMs;
            },
            "%10.1f"};
}

void PrintSection(const char* title, const std::vector<Row>& rows,
                  const std::vector<SizeResult>& sizes) {
    std::printf("\n%-46s", title);
    for (const SizeResult& s : sizes) std::printf("%10d", s.scenes);
    std::printf("\n");
    for (const Row& row : rows) {
        std::printf("  %-44s", row.label);
        for (const SizeResult& s : sizes) std::printf(row.format, row.value(s));
        std::printf("\n");
    }
}

void PrintReport(const std::vector<SizeResult>& sizes) {
    PrintSection(
        "Script, MB (scenes:)",
        {{"script", [](const SizeResult& s) { return s.scriptBytes / 1048576.0; }, "%10.1f"},
         Figure("attribute trace written", "convert-file", "trace_bytes", 1.0 / 1048576),
         Figure("project file written", "convert-file", "project_bytes", 1.0 / 1048576)},
        sizes);
    PrintSection(
        "Time, ms",
        {Figure("TinyXML: load, walk, free", "tinyxml", "seconds", kMs),
         Figure("TinyXML without row/column tracking", "tinyxml-untracked", "seconds", kMs),
         Figure("pugixml: load, walk, free", "pugixml", "seconds", kMs),
         Figure("conversion: trace to a file, save", "convert-file", "seconds", kMs),
         Figure("the same through the shipped library", "convert-shipped", "seconds", kMs),
         Ratio("conversion / TinyXML", "convert-file", "tinyxml", "seconds"),
         Ratio("conversion / TinyXML without tracking", "convert-file", "tinyxml-untracked",
               "seconds")},
        sizes);
    PrintSection(
        "Peak memory (VmHWM), MB",
        {Figure("TinyXML", "tinyxml", "peak_kb", kMb), Figure("pugixml", "pugixml", "peak_kb", kMb),
         Figure("conversion", "convert-file", "peak_kb", kMb),
         Figure("conversion, when its save begins", "convert-file", "peak_before_save_kb", kMb),
         Ratio("conversion / TinyXML", "convert-file", "tinyxml", "peak_kb")},
        sizes);
    PrintSection("Cost per scene, us",
                 {PerScene("TinyXML", "tinyxml"), PerScene("conversion", "convert-file")}, sizes);
    PrintSection(
        "Conversion phases, ms",
        {Figure("load: LoadScript (read, check, parse)", "convert-file", "load_seconds", kMs),
         Figure("  of it the depth check: ScanScript", "convert-file", "scan_seconds", kMs),
         Figure("settings reads: ReadIniValue", "convert-file", "settings_seconds", kMs),
         Figure("  (number of reads)", "convert-file", "settings_calls", 1.0),
         Figure("save: SS_SaveProject", "convert-file", "save_seconds", kMs),
         Figure("close: SS_CloseProject", "convert-file", "close_seconds", kMs),
         Figure("rest: handlers, trace, model, tree freed", "convert-file", "rest_seconds", kMs),
         RestBeyond("  of it the trace output", "convert-none"),
         RestBeyond("  of it writing the trace to a file", "convert-devnull"),
         RestBeyond("  of it saved by a 1 MiB stdout buffer", "convert-bigbuf")},
        sizes);
    PrintSection(
        "One processor, the script parsed as one text",
        {Figure("TinyXML: load, walk, free, ms", "tinyxml-1cpu", "seconds", kMs),
         Figure("conversion: trace to a file, save, ms", "convert-file-1cpu", "seconds", kMs),
         Ratio("conversion / TinyXML", "convert-file-1cpu", "tinyxml-1cpu", "seconds"),
         Figure("conversion: trace to /dev/null, save, ms", "convert-devnull-1cpu", "seconds", kMs),
         Ratio("conversion, trace to /dev/null / TinyXML", "convert-devnull-1cpu", "tinyxml-1cpu",
               "seconds"),
         Figure("processor time: TinyXML, ms", "tinyxml-1cpu", "processor_seconds", kMs),
         Figure("processor time: conversion, ms", "convert-file-1cpu", "processor_seconds", kMs),
         Ratio("processor time: conversion / TinyXML", "convert-file-1cpu", "tinyxml-1cpu",
               "processor_seconds"),
         Figure("conversion waiting (elapsed - processor), ms", "convert-file-1cpu", "wait_seconds",
                kMs),
         Figure("  load, ms", "convert-file-1cpu", "load_seconds", kMs),
         Figure("    of it the depth check, ms", "convert-file-1cpu", "scan_seconds", kMs),
         Figure("  save, ms", "convert-file-1cpu", "save_seconds", kMs),
         Figure("    of it waiting for the disk, ms", "convert-file-1cpu", "save_wait_seconds",
                kMs),
         Figure("  close, ms", "convert-file-1cpu", "close_seconds", kMs),
         Figure("  rest, ms", "convert-file-1cpu", "rest_seconds", kMs),
         Figure("  rest, trace to /dev/null, ms", "convert-devnull-1cpu", "rest_seconds", kMs),
         Figure("  rest without the trace output, ms", "convert-none-1cpu", "rest_seconds", kMs),
         Figure("peak memory: conversion, MB", "convert-file-1cpu", "peak_kb", kMb),
         Figure("  when its save begins, MB", "convert-file-1cpu", "peak_before_save_kb", kMb),
         Ratio("conversion / TinyXML peak", "convert-file-1cpu", "tinyxml-1cpu", "peak_kb")},
        sizes);
    PrintSection("The xmltoztpj command, end to end (-q, summary included)",
                 {Figure("time, ms", "command", "seconds", kMs),
                  Ratio("command / TinyXML", "command", "tinyxml", "seconds"),
                  Figure("peak memory, MB", "command", "peak_kb", kMb),
                  Ratio("command / TinyXML peak", "command", "tinyxml", "peak_kb")},
                 sizes);
    PrintSection(
        "A script that does not parse (its last 100 bytes cut off)",
        {Figure("conversion fails, ms", "convert-truncated", "seconds", kMs),
         Ratio("  / TinyXML", "convert-truncated", "tinyxml", "seconds"),
         Figure("one processor: conversion fails, ms", "convert-truncated-1cpu", "seconds", kMs),
         Ratio("  / TinyXML", "convert-truncated-1cpu", "tinyxml-1cpu", "seconds"),
         Figure("the command fails and explains, ms", "command-truncated", "seconds", kMs),
         Ratio("  / TinyXML", "command-truncated", "tinyxml", "seconds")},
        sizes);
}

const SizeResult* Find(const std::vector<SizeResult>& sizes, int scenes) {
    for (const SizeResult& s : sizes)
        if (s.scenes == scenes) return &s;
    return nullptr;
}

void PrintGoal(const char* label, double value, double goal) {
    std::printf("  %-44s%10.2f  (goal <= %.2f: %s)\n", label, value, goal,
                value <= goal ? "met" : "not met");
}

// The ratio of kind's time to base's in each repeat: the two ran one right
// after the other, so a slow spell of the machine falls on both.
std::vector<double> RatiosByRepeat(const SizeResult& size, const char* kind, const char* base) {
    std::vector<double> ratios;
    const auto runs = size.series.find(kind);
    const auto baseRuns = size.series.find(base);
    if (runs == size.series.end() || baseRuns == size.series.end()) return ratios;
    const std::size_t repeats = std::min(runs->second.runs.size(), baseRuns->second.runs.size());
    for (std::size_t i = 0; i < repeats; ++i)
        ratios.push_back(runs->second.runs[i].at("seconds") /
                         baseRuns->second.runs[i].at("seconds"));
    return ratios;
}

// The least and the median of the repeats' ratios, beside the goal, which
// the median is to meet.
void PrintRatiosGoal(const char* label, std::vector<double> ratios, double goal) {
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t middle = ratios.size() / 2;
    const double median =
        ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    std::printf("  %-44s min %6.3f  median %6.3f  (goal <= %.2f: %s)\n", label, ratios.front(),
                median, goal, median <= goal ? "met" : "not met");
}

void PrintGoals(const std::vector<SizeResult>& sizes) {
    const SizeResult* large = Find(sizes, 100000);
    const SizeResult* medium = Find(sizes, 10000);
    if (!large) return;
    const SizeResult& l = *large;
    std::printf("\nGoals at 100000 scenes\n");
    PrintGoal("conversion time / TinyXML time",
              l("convert-file", "seconds") / l("tinyxml", "seconds"), 1.3);
    PrintGoal("conversion peak / TinyXML peak",
              l("convert-file", "peak_kb") / l("tinyxml", "peak_kb"), 2.0);
    PrintRatiosGoal("one processor: conversion / TinyXML time",
                    RatiosByRepeat(l, "convert-file-1cpu", "tinyxml-1cpu"), 1.3);
    PrintRatiosGoal("  the same, trace to /dev/null",
                    RatiosByRepeat(l, "convert-devnull-1cpu", "tinyxml-1cpu"), 1.25);
    PrintGoal("one processor: conversion / TinyXML peak",
              l("convert-file-1cpu", "peak_kb") / l("tinyxml-1cpu", "peak_kb"), 1.2);
    PrintGoal("command / TinyXML time", l("command", "seconds") / l("tinyxml", "seconds"), 1.0);
    PrintGoal("command / TinyXML peak", l("command", "peak_kb") / l("tinyxml", "peak_kb"), 1.3);
    if (!medium) return;
    const SizeResult& m = *medium;
    PrintGoal("conversion cost per scene, 100000 / 10000",
              l("convert-file", "seconds") / m("convert-file", "seconds") * m.scenes / l.scenes,
              1.2);
}

std::vector<std::string> SplitList(const char* text) {
    std::vector<std::string> items;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) items.push_back(item);
    return items;
}

int Drive(int argc, char** argv) {
    std::vector<int> sizes{1000, 10000, 100000};
    std::vector<std::string> kinds(std::begin(kMeasurements), std::end(kMeasurements));
    int repeats = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) {
            sizes.clear();
            for (const std::string& size : SplitList(argv[i + 1])) sizes.push_back(std::stoi(size));
        } else if (std::strcmp(argv[i], "--measurements") == 0) {
            kinds = SplitList(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--repeats") == 0) {
            repeats = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--cpu") == 0) {
            setenv("XMLTOZTPJ_BENCH_CPU", argv[i + 1], 1);  // the one-processor measurements'
        } else {
            throw std::invalid_argument(
                std::string("unknown option ") + argv[i] +
                "; the options are --sizes, --measurements, --repeats, --cpu");
        }
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path host = self.parent_path();
    bench::WriteTemplateSettings(host.string());
    fs::copy_file(XMLTOZTPJ_COMMAND_PATH, host / "xmltoztpj", fs::copy_options::overwrite_existing);

    std::vector<SizeResult> results;
    for (int scenes : sizes)
        results.push_back(RunSize(self.string(), host, scenes, repeats, kinds));

    std::printf("Fastest of %d runs, each measurement in a process of its own.\n", repeats);
    PrintReport(results);
    PrintGoals(results);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--measure") == 0) return Measure(argc, argv);
    try {
        return Drive(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
