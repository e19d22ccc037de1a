#include "command.h"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "ztdatamanager/project_file.h"

namespace ztpj {

int UsageError(const Command& command, const std::string& problem) {
    std::cerr << "ztpj " << command.name << ": " << problem << "\n"
              << "usage: ztpj " << command.name << " " << command.arguments << "\n"
              << "Try 'ztpj --help' for more information.\n";
    return kExitUsage;
}

int RunOnProject(
    const Command& command, const Arguments& arguments,
    const std::function<int(const ztdatamanager::Project& project, const std::string& path)>& body) {
    if (arguments.size() != 1) return UsageError(command, "expected one PROJECT argument");
    const std::string& path = arguments.front();
    if (path.size() > 1 && path[0] == '-') return UsageError(command, "unknown option " + path);
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(path);
    if (!loaded.ok()) {
        std::cerr << "ztpj " << command.name << ": " << loaded.error << "\n";
        return kExitBadProject;
    }
    return body(*loaded.project, path);
}

std::string Quoted(const std::string& path) {
    std::string text = "\"";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string TimeText(double time) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, time);
    return std::string(text, result.ptr);
}

std::string CountText(std::size_t count, const char* noun) {
    if (count == 0) return std::string("no ") + noun + "s";
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace ztpj
