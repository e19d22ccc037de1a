// Reading one value from a template settings file.
#ifndef XMLTOZTPJ_SETTINGS_INI_READER_H
#define XMLTOZTPJ_SETTINGS_INI_READER_H

#include <cstddef>

namespace xmltoztpj {

// Longest line examined, without its line feed; longer lines are passed over.
constexpr std::size_t kMaxSettingsLine = 1023;

// Most characters of a settings file read (a CR before a line feed not
// counted): as many lines of the longest length examined, line feeds
// included, as that length, 1 MiB. What comes after is not read, as if the
// file ended there; a settings file holds a few short lines.
constexpr std::size_t kMaxSettingsText = (kMaxSettingsLine + 1) * (kMaxSettingsLine + 1);

// Finds the first entry line ("...=value") that contains key, after the line
// "[section]", and copies the text after its first "=" into value.
// Returns false when the file cannot be opened or is not a regular file
// (value untouched), and when
// no complete line qualifies or the value does not fit in capacity
// characters with its terminator (value empty).
bool ReadIniValue(const char* path, const char* section, const char* key, char* value,
                  std::size_t capacity);

}  // namespace xmltoztpj

#endif
