// Script texts that several suites build: elements nested deep, and an
// element with many attributes.
#ifndef XMLTOZTPJ_TESTS_SUPPORT_SCRIPT_MAKERS_H
#define XMLTOZTPJ_TESTS_SUPPORT_SCRIPT_MAKERS_H

#include <string>

// levels elements called name, each inside the one before.
inline std::string NestedElements(int levels, const std::string& name = "a") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<" + name + ">";
    for (int i = 0; i < levels; ++i) text += "</" + name + ">";
    return text;
}

// A script whose elements reach depth levels, as the converter sees them:
// a background colour, then a chain of unknown elements below the root.
inline std::string NestedScript(int depth) {
    return "<Slideshow><BackgroundColor R=\"1\"/>" + NestedElements(depth - 1, "x") +
           "</Slideshow>";
}

// count empty attributes, each with a space before it: prefix followed by
// first, first + 1, ... as their names.
inline std::string EmptyAttributes(int count, const std::string& prefix = "a", int first = 0) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += " " + prefix + std::to_string(i) + "=\"\"";
    return text;
}

#endif
