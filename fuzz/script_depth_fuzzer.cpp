// The script depth scan against TinyXML itself. TinyXML keeps every element
// it has begun to parse in its tree, also when it then fails, so the depth
// of its tree is the depth its recursion reached. The scan must never see
// less; on a script that parses, exactly as much. A script the scan finds
// TinyXML would read past the end of is not given to TinyXML.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "driver/script_depth.h"

namespace {

int ElementDepth(const TiXmlNode& document) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > deepest) deepest = depth;
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated
    const xmltoztpj::ScriptScan scan = xmltoztpj::ScanScript(text.c_str(), INT_MAX - 1);
    if (scan.overrun) return 0;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const int parsed = ElementDepth(document);
    if (parsed > scan.depth || (!document.Error() && parsed != scan.depth)) std::abort();
    return 0;
}
