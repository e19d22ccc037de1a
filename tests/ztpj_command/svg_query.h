// Reading a drawn SVG back: parsing it, and finding its groups by class.
#ifndef XMLTOZTPJ_TESTS_AUTHORING_SVG_QUERY_H
#define XMLTOZTPJ_TESTS_AUTHORING_SVG_QUERY_H

#include <string>
#include <tinyxml.h>
#include <vector>

namespace authoring_test {

// Parses svg; false (with TinyXML's message in error) when it is not XML.
bool ParseSvg(const std::string& svg, TiXmlDocument& document, std::string& error);

// The elements below root, in document order, whose class attribute holds
// every one of the space-separated names in classes.
std::vector<const TiXmlElement*> WithClass(const TiXmlElement& root, const std::string& classes);

// An attribute's value, "" when absent.
std::string AttributeOf(const TiXmlElement& element, const char* name);

// The text of every <text> element below root, in document order.
std::vector<std::string> Texts(const TiXmlElement& root);

// The tooltip of an element: the text of its <title> child, "" without one.
std::string TitleOf(const TiXmlElement& element);

}  // namespace authoring_test

#endif
