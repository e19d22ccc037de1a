/*
 * Takes a path from the script's text to a file on this system. ReadValue undoes the markup's
 * escapes, ResolveValue applies the attribute's rule to the result and looks for the file, and
 * DriveSpelling goes the other way, from a native path to the converter's form.
 */
#include "lsp/script_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "driver/paths.h"
#include "platform/platform.h"

namespace lsp {

std::optional<ResolvedPath> ResolveValue(const xmltoztpj::AttributeRule& rule,
                                         const std::string& value,
                                         const std::string& programDirectory) {
    // A value as long as the capacity is refused too, which leaves room for a terminator: a
    // capacity of 100 takes at most 99 bytes.
    if (rule.kind != xmltoztpj::ValueKind::kPath || value.size() >= rule.capacity)
        return std::nullopt;
    std::vector<char> resolved(rule.pathCapacity);
    if (!xmltoztpj::ResolvePathBelow(rule.path, programDirectory.c_str(), value.c_str(),
                                     resolved.data(), resolved.size()))
        return std::nullopt;
    ResolvedPath path{resolved.data(), {}, false};
    // Without a native form the result is still returned, with exists left false.
    if (platform::NativePath(path.converter.c_str(), path.native)) {
        std::error_code error;
        path.exists = std::filesystem::is_regular_file(path.native, error);
    }
    return path;
}

std::string ReadValue(std::string_view written) {
    static const struct {
        std::string_view entity;
        char character;
    } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string value;
    for (std::size_t at = 0; at < written.size(); ++at) {
        if (written[at] != '&') {
            value += written[at];
            continue;
        }
        const std::string_view rest = written.substr(at);
        bool known = false;
        for (const auto& [entity, character] : kEntities)
            if (rest.substr(0, entity.size()) == entity) {
                value += character;
                // One less than the entity's length, as the loop adds the last step. Replaced text
                // is not read again, so "&amp;lt;" becomes "&lt;" and not "<".
                at += entity.size() - 1;
                known = true;
                break;
            }
        const std::size_t semicolon = rest.find(';');
        if (!known && rest.substr(0, 2) == "&#" && semicolon != std::string_view::npos) {
            const bool hex = rest.size() > 2 && rest[2] == 'x';
            // For "&#x41;" the semicolon is at 5, so two digits are taken from 3 on; "41" in base
            // 16 is 65, an "A".
            const std::string digits(rest.substr(hex ? 3 : 2, semicolon - (hex ? 3 : 2)));
            const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
            if (code < 0x80) value += static_cast<char>(code);  // others: as the script's encoding
            at += semicolon;
        }
    }
    return value;
}

std::string DriveSpelling(const std::string& native) {
    char spelled[xmltoztpj::kLargestPathCapacity];
    return platform::ConverterPath(native, spelled, sizeof spelled) ? spelled : std::string();
}

}  // namespace lsp
