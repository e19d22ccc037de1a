// file: URIs, as the protocol names documents, and the native paths they stand for.
#ifndef XMLTOZTPJ_LSP_URIS_H
#define XMLTOZTPJ_LSP_URIS_H

#include <optional>
#include <string>
#include <string_view>

namespace lsp {

// The native path of a file: URI ("file:///tmp/a%20b.xml" is /tmp/a b.xml,
// "file:///C:/x.xml" is C:\x.xml on Windows); none for another scheme or a
// URI that names a host.
std::optional<std::string> PathOfUri(std::string_view uri);

// The file: URI of an absolute native path.
std::string UriOfPath(const std::string& path);

}  // namespace lsp

#endif
