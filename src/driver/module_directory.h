// The directory of the host executable, which anchors relative script paths.
#ifndef XMLTOZTPJ_DRIVER_MODULE_DIRECTORY_H
#define XMLTOZTPJ_DRIVER_MODULE_DIRECTORY_H

#include <cstddef>

namespace xmltoztpj {

constexpr std::size_t kModuleDirectoryCapacity = 260;

// The host executable's directory with its final backslash, e.g. D:\Apps\Host\.
// Empty until the first conversion run; rewritten, with the same text, by each.
extern char ModuleDirectory[kModuleDirectoryCapacity];

// Fills buffer (at least kModuleDirectoryCapacity characters) with the host
// executable's directory, up to and including its last backslash. Returns
// false, leaving buffer untouched, when the executable's path cannot be had,
// does not fit, or holds no backslash.
bool GetModuleDirectory(char* buffer);

}  // namespace xmltoztpj

#endif
