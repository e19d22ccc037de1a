// A path value of the script as the converter resolves it, and the file
// it names on this system.
#ifndef XMLTOZTPJ_LSP_SCRIPT_PATHS_H
#define XMLTOZTPJ_LSP_SCRIPT_PATHS_H

#include <optional>
#include <string>
#include <string_view>

#include "common/script_rules.h"

namespace lsp {

struct ResolvedPath {
    std::string converter;  // as the converter writes it into the project
    std::string native;     // the file on this system; empty on a drive it does not have
    bool exists = false;    // a regular file is there
};

// value, as the parser reads it, resolved by rule below programDirectory
// (the converter's form); none when it does not fit the converter's buffer.
std::optional<ResolvedPath> ResolveValue(const xmltoztpj::AttributeRule& rule,
                                         const std::string& value,
                                         const std::string& programDirectory);

// The value the XML parser reads for an attribute text as written: the
// five entities and character references replaced (a bare "&" dropped).
std::string ReadValue(std::string_view written);

// The converter's spelling of a native absolute path ("Z:\\tmp\\a.png" for
// /tmp/a.png on POSIX); empty when it has none.
std::string DriveSpelling(const std::string& native);

}  // namespace lsp

#endif
