// conversion_bench: the cost of ConvertXmlToZtpj next to TinyXML (and, for
// scale, pugixml) reading the same script.
//
//   conversion_bench [--sizes 1000,10000,100000] [--repeats N]
//
// For each size it writes a synthetic script below the program's own
// directory (the host directory that the script's relative paths are
// anchored at) and runs every measurement in a fresh process of its own, this
// program started again with --measure, so that the peak memory (VmHWM) of
// one measurement does not mix with another's. Each measurement is repeated
// and the median taken; the measurements are interleaved, so that a slow
// spell of the machine falls on all of them alike.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "phase_probes.h"
#include "script_generator.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

namespace fs = std::filesystem;

using Results = std::map<std::string, double>;

constexpr int kResultFd = 3;  // where a measuring process writes its results

// ---- Measurements, each run in its own process -----------------------------

std::size_t Touch(const char* text) { return std::strlen(text) + static_cast<unsigned char>(*text); }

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

// Load, walk every node and attribute once, free.
Results MeasureTinyXml(const std::string& script) {
    const double start = probes::Now();
    std::size_t sum = 0;
    double loaded = 0.0;
    {
        TiXmlDocument document(script.c_str());
        if (!document.LoadFile()) return {{"failed", 1}};
        loaded = probes::Now();
        sum = WalkTinyXml(&document);
    }
    return {{"seconds", probes::Now() - start}, {"load_seconds", loaded - start},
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
    const int result = convert(scriptArgument.data(), projectArgument.data());
    std::fflush(stdout);
    const double seconds = probes::Now() - start;
    return {{"seconds", seconds},
            {"result", result},
            {"parse_seconds", probes::parse.seconds},
            {"settings_seconds", probes::settingsReads.seconds},
            {"settings_calls", static_cast<double>(probes::settingsReads.calls)},
            {"save_seconds", probes::save.seconds},
            {"close_seconds", probes::close.seconds},
            {"peak_before_save_kb", static_cast<double>(probes::peakBeforeSaveKb)},
            {"trace_bytes", static_cast<double>(toFile ? FileSize(tracePath) : 0)},
            {"project_bytes", static_cast<double>(FileSize(projectPath))}};
}

int Measure(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string kind = argv[2];
    const std::string script = argv[3];
    Results results;
    if (kind == "tinyxml")
        results = MeasureTinyXml(script);
    else if (kind == "pugixml")
        results = MeasurePugixml(script);
    else if (kind.rfind("convert-", 0) == 0 && argc == 5)
        results = MeasureConversion(script, argv[4], kind.substr(8));
    else
        return 2;
    results["peak_kb"] = static_cast<double>(probes::PeakResidentKb());
    std::string line;
    for (const auto& [key, value] : results) line += key + "=" + std::to_string(value) + " ";
    line += "\n";
    return write(kResultFd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1;
}

// ---- The driver -------------------------------------------------------------

// Runs this program with --measure arguments and returns what it reported.
Results RunMeasurement(const std::vector<std::string>& arguments) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], kResultFd);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Results results;
    std::istringstream fields(text);
    for (std::string field; fields >> field;) {
        const auto equals = field.find('=');
        results[field.substr(0, equals)] = std::atof(field.c_str() + equals + 1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || results.count("failed")) results.clear();
    return results;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of every reported value over the repeats of one measurement.
struct Series {
    std::vector<Results> runs;
    double operator[](const std::string& key) const {
        std::vector<double> values;
        for (const Results& r : runs) values.push_back(r.count(key) ? r.at(key) : 0.0);
        return Median(values);
    }
};

const char* const kMeasurements[] = {"tinyxml",      "pugixml",        "convert-file",
                                     "convert-none", "convert-devnull", "convert-bigbuf",
                                     "convert-shipped"};

struct SizeResult {
    int scenes;
    long scriptBytes;
    std::map<std::string, Series> series;
};

double Ms(double seconds) { return seconds * 1e3; }
double Mb(double kb) { return kb / 1024.0; }

SizeResult RunSize(const std::string& self, const fs::path& host, int scenes, int repeats) {
    const fs::path data = host / "bench-data";
    fs::create_directories(data);
    const std::string name = "scenes-" + std::to_string(scenes);
    const std::string script = (data / (name + ".xml")).string();
    bench::WriteScript(script, scenes);
    SizeResult size{scenes, FileSize(script), {}};
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (const char* kind : kMeasurements) {
            Results r = RunMeasurement({self, "--measure", kind, script, (data / name).string()});
            if (r.empty() || (r.count("result") && r["result"] != 0)) {
                std::fprintf(stderr, "measurement %s of %s failed\n", kind, script.c_str());
                std::exit(1);
            }
            size.series[kind].runs.push_back(r);
        }
    return size;
}

void PrintSize(const SizeResult& size) {
    const Series& tiny = size.series.at("tinyxml");
    const Series& pugi = size.series.at("pugixml");
    const Series& conv = size.series.at("convert-file");
    const double n = size.scenes;
    std::printf("%8d %8.1f | %9.1f %7.1f | %9.1f %7.1f | %9.1f %7.1f | %6.2f %6.2f | %7.2f %7.2f\n",
                size.scenes, size.scriptBytes / 1048576.0, Ms(tiny["seconds"]),
                Mb(tiny["peak_kb"]), Ms(pugi["seconds"]), Mb(pugi["peak_kb"]),
                Ms(conv["seconds"]), Mb(conv["peak_kb"]), conv["seconds"] / tiny["seconds"],
                conv["peak_kb"] / tiny["peak_kb"], conv["seconds"] / n * 1e6,
                tiny["seconds"] / n * 1e6);
}

void PrintPhases(const SizeResult& size) {
    const Series& conv = size.series.at("convert-file");
    const double total = conv["seconds"];
    const double parse = conv["parse_seconds"];
    const double settings = conv["settings_seconds"];
    const double save = conv["save_seconds"];
    const double closing = conv["close_seconds"];
    const double withoutTrace = size.series.at("convert-none")["seconds"];
    const double toNull = size.series.at("convert-devnull")["seconds"];
    const double bigBuffer = size.series.at("convert-bigbuf")["seconds"];
    const double shipped = size.series.at("convert-shipped")["seconds"];
    const double trace = total - withoutTrace;
    const double rest = total - parse - settings - trace - save - closing;
    std::printf("%8d | %8.1f %8.1f | %8.1f %8.1f %7.0f %8.1f %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f | %7.1f %7.1f\n",
                size.scenes, Ms(total), Ms(shipped), Ms(parse), Ms(settings), conv["settings_calls"], Ms(trace),
                Ms(total - toNull), Ms(save), Ms(closing), Ms(rest), Ms(toNull), Ms(bigBuffer),
                Mb(conv["peak_before_save_kb"]), conv["trace_bytes"] / 1048576.0);
}

const SizeResult* Find(const std::vector<SizeResult>& sizes, int scenes) {
    for (const SizeResult& s : sizes)
        if (s.scenes == scenes) return &s;
    return nullptr;
}

double PerScene(const SizeResult& s, const char* kind) {
    return s.series.at(kind)["seconds"] / s.scenes;
}

void PrintGoals(const std::vector<SizeResult>& sizes) {
    const SizeResult* large = Find(sizes, 100000);
    const SizeResult* medium = Find(sizes, 10000);
    if (!large) return;
    const double time = large->series.at("convert-file")["seconds"] /
                        large->series.at("tinyxml")["seconds"];
    const double memory = large->series.at("convert-file")["peak_kb"] /
                          large->series.at("tinyxml")["peak_kb"];
    std::printf("\nGoals at 100000 scenes:\n");
    std::printf("  conversion time / TinyXML time   %5.2f  (goal <= 1.30) %s\n", time,
                time <= 1.3 ? "met" : "NOT MET");
    std::printf("  conversion peak / TinyXML peak   %5.2f  (goal <= 2.00) %s\n", memory,
                memory <= 2.0 ? "met" : "NOT MET");
    if (!medium) return;
    const double growth = PerScene(*large, "convert-file") / PerScene(*medium, "convert-file");
    std::printf("  per-scene cost 100k / 10k        %5.2f  (goal <= 1.20) %s   (TinyXML: %.2f)\n",
                growth, growth <= 1.2 ? "met" : "NOT MET",
                PerScene(*large, "tinyxml") / PerScene(*medium, "tinyxml"));
}

std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atoi(item.c_str()));
    return sizes;
}

