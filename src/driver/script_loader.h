// Reading a script file into a TinyXML document.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_LOADER_H
#define XMLTOZTPJ_DRIVER_SCRIPT_LOADER_H

class TiXmlDocument;

namespace xmltoztpj {

// Loads the script at path (a native path) into document the way TinyXML's
// LoadFile does, reading the file once. Returns false, with document
// untouched, when path is not a regular file (a directory, a device, a pipe:
// reading one could hang or never end), when it cannot be read, and when it
// passes the limits of ScriptLimits or TinyXML would read past its end
// (see script_depth.h); otherwise whether TinyXML parsed it without error.
bool LoadScript(TiXmlDocument& document, const char* path);

}  // namespace xmltoztpj

#endif
