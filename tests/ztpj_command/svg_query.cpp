/*
 * Parses SVG text into a TinyXML document and answers questions about its elements. WithClass and
 * Texts share one recursive walk that leaves out the root itself, while AttributeOf and TitleOf
 * look at a single element. The pointers WithClass returns point into the parsed document, so they
 * last only as long as it does.
 */
#include "svg_query.h"

#include <algorithm>
#include <sstream>

namespace authoring_test {

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

template <typename Visit>
void ForEachElement(const TiXmlElement& root, Visit visit) {
    // Visiting an element before its children gives document order. The visitor is copied at each
    // level, so it must keep its results by reference.
    for (const TiXmlElement* child = root.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        visit(*child);
        ForEachElement(*child, visit);
    }
}

}  // namespace

bool ParseSvg(const std::string& svg, TiXmlDocument& document, std::string& error) {
    document.Parse(svg.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error() || !document.RootElement()) {
        error = document.ErrorDesc();
        return false;
    }
    return true;
}

std::vector<const TiXmlElement*> WithClass(const TiXmlElement& root, const std::string& classes) {
    const std::vector<std::string> wanted = Words(classes);
    std::vector<const TiXmlElement*> found;
    ForEachElement(root, [&](const TiXmlElement& element) {
        const std::vector<std::string> have = Words(AttributeOf(element, "class"));
        // Whole names are compared, so "clip" does not match "clip-title". An empty classes
        // matches every element.
        if (std::all_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
                return std::find(have.begin(), have.end(), name) != have.end();
            }))
            found.push_back(&element);
    });
    return found;
}

std::string AttributeOf(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

std::vector<std::string> Texts(const TiXmlElement& root) {
    std::vector<std::string> texts;
    ForEachElement(root, [&](const TiXmlElement& element) {
        // GetText() is null for an empty text element, which still adds "" to the result.
        if (element.ValueStr() == "text")
            texts.push_back(element.GetText() ? element.GetText() : "");
    });
    return texts;
}

std::string TitleOf(const TiXmlElement& element) {
    const TiXmlElement* title = element.FirstChildElement("title");
    return title && title->GetText() ? title->GetText() : "";
}

}  // namespace authoring_test
