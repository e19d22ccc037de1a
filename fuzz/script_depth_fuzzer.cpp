// The script scan against TinyXML itself (see tests/reliability/tinyxml_shape.h).
// A script the scan finds TinyXML would read past the end of is not given
// to TinyXML.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/script_depth.h"
#include "tinyxml_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated
    const xmltoztpj::ScriptScan scan = xmltoztpj::ScanScript(text.c_str(), {INT_MAX - 1, INT_MAX - 1});
    if (!scan.overrun && !tinyxml_shape::Agrees(scan, tinyxml_shape::Parse(text.c_str()))) std::abort();
    return 0;
}
