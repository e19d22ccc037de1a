// The script scan against TinyXML itself: the depth and attributes it finds
// (see tests/reliability/tinyxml_shape.h), and the contents it finds can be
// cut apart, parsed in pieces of one node each into the tree TinyXML's parse
// of the whole text gives, failing where it fails (tests/support/tinyxml_tree.h). A script the scan
// finds TinyXML would read past the end of is not given to TinyXML. The
// check's markup scan of the same text, its line ends as written, against
// TinyXML's tree of the text LoadFile would hand it: the same elements with
// the same attributes, in order, where TinyXML reads the text without error.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "check/markup_scan.h"
#include "driver/script_scan.h"
#include "tinyxml_shape.h"
#include "tinyxml_tree.h"

namespace {

// text as TinyXML's LoadFile hands it to the parser: up to its first NUL,
// each CR or CRLF turned into a line feed.
std::string AsLoaded(const std::string& text) {
    std::string loaded;
    for (std::size_t at = 0; at < text.size() && text[at] != '\0'; ++at) {
        if (text[at] != '\r') {
            loaded += text[at];
            continue;
        }
        loaded += '\n';
        if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    }
    return loaded;
}

// Whether the check reads the elements and attributes of TinyXML's tree of
// text, in the order written, where TinyXML parses it without error.
bool CheckReadsTheTree(const std::string& text) {
    const std::string loaded = AsLoaded(text);
    // A CRLF turned into one byte may leave a lead byte's bytes past the end.
    if (xmltoztpj::ScanScript(loaded.c_str(), {INT_MAX - 1, INT_MAX - 1}).overrun) return true;
    TiXmlDocument document;
    document.Parse(loaded.c_str());
    if (document.Error()) return true;
    const script_check::Markup markup =
        script_check::ScanMarkup(text, script_check::ReadAsUtf8(text));
    const std::vector<const TiXmlElement*> parsed = script_check::ElementsOf(document);
    if (parsed.size() > markup.elements.size()) return false;
    for (std::size_t e = 0; e < parsed.size(); ++e) {
        const script_check::WrittenElement& written = markup.elements[e];
        if (written.name != parsed[e]->ValueStr()) return false;
        std::size_t a = 0;
        for (const TiXmlAttribute* attribute = parsed[e]->FirstAttribute(); attribute;
             attribute = attribute->Next(), ++a)
            if (a >= written.attributes.size() ||
                written.attributes[a].name != attribute->NameTStr())
                return false;
        if (a != written.attributes.size()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated
    const xmltoztpj::ScriptScan scan =
        xmltoztpj::ScanScript(text.c_str(), {INT_MAX - 1, INT_MAX - 1});
    if (scan.overrun) return 0;
    if (!tinyxml_shape::Agrees(scan, tinyxml_shape::Parse(text.c_str()))) std::abort();
    const auto parses = tinyxml_tree::ParseBothWays(text.c_str(), {1, 1, 1});
    if (parses.inPieces != parses.whole) std::abort();
    if (parses.failsWithoutReparse != parses.wholeFails) std::abort();
    if (!CheckReadsTheTree(text)) std::abort();
    return 0;
}
