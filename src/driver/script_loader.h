// Reading a script file into a TinyXML document.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_LOADER_H
#define XMLTOZTPJ_DRIVER_SCRIPT_LOADER_H

#include <string_view>

class TiXmlDocument;

namespace xmltoztpj {

// How loading a script went.
enum class ScriptLoad {
    kLoaded,
    kNotRegularFile,  // missing or not readable, or a directory, a device, a pipe
    kEmpty,
    kUnreadable,         // reading it failed
    kNoResources,        // it is there, but it could not be opened or held for want of
                         // memory or file descriptors
    kTooDeep,            // its elements nest deeper than kMaxScriptDepth, or than the stack allows
    kTooManyAttributes,  // an element carries more than kMaxElementAttributes
    kOverrun,            // TinyXML would read past the end of its text
    kNotWellFormed,      // TinyXML's error, with its place, is in the document
};

// Loads the script at path (a native path) into document the way TinyXML's
// LoadFile does, reading the file once. The document is untouched unless the
// text reached TinyXML (kLoaded or kNotWellFormed). After kNoResources and
// kUnreadable, errno holds the system's error (ENOMEM when the text could
// not be held).
ScriptLoad LoadScriptFile(TiXmlDocument& document, const char* path);

// LoadScriptFile for a script's text in memory (which, as a file's, ends
// at its first NUL): kNotRegularFile, kUnreadable and kNoResources do not
// occur.
ScriptLoad LoadScriptText(TiXmlDocument& document, std::string_view text);

// How a script's load went, with the system's error where the script is
// there but could not be read (kNoResources, kUnreadable), 0 otherwise.
struct LoadOutcome {
    ScriptLoad load = ScriptLoad::kLoaded;
    int error = 0;
};

// LoadScriptFile, as the conversion loads its script. For a script that
// does not parse, the document's error need not be the one TinyXML's parse
// of the whole text reports: it is not parsed again after failing in pieces.
LoadOutcome LoadScript(TiXmlDocument& document, const char* path);

}  // namespace xmltoztpj

#endif
