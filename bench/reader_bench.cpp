// reader_bench: reading a .ztpj project next to TinyXML reading the script
// the project came from.
//
//   reader_bench [--sizes 100000] [--repeats 3]
//
// For each size it writes a synthetic script below its own directory,
// converts it with the xmltoztpj command, and measures, each run in a fresh
// process and the least of the repeats taken:
//   - TinyXML's load, walk and free of the script (conversion_bench's own
//     measurement, the reference of the goals);
//   - LoadProjectFile of the project, in a process of this program;
//   - "ztpj show PROJECT" (output to /dev/null) and "xmltoztpj -q SCRIPT
//     PROJECT", the commands as users run them, timed from outside.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_results.h"
#include "script_generator.h"
#include "ztdatamanager/project_file.h"

namespace {

namespace fs = std::filesystem;

using bench::Results;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- In a measuring process ----------------------------------------------

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int MeasureLoad(const std::string& project) {
    const double start = Now();
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(project);
    const double seconds = Now() - start;
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 1;
    }
    return bench::ReportResults({{"seconds", seconds},
                                 {"peak_kb", static_cast<double>(PeakResidentKb())},
                                 {"scenes", static_cast<double>(loaded.project->scenes.size())}})
               ? 0
               : 1;
}

// ---- The driver ----------------------------------------------------------

// Runs a program to its end: what it reported (when it reports anything),
// "wall_seconds" and "peak_kb" as seen from outside; empty when it failed.
Results Run(const std::vector<std::string>& arguments, bool outputToNull) {
    return bench::RunReporting(arguments[0], arguments, outputToNull);
}

struct Measurement {
    const char* name;
    std::vector<std::string> arguments;
    bool outputToNull;
    const char* timeKey;  // its own figure when it reports one, else the wall time
};

// The least of each figure over the repeats: other work on the machine
// only ever adds time.
struct Least {
    std::map<std::string, double> figures;
    void Add(const Results& results) {
        for (const auto& [key, value] : results)
            if (!figures.count(key) || value < figures[key]) figures[key] = value;
    }
    double operator[](const std::string& key) const {
        const auto found = figures.find(key);
        return found == figures.end() ? std::nan("") : found->second;
    }
};

// The place of ztpj show among the measurements, and its goal.
constexpr std::size_t kShow = 2;
constexpr double kShowTimeGoal = 0.40;

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A figure's least and median over the rounds, and what it is held to.
void PrintRatios(const char* what, const std::vector<double>& ratios, const char* goal, bool met) {
    std::printf("  %-12s min %6.3f  median %6.3f  (%s%s)\n", what,
                *std::min_element(ratios.begin(), ratios.end()), MedianOf(ratios), goal,
                met ? "" : ": not met");
}

int Drive(const std::vector<int>& sizes, int repeats) {
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path data = self.parent_path() / "bench-data";
    fs::create_directories(data);
    // The script's relative paths are anchored at the converting command's directory.
    bench::WriteTemplateSettings(fs::path(XMLTOZTPJ_COMMAND).parent_path().string());
    std::printf("Fastest of %d runs, each in a process of its own.\n", repeats);
    // Of each round of the last size, the show's time and peak over TinyXML's of the same round.
    std::vector<double> showTimes, showPeaks;
    for (const int scenes : sizes) {
        const std::string name = "reader-" + std::to_string(scenes);
        const std::string script = (data / (name + ".xml")).string();
        const std::string project = (data / (name + ".ztpj")).string();
        const std::string commandProject = (data / (name + "-command.ztpj")).string();
        bench::WriteScript(script, scenes);
        if (Run({XMLTOZTPJ_COMMAND, "-q", script, project}, true).empty())
            throw std::runtime_error("the conversion of " + script + " failed");
        const std::vector<Measurement> measurements = {
            {"TinyXML: load, walk, free of the script",
             {CONVERSION_BENCH, "--measure", "tinyxml", script},
             false,
             "seconds"},
            {"LoadProjectFile of the project",
             {self.string(), "--measure-load", project},
             false,
             "seconds"},
            {"ztpj show of the project (a process)",
             {ZTPJ_COMMAND, "show", project},
             true,
             "wall_seconds"},
            {"xmltoztpj -q, end to end (a process)",
             {XMLTOZTPJ_COMMAND, "-q", script, commandProject},
             true,
             "wall_seconds"},
        };
        std::vector<Least> least(measurements.size());
        showTimes.clear();
        showPeaks.clear();
        for (int repeat = 0; repeat < repeats; ++repeat) {
            std::vector<Results> round;
            for (std::size_t i = 0; i < measurements.size(); ++i) {
                const Results results =
                    Run(measurements[i].arguments, measurements[i].outputToNull);
                if (results.empty())
                    throw std::runtime_error(std::string(measurements[i].name) + " failed");
                least[i].Add(results);
                round.push_back(results);
            }
            showTimes.push_back(round[kShow].at("wall_seconds") / round[0].at("seconds"));
            showPeaks.push_back(round[kShow].at("peak_kb") / round[0].at("peak_kb"));
        }
        const double referenceTime = least[0]["seconds"];
        const double referencePeak = least[0]["peak_kb"];
        std::printf("\n%d scenes: script %.1f MB, project %.1f MB\n", scenes,
                    static_cast<double>(fs::file_size(script)) / 1e6,
                    static_cast<double>(fs::file_size(project)) / 1e6);
        std::printf("  %-44s %9s %9s %8s %8s %10s\n", "", "ms", "peak MB", "time/T", "peak/T",
                    "us/scene");
        for (std::size_t i = 0; i < measurements.size(); ++i) {
            const double seconds = least[i][measurements[i].timeKey];
            const double peak = least[i]["peak_kb"];
            std::printf("  %-44s %9.1f %9.1f %8.2f %8.2f %10.2f\n", measurements[i].name,
                        seconds * 1e3, peak / 1024, seconds / referenceTime, peak / referencePeak,
                        seconds * 1e6 / scenes);
        }
    }
    std::printf("\ntime/T and peak/T: of TinyXML's load, walk and free of the same script.\n");
    std::printf("Reading a project, ztpj show / TinyXML run right before it (of the last size):\n");
    PrintRatios("time", showTimes, "goal <= 0.40", MedianOf(showTimes) <= kShowTimeGoal);
    PrintRatios("peak memory", showPeaks, "0.38 before", true);
    return 0;
}

std::vector<int> SizesOf(const std::string& list) {
    std::vector<int> sizes;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) sizes.push_back(std::stoi(item));
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--measure-load") == 0) return MeasureLoad(argv[2]);
    try {
        std::vector<int> sizes = {100000};
        int repeats = 3;
        for (int i = 1; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--sizes") == 0)
                sizes = SizesOf(argv[i + 1]);
            else if (std::strcmp(argv[i], "--repeats") == 0)
                repeats = std::max(1, std::atoi(argv[i + 1]));
            else
                throw std::invalid_argument(std::string("unknown option ") + argv[i] +
                                            "; the options are --sizes and --repeats");
        }
        if (argc % 2 == 0) throw std::invalid_argument("every option takes a value");
        return Drive(sizes, repeats);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "reader_bench: %s\n", error.what());
        return 1;
    }
}
