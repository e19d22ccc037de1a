// A cheap look at a script's text before TinyXML parses it. TinyXML parses
// nested elements by recursion and in time that grows with the square of
// the depth, and in UTF-8 mode it steps over whole multi-byte characters
// without looking for the end of the text. The scan reads the text the way
// TinyXML reads it, in one pass, and tells how deep its elements go and
// whether TinyXML would read past the text's end.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_DEPTH_H
#define XMLTOZTPJ_DRIVER_SCRIPT_DEPTH_H

namespace xmltoztpj {

// Scripts nest four levels deep (root, "MainTrack", "PhotoScene", "image");
// a script whose elements go deeper than this is not loaded.
constexpr int kMaxScriptDepth = 1000;

struct ScriptScan {
    int depth = 0;         // deepest element level reached (the root element is 1)
    bool overrun = false;  // TinyXML would read past the text's terminator
};

// Scans text (NUL-terminated, line ends already turned into line feeds, as
// TinyXML's LoadFile hands it to the parser) up to the point where TinyXML
// would stop parsing it. The scan stops as soon as depth exceeds depthLimit,
// so the result's depth is at most depthLimit + 1. Linear in the text's length.
ScriptScan ScanScript(const char* text, int depthLimit);

}  // namespace xmltoztpj

#endif
