// A cheap look at a script's text before TinyXML parses it. TinyXML parses
// nested elements by recursion and in time that grows with the square of
// the depth; it checks each attribute of an element against all the ones
// before it, in time that grows with the square of their number; and in
// UTF-8 mode it steps over whole multi-byte characters without looking for
// the end of the text. The scan reads the text the way TinyXML reads it, in
// one pass, and tells how deep its elements go, how many attributes an
// element carries, whether TinyXML would read past the text's end, and
// where the content of the root element's children can be cut apart.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_SCAN_H
#define XMLTOZTPJ_DRIVER_SCRIPT_SCAN_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "driver/markup_scanner.h"

namespace xmltoztpj {

// Scripts nest four levels deep (root, "MainTrack", "PhotoScene", "image")
// and give an element at most eight attributes; a script that goes beyond
// either limit is not loaded.
constexpr int kMaxScriptDepth = 1000;
constexpr int kMaxElementAttributes = 1000;

struct ScriptLimits {
    int depth = kMaxScriptDepth;
    int attributes = kMaxElementAttributes;
};

// The content of one of the root element's child elements that holds
// markup only (elements, comments, declarations, CDATA sections and other
// "<...>" nodes), no text. TinyXML reads each node of such content the same
// way whether it stands there or in a document of its own. Places are
// offsets into the text.
struct MarkupContent {
    std::size_t element = 0;         // its place among the root element's child elements
    std::size_t begin = 0;           // just after the start tag
    std::size_t end = 0;             // where the end tag starts
    std::vector<std::size_t> nodes;  // where each node starts
};

struct ScriptScan {
    int depth = 0;         // deepest element level reached (the root element is 1)
    int attributes = 0;    // most attributes on one element
    bool overrun = false;  // TinyXML would read past the text's terminator
    bool utf8 = false;     // TinyXML reads the root element in UTF-8 mode
    // Of the root element's children that TinyXML reads to their end tag, in order.
    std::vector<MarkupContent> markupContents;
};

// Whether TinyXML reads the root element of text (NUL-terminated) in UTF-8
// mode: after a byte-order mark, or when the first declaration before it
// names UTF-8 or no encoding; where text has no root element, whether it
// would read on in UTF-8 mode where it stops. Reads no further than the
// root element's start; text's line ends may be as written.
bool ReadsRootAsUtf8(const char* text);

// Scans text (NUL-terminated, line ends already turned into line feeds, as
// TinyXML's LoadFile hands it to the parser) up to the point where TinyXML
// would stop parsing it, or until the text passes one of the limits (then
// that count is the limit plus one). Linear in the text's length.
ScriptScan ScanScript(const char* text, const ScriptLimits& limits = ScriptLimits());

}  // namespace xmltoztpj

#endif
