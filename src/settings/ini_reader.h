// Reading one value from a template settings file.
#ifndef XMLTOZTPJ_SETTINGS_INI_READER_H
#define XMLTOZTPJ_SETTINGS_INI_READER_H

#include <cstddef>
#include <stdexcept>

namespace xmltoztpj {

// Longest line examined, without its line feed; longer lines are passed over.
constexpr std::size_t kMaxSettingsLine = 1023;

// A settings file that is there but could not be opened or read to its end,
// for want of memory or descriptors or by an I/O error: its value is
// unknown, not absent.
class SettingsUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds the first entry line ("...=value") that contains key, after the line
// "[section]", and copies the text after its first "=" into value. The file
// is read up to its end as it was when opened, or up to a Ctrl-Z byte.
// Returns false when there is no file that can be read (missing, not
// readable, not a regular file: value untouched), and when no complete line
// qualifies or the value does not fit in capacity characters with its
// terminator (value empty). Throws SettingsUnreadable when the file is there
// but cannot be read (see platform::TextFile::Failed).
bool ReadIniValue(const char* path, const char* section, const char* key, char* value,
                  std::size_t capacity);

}  // namespace xmltoztpj

#endif
