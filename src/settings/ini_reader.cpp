#include "settings/ini_reader.h"

#include <cstring>

#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace xmltoztpj {

namespace {

enum class LineRead { kLine, kTooLong, kEndOfFile };

// A settings file's text, up to kMaxSettingsText characters.
class SettingsText {
public:
    explicit SettingsText(const char* path) : file_(path) {}

    bool IsOpen() const { return file_.IsOpen(); }
    int ReadChar() {
        if (left_ == 0) return EOF;
        --left_;
        return file_.ReadChar();
    }

private:
    platform::TextFile file_;
    std::size_t left_ = kMaxSettingsText;
};

// Reads the next line up to its line feed into line (kMaxSettingsLine + 1
// characters). A line without a line feed before the end of the text is not
// a line; an overlong one is consumed whole.
LineRead ReadLine(SettingsText& text, char* line) {
    std::size_t length = 0;
    for (;;) {
        const int c = text.ReadChar();
        if (c == EOF) return LineRead::kEndOfFile;
        if (c == '\n') break;
        if (length < kMaxSettingsLine) line[length] = static_cast<char>(c);
        ++length;
    }
    if (length > kMaxSettingsLine) return LineRead::kTooLong;
    line[length] = '\0';
    return LineRead::kLine;
}

bool IsSectionHeader(const char* line, const char* section) {
    const std::size_t length = std::strlen(section);
    return line[0] == '[' && std::strncmp(line + 1, section, length) == 0 &&
           line[1 + length] == ']' && line[2 + length] == '\0';
}

bool NotFound(char* value, std::size_t capacity) {
    if (capacity > 0) value[0] = '\0';
    return false;
}

}  // namespace

bool ReadIniValue(const char* path, const char* section, const char* key, char* value,
                  std::size_t capacity) {
    SettingsText file(path);
    if (!file.IsOpen()) return false;
    char line[kMaxSettingsLine + 1];
    bool sectionFound = false;
    for (;;) {
        const LineRead read = ReadLine(file, line);
        if (read == LineRead::kEndOfFile) return NotFound(value, capacity);
        if (read == LineRead::kTooLong) continue;
        const char* equals = std::strchr(line, '=');
        if (sectionFound && equals) {
            if (!std::strstr(line, key)) continue;
            return CopyBounded(value, capacity, equals + 1) || NotFound(value, capacity);
        }
        if (IsSectionHeader(line, section)) sectionFound = true;
    }
}

}  // namespace xmltoztpj
