// What TinyXML's own parse of a text reached: TinyXML keeps in its tree
// every element it began to parse, also when it then fails, with the
// attributes it read, so the tree's depth is the depth its recursion
// reached. The script scan must never see less, and on a text that parses,
// exactly as much. Shared by the scan's tests and its fuzz target.
#ifndef XMLTOZTPJ_TESTS_RELIABILITY_TINYXML_SHAPE_H
#define XMLTOZTPJ_TESTS_RELIABILITY_TINYXML_SHAPE_H

#include <algorithm>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "driver/script_scan.h"

namespace tinyxml_shape {

struct Shape {
    int depth = 0;        // deepest element level
    int attributes = 0;   // most attributes on one element
    bool parsed = false;  // TinyXML reported no error
};

inline Shape Parse(const char* text) {
    TiXmlDocument document;
    document.Parse(text);
    Shape shape;
    shape.parsed = !document.Error();
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        shape.depth = std::max(shape.depth, depth);
        int attributes = 0;
        if (const TiXmlElement* element = node->ToElement())
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++attributes;
        shape.attributes = std::max(shape.attributes, attributes);
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            pending.emplace_back(child, depth + 1);
    }
    return shape;
}

// Whether a scan of text agrees with TinyXML's parse of it.
inline bool Agrees(const xmltoztpj::ScriptScan& scan, const Shape& tree) {
    if (tree.depth > scan.depth || tree.attributes > scan.attributes) return false;
    return !tree.parsed || (tree.depth == scan.depth && tree.attributes == scan.attributes);
}

}  // namespace tinyxml_shape

#endif
