// ztpj show and ztpj check as JSON documents for tools: {"projects": [...],
// "summary": {...}}, an entry for each project in the order given, and the
// counts over them all.
#ifndef ZTPJ_JSON_DOCUMENT_H
#define ZTPJ_JSON_DOCUMENT_H

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "command.h"

namespace ztpj {

using Json = nlohmann::ordered_json;

// What a command puts in the entry of a project that could be read, after
// its "file"; returns the project's exit status.
using JsonBody = std::function<int(const ztdatamanager::Project& project, Json& entry)>;

// Runs body on each project as ForEachProject does, then writes the document
// to standard output. The entry of a project that cannot be read is
// {"file", "error"}. The summary counts the "projects" and the "unreadable"
// ones, and sums each member named in totals over the entries. Text that is
// not UTF-8 (a path as a project holds it) is written as U+FFFD.
int WriteJsonDocument(const char* command, const Arguments& projects, const JsonBody& body,
                      std::initializer_list<const char*> totals);

}  // namespace ztpj

#endif
