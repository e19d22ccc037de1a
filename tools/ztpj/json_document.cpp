/*
 * Gathers one entry per project in memory, adds the sums over them and prints the finished
 * document in one go, so a run cut short prints no partial JSON.
 */
#include "json_document.h"

#include <iostream>

namespace ztpj {

int WriteJsonDocument(const char* command, const Arguments& projects, const JsonBody& body,
                      std::initializer_list<const char*> totals) {
    Json entries = Json::array();
    std::size_t unreadable = 0;
    const int status = ForEachProject(
        command, projects,
        [&](const ztdatamanager::Project& project, const std::string& path) {
            Json entry = {{"file", path}};
            const int projectStatus = body(project, entry);
            entries.push_back(std::move(entry));
            return projectStatus;
        },
        [&](const std::string& path, const std::string& error) {
            entries.push_back({{"file", path}, {"error", error}});
            ++unreadable;
        });
    // Either callback adds one entry per project, so fewer entries than projects means the run
    // stopped early.
    if (status != kExitOk && entries.size() < projects.size()) return status;  // out of memory

    // Built before the entries are moved into the document below.
    Json summary = {{"projects", entries.size()}, {"unreadable", unreadable}};
    for (const char* total : totals) {
        std::size_t sum = 0;
        // An entry without the member, such as an unreadable project's, adds 0.
        for (const Json& entry : entries) sum += entry.value(total, std::size_t{0});
        summary[total] = sum;
    }
    const Json document = {{"projects", std::move(entries)}, {"summary", std::move(summary)}};
    std::cout << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    if (!std::cout.flush()) return OutputFailed(command, std::cout);
    return status;
}

}  // namespace ztpj
