/*
 * Looks up one value in a settings file by a single pass over its lines. ReadLine hands over
 * complete lines of bounded length, and ReadIniValue first waits for the section's header, then
 * takes the first line with "=" that contains the key. A read error raises an exception, so it is
 * not mistaken for a missing value.
 */
#include "settings/ini_reader.h"

#include <cstring>
#include <string>

#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace xmltoztpj {

namespace {

enum class LineRead { kLine, kTooLong, kEndOfFile };

// Reads the next line up to its line feed into line (kMaxSettingsLine + 1
// characters). A line without a line feed before the end of the text is not
// a line; an overlong one is consumed whole.
LineRead ReadLine(platform::TextFile& text, char* line) {
    std::size_t length = 0;
    for (;;) {
        const int c = text.ReadChar();
        if (c == EOF) return LineRead::kEndOfFile;
        if (c == '\n') break;
        if (length < kMaxSettingsLine) line[length] = static_cast<char>(c);
        // Counts past the buffer's end too, which is how an overlong line is told: 1023 characters
        // fit with the terminator, 1024 give kTooLong.
        ++length;
    }
    if (length > kMaxSettingsLine) return LineRead::kTooLong;
    line[length] = '\0';
    return LineRead::kLine;
}

bool IsSectionHeader(const char* line, const char* section) {
    const std::size_t length = std::strlen(section);
    // The order matters: only a full match of the name proves the line long enough for the two
    // reads after it.
    return line[0] == '[' && std::strncmp(line + 1, section, length) == 0 &&
           line[1 + length] == ']' && line[2 + length] == '\0';
}

bool NotFound(char* value, std::size_t capacity) {
    if (capacity > 0) value[0] = '\0';
    return false;
}

[[noreturn]] void Unreadable(const char* path, const platform::TextFile& file) {
    throw SettingsUnreadable(std::string("the settings file \"") + path +
                             "\" cannot be read: " + std::strerror(file.Error()));
}

}  // namespace

bool ReadIniValue(const char* path, const char* section, const char* key, char* value,
                  std::size_t capacity) {
    platform::TextFile file(path);
    if (file.Failed()) Unreadable(path, file);
    if (!file.IsOpen()) return false;
    char line[kMaxSettingsLine + 1];
    bool sectionFound = false;
    for (;;) {
        const LineRead read = ReadLine(file, line);
        if (read == LineRead::kEndOfFile) {
            // End of text and a failed read both arrive as EOF; only Failed tells them apart.
            if (file.Failed()) Unreadable(path, file);
            return NotFound(value, capacity);
        }
        if (read == LineRead::kTooLong) continue;
        const char* equals = std::strchr(line, '=');
        if (sectionFound && equals) {
            if (!std::strstr(line, key)) continue;
            // A value that does not fit ends the search; later lines are not tried.
            return CopyBounded(value, capacity, equals + 1) || NotFound(value, capacity);
        }
        if (IsSectionHeader(line, section)) sectionFound = true;
    }
}

}  // namespace xmltoztpj
