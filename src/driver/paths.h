// The rules that anchor script paths at ModuleDirectory. Each writes the
// resolved path into dest; a result that does not fit in capacity characters
// with its terminator is not written and gives false.
#ifndef XMLTOZTPJ_DRIVER_PATHS_H
#define XMLTOZTPJ_DRIVER_PATHS_H

#include <cstddef>

#include "common/script_rules.h"

namespace xmltoztpj {

// Media files: a path with a colon is kept; a path with a leading backslash
// follows the directory without its final backslash; any other follows the
// directory.
bool ResolveMediaPath(const char* text, char* dest, std::size_t capacity);

// Template animations: always below the directory, a leading backslash
// replacing the directory's final one.
bool ResolveTemplatePath(const char* text, char* dest, std::size_t capacity);

// Video scenes: a path with a colon is kept; any other follows the
// directory, a leading backslash included.
bool ResolveVideoScenePath(const char* text, char* dest, std::size_t capacity);

// The rule named by rule; kNone resolves nothing (false).
bool ResolvePath(PathRule rule, const char* text, char* dest, std::size_t capacity);

// ResolvePath below directory (a converter path with its final backslash)
// instead of ModuleDirectory.
bool ResolvePathBelow(PathRule rule, const char* directory, const char* text, char* dest,
                      std::size_t capacity);

}  // namespace xmltoztpj

#endif
