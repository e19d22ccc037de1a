/*
 * Translates between file URIs and native paths. PathOfUri checks the scheme, undoes the percent
 * escapes and then lets the platform layer shape the path; UriOfPath does the reverse, shaping
 * first and escaping byte by byte. The escaping therefore works on the slash form on each system.
 */
#include "lsp/uris.h"

#include <algorithm>
#include <cctype>

#include "platform/platform.h"

namespace lsp {

namespace {

constexpr std::string_view kScheme = "file://";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The slash is let through so that the separators of a path stay readable as such.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::optional<std::string> PathOfUri(std::string_view uri) {
    if (uri.size() <= kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        }))
        return std::nullopt;
    uri.remove_prefix(kScheme.size());
    if (uri.front() != '/') return std::nullopt;  // file://host/...
    std::string path;
    for (std::size_t at = 0; at < uri.size(); ++at) {
        // A percent sign without two hex digits after it is kept as it stands. Each escape is
        // decoded once: "%2520" becomes "%20", not a space.
        if (uri[at] == '%' && at + 2 < uri.size() && HexValue(uri[at + 1]) >= 0 &&
            HexValue(uri[at + 2]) >= 0) {
            path += static_cast<char>(HexValue(uri[at + 1]) * 16 + HexValue(uri[at + 2]));
            at += 2;
        } else if (uri[at] == '?' || uri[at] == '#') {
            // Only a literal mark ends the path; an escaped "%23" was decoded above and stays in
            // the name as "#".
            break;
        } else {
            path += uri[at];
        }
    }
    return platform::NativeOfUriPath(path);
}

std::string UriOfPath(const std::string& path) {
    const std::string slashed = platform::UriPathOfNative(path);
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri(kScheme);
    for (const char c : slashed) {
        const auto byte = static_cast<unsigned char>(c);
        // A colon stays bare once something follows the scheme, which keeps the drive in "/C:/x".
        if (IsUnreserved(byte) || (c == ':' && uri.size() > kScheme.size())) {
            uri += c;
        } else {
            uri += '%';
            // The unsigned byte keeps both indexes within 0 to 15: byte 0xC3 gives "%C3".
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

}  // namespace lsp
