// A text parsed by TinyXML as one document and by ParseScript in pieces,
// each described as the tree it gave and the error TinyXML reported, which
// must be the same. Shared by the piece parse's tests and the scan's fuzz
// target.
#ifndef XMLTOZTPJ_TESTS_SUPPORT_TINYXML_TREE_H
#define XMLTOZTPJ_TESTS_SUPPORT_TINYXML_TREE_H

#include <string>
#include <tinyxml.h>

#include "driver/script_parse.h"
#include "driver/script_scan.h"

namespace tinyxml_tree {

inline std::string Described(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str() + "\nerror " + std::to_string(document.ErrorId()) + " \"" +
           document.ErrorDesc() + "\" at " + std::to_string(document.ErrorRow()) + ":" +
           std::to_string(document.ErrorCol());
}

struct Parses {
    std::string whole;
    std::string inPieces;
    bool cut = false;  // ParseScript parsed the text in pieces
    // Whether TinyXML found an error in the whole text, and whether
    // ParseScript did when not asked to parse a failure again: the same.
    bool wholeFails = false;
    bool failsWithoutReparse = false;
};

// text must be one that the scan finds TinyXML can read without overrun.
inline Parses ParseBothWays(const char* text, const xmltoztpj::PieceParsing& parsing) {
    TiXmlDocument whole;
    whole.SetTabSize(0);  // as the converter parses
    whole.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    TiXmlDocument inPieces;
    inPieces.SetTabSize(0);
    const xmltoztpj::ScriptScan scan = xmltoztpj::ScanScript(text);
    const bool cut = xmltoztpj::ParseScript(inPieces, text, scan, parsing);
    TiXmlDocument notReparsed;
    notReparsed.SetTabSize(0);
    xmltoztpj::PieceParsing withoutReparse = parsing;
    withoutReparse.reparseFailure = false;
    xmltoztpj::ParseScript(notReparsed, text, scan, withoutReparse);
    return {Described(whole), Described(inPieces), cut, whole.Error(), notReparsed.Error()};
}

}  // namespace tinyxml_tree

#endif
