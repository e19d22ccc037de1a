// small_bench: a small script's conversion in the host's process against
// the floor of its I/O, writing the same project bytes as durably as a
// save does (write, fsync, rename, fsync of the directory), in the same
// process, in alternating runs.
//
//   small_bench [SCRIPT] [ROUNDS]
//
// SCRIPT, left out or empty, is the demo (demo/demo.xml beside this
// program, where the build puts it); ROUNDS defaults to 41. The trace goes
// to /dev/null. Each round
// converts and writes once each, which first taking turns, and takes the
// ratio of the two times; the report gives the least and the median ratio.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xmltoztpj/xmltoztpj.h"

namespace fs = std::filesystem;

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes bytes beside path and renames the file onto it, each step made
// durable as a save makes it; false on any failure.
bool WriteDurably(const fs::path& path, const std::string& bytes) {
    const std::string staged = path.string() + ".staged";
    const int file = open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const bool written =
        write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        fsync(file) == 0;
    if (close(file) != 0 || !written || rename(staged.c_str(), path.c_str()) != 0) return false;
    const int directory = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    const bool synced = fsync(directory) == 0;
    return close(directory) == 0 && synced;
}

// The process's processor time, user and system, in seconds.
double ProcessorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path script =
        argc > 1 && *argv[1] ? fs::path(argv[1]) : self.parent_path() / "demo" / "demo.xml";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 41;
    const fs::path work = fs::temp_directory_path() / ("small_bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path project = work / "converted.ztpj";
    const fs::path copy = work / "written.ztpj";
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    std::string scriptArgument = script.string();
    std::string projectArgument = project.string();
    // A first conversion warms the library up and gives the bytes to write.
    if (ConvertXmlToZtpj(scriptArgument.data(), projectArgument.data()) != 0) {
        std::fprintf(stderr, "small_bench: %s did not convert\n", script.c_str());
        return 1;
    }
    const std::string bytes = ReadBytes(project);
    std::vector<double> ratios;
    std::vector<double> processor;
    double convertLeast = 1e9, writeLeast = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double converting = 0, writing = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const double start = Now();
            if (turn == round % 2) {
                const double processorStart = ProcessorTime();
                if (ConvertXmlToZtpj(scriptArgument.data(), projectArgument.data()) != 0) return 1;
                converting = Now() - start;
                processor.push_back(ProcessorTime() - processorStart);
            } else {
                if (!WriteDurably(copy, bytes)) {
                    std::fprintf(stderr, "small_bench: could not write %s\n", copy.c_str());
                    return 1;
                }
                writing = Now() - start;
            }
        }
        ratios.push_back(converting / writing);
        convertLeast = std::min(convertLeast, converting);
        writeLeast = std::min(writeLeast, writing);
    }
    fs::remove_all(work);
    std::fprintf(
        stderr,
        "small_bench: %s, %d rounds: conversion at least %.3f ms, the durable write of its "
        "project at least %.3f ms; the conversion's processor time: median %.3f ms\n"
        "  %-52s min %6.3f  median %6.3f  (goal <= 1.10: %s)\n",
        script.filename().c_str(), rounds, convertLeast * 1e3, writeLeast * 1e3,
        Median(processor) * 1e3, "conversion / durable write of its bytes",
        *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
        Median(ratios) <= 1.10 ? "met" : "not met");
    return 0;
}
