#include "project_summary.h"

#include <algorithm>
#include <cstddef>
#include <future>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "media_files.h"
#include "printable/printable.h"

namespace {

// The least files a thread beyond the calling one is started for.
constexpr std::size_t kFilesPerThread = 4096;

std::string Counted(std::size_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace

std::string SummarizeProject(const ztdatamanager::SavedProject& saved) {
    std::ostringstream text;
    text << Counted(saved.scenes, "scene", "scenes") << " (" << saved.videoScenes << " video, "
         << saved.scenes - saved.videoScenes << " photo), "
         << Counted(saved.templateClips, "template clip", "template clips") << ", "
         << Counted(saved.images, "image", "images") << ", "
         << Counted(saved.trackClips, "track clip", "track clips");
    return text.str();
}

std::size_t MissingFileCount(const std::vector<std::string>& files, unsigned threads) {
    // The processors are asked for only where a thread more could help: a
    // run into a directory counts each small project's files on its own.
    std::size_t parts = files.size() / kFilesPerThread + 1;
    if (parts > 1 && threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    if (parts > 1) parts = std::min<std::size_t>(parts, threads);
    const auto countPart = [&files, parts](std::size_t part) {
        ztpj::FileLookup lookup;
        const auto missing = [&lookup](const std::string& path) { return !lookup.IsThere(path); };
        const auto first = files.begin() + static_cast<std::ptrdiff_t>(part * files.size() / parts);
        const auto last =
            files.begin() + static_cast<std::ptrdiff_t>((part + 1) * files.size() / parts);
        return static_cast<std::size_t>(std::count_if(first, last, missing));
    };
    std::vector<std::future<std::size_t>> helpers;
    std::size_t started = 1;  // part 0 is this thread's
    try {
        for (; started < parts; ++started)
            helpers.push_back(std::async(std::launch::async, countPart, started));
    } catch (const std::system_error&) {
        // No further thread could start: this one looks up the parts left.
    }
    std::size_t missing = countPart(0);
    for (std::size_t part = started; part < parts; ++part) missing += countPart(part);
    for (std::future<std::size_t>& helper : helpers) missing += helper.get();
    return missing;
}

void ReportMissingFiles(std::size_t missing, const std::string& scriptPath) {
    Tell("xmltoztpj", Counted(missing, "file", "files") + " the project names " +
                          (missing == 1 ? "is" : "are") + " missing; run xmltoztpj --check " +
                          scriptPath);
}