int Drive(int argc, char** argv) {
    std::vector<int> sizes{1000, 10000, 100000};
    int repeats = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0)
            sizes = ParseSizes(argv[i + 1]);
        else if (std::strcmp(argv[i], "--repeats") == 0)
            repeats = std::max(1, std::atoi(argv[i + 1]));
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path host = self.parent_path();
    bench::WriteTemplateSettings(host.string());

    std::vector<SizeResult> results;
    for (int scenes : sizes) results.push_back(RunSize(self.string(), host, scenes, repeats));

    std::printf("Medians of %d runs; each measurement in a process of its own.\n\n", repeats);
    std::printf("  scenes script MB | TinyXML ms peak MB | pugixml ms peak MB |"
                " convert ms peak MB |   time memory | us/scene us/scene\n");
    std::printf("                   |   (load, walk, free)|                   |"
                " (trace to file, save) |  ratio  ratio | convert TinyXML\n");
    for (const SizeResult& s : results) PrintSize(s);

    std::printf("\nPhases of the conversion, ms (trace to a file unless noted):\n");
    std::printf("  scenes |    total  shipped |    parse settings   calls    trace  file wr     save    close"
                "     rest |  devnull 1MiB buf | MB@save trace MB\n");
    for (const SizeResult& s : results) PrintPhases(s);
    std::printf("  trace = total - run with the trace writes dropped; file w = total - run with"
                " stdout on /dev/null;\n  rest = handlers, data manager model, document"
                " teardown.\n");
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
