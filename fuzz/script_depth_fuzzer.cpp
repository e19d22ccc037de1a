// The script scan against TinyXML itself: the depth and attributes it finds
// (see tests/reliability/tinyxml_shape.h), and the contents it finds can be
// cut apart, parsed in pieces of one node each into the tree TinyXML's parse
// of the whole text gives, failing where it fails (tests/support/tinyxml_tree.h). A script the scan
// finds TinyXML would read past the end of is not given to TinyXML.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/script_scan.h"
#include "tinyxml_shape.h"
#include "tinyxml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated
    const xmltoztpj::ScriptScan scan =
        xmltoztpj::ScanScript(text.c_str(), {INT_MAX - 1, INT_MAX - 1});
    if (scan.overrun) return 0;
    if (!tinyxml_shape::Agrees(scan, tinyxml_shape::Parse(text.c_str()))) std::abort();
    const auto parses = tinyxml_tree::ParseBothWays(text.c_str(), {1, 1, 1});
    if (parses.inPieces != parses.whole) std::abort();
    if (parses.failsWithoutReparse != parses.wholeFails) std::abort();
    return 0;
}
