/*
 * Explains in words why a settings file yields no usable capacity, by looking for near misses in
 * its raw bytes. FaultOfSettings reads the whole file into one string, splits it into views of its
 * lines and tries the likely faults in a fixed order, returning the first that fits. Each result
 * pairs what is wrong with how to mend it. The helpers keep no state, and the views stay valid
 * only while that string lives.
 */
#include "check/settings_faults.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

#include "settings/ini_reader.h"
#include "tracks/photo_scene_layout.h"

namespace script_check {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

// Folds ASCII letters only, so the result does not depend on the locale.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

// The file's bytes, up to where it ended when opened, as the converter
// reads it.
std::string SettingsText(const std::string& native) {
    std::ifstream file(native, std::ios::binary | std::ios::ate);
    // Opening at the end makes this the size; it is -1 when the file did not open, which gives an
    // empty text.
    const std::streamoff size = file.tellg();
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps only the bytes really read, should the file have shrunk since its size was taken.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return text;
}

// Its lines, without their line feeds; the last one may have none.
std::vector<std::string_view> LinesOf(std::string_view text) {
    // "a\nb" and "a\nb\n" both give two lines, and an empty text gives none.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string AtLine(std::size_t index) { return " at line " + std::to_string(index + 1); }

}  // namespace

SettingsFault FaultOfSettings(const std::string& native) {
    const std::string section = std::string("[") + xmltoztpj::kSettingsSection + "]";
    const std::string text = SettingsText(native);
    const std::string_view body = text;
    if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark &&
        EqualIgnoringCase(Trimmed(LinesOf(body.substr(kByteOrderMark.size())).front()), section))
        return {
            "begins with a UTF-8 byte order mark (as Notepad writes it), so its first line is "
            "not read as " +
                section,
            "save it as UTF-8 without a byte order mark"};
    const std::vector<std::string_view> lines = LinesOf(body);
    const auto isSection = [&](std::string_view line) {
        // One carriage return is dropped, so files with CRLF line ends match; any other blank
        // keeps the line from matching.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // not read either
        return line == section;
    };
    const bool sectionWritten = std::any_of(lines.begin(), lines.end(), isSection);
    // Near misses count only when no line is the exact section.
    for (std::size_t i = 0; i < lines.size() && !sectionWritten; ++i) {
        const std::string_view trimmed = Trimmed(lines[i]);
        if (trimmed == section)
            return {"has a blank beside " + section + AtLine(i) +
                        ", so that line does not start the section",
                    "remove the blank"};
        if (EqualIgnoringCase(trimmed, section))
            return {"writes the section as " + Quoted(trimmed) + AtLine(i) + ", and only " +
                        section + " in capitals is read",
                    "write it as " + section};
    }
    // The text is not empty here, so there is a last line to look at.
    if (!text.empty() && text.back() != '\n' &&
        lines.back().find(xmltoztpj::kCapacityKey) != std::string_view::npos)
        return {"ends without a line feed after " + Quoted(Trimmed(lines.back())) +
                    ", and a last line without one is not read",
                "end the file with a line feed"};
    // Left when no case above fits, as for an empty file or one that cannot be opened; there is no
    // remedy to give.
    return {std::string("gives no ") + Quoted(xmltoztpj::kCapacityKey) + " in section " + section,
            {}};
}

}  // namespace script_check
