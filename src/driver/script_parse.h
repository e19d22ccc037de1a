// TinyXML's parse of a script, on several threads when the script is big.
//
// TinyXML parses one document on one thread, and a big script's parse is
// most of its conversion. The content of the root element's children (the
// tracks) is mostly scenes and clips, markup without text between them:
// such content is cut between two of its nodes into pieces, each parsed as
// a document of its own on a thread of its own, while the rest of the
// script, with that content taken out, is parsed as the document. The
// pieces' nodes then move into their elements. Each piece is read by the
// same TinyXML code as it would be in place, so the tree is the one
// TinyXML's parse of the whole text gives. Where anything does not parse,
// the whole text is parsed again as one, so that what fails and the error
// TinyXML reports are its own (unless the caller only needs to know that a
// text whose rest does not parse fails).
//
// The parse in pieces starts threads in the host's process, so it is the
// host's choice: by default a script is parsed whole, on the caller's thread.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_PARSE_H
#define XMLTOZTPJ_DRIVER_SCRIPT_PARSE_H

#include <cstddef>
#include <optional>

#include "driver/script_scan.h"

class TiXmlDocument;

namespace xmltoztpj {

// More threads gain little: they wait on one another to grow the memory
// that TinyXML's nodes take.
constexpr unsigned kMaxParseThreads = 6;

// Which contents are cut, into pieces of what size, parsed by how many threads.
struct PieceParsing {
    std::size_t smallestContent = 512 * 1024;  // bytes; smaller contents stay in place
    std::size_t smallestPiece = 128 * 1024;    // bytes, but for a content's last piece

    // 0: kMaxParseThreads where the process may keep two processors or
    // more busy at once (its CPU set and quota), and none (the whole text
    // parsed as one) where it may keep one or its memory is limited.
    unsigned threads = 0;
    // Whether a text whose rest (the text without the contents cut) does
    // not parse is parsed again as one, for the error that the parse of the
    // whole text reports. Without it the document keeps the rest's error:
    // enough for a caller that only needs to know that the text does not
    // parse, as the whole text then does not parse either. A piece that does
    // not parse always has the whole text parsed again.
    bool reparseFailure = true;
};

// The environment variable through which a host asks for the parse in
// pieces; its value is read at each load (see ParseThreadsAskedFor).
constexpr char kParseThreadsVariable[] = "XMLTOZTPJ_PARSE_THREADS";

// The threads that a value of kParseThreadsVariable asks to parse in pieces
// on (null: the variable is not set). A whole number N of 2 or more asks
// for up to N threads, the caller's among them, but no more than
// kMaxParseThreads; 0 for the machine's choice (see PieceParsing::threads).
// Anything else (not set, empty, 1, not a whole number) asks for no parse
// in pieces: nullopt, the whole text parsed on the caller's thread.
std::optional<unsigned> ParseThreadsAskedFor(const char* value);

// Parses text (NUL-terminated) into the empty document as
// document.Parse(text, nullptr, TIXML_DEFAULT_ENCODING) does, where scan is
// ScanScript's scan of text; whether it was parsed in pieces. Only a
// document with a tab size of 0 is parsed in pieces: a node's row and
// column would count from the start of its piece.
bool ParseScript(TiXmlDocument& document, const char* text, const ScriptScan& scan,
                 const PieceParsing& parsing);

// parsing, on the threads the host asks for through kParseThreadsVariable
// now; nullopt when it asks for no parse in pieces.
std::optional<PieceParsing> AsTheHostAsks(PieceParsing parsing);

}  // namespace xmltoztpj

#endif
