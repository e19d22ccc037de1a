/*
 * Joins script paths to ModuleDirectory in one bounded copy. ResolvePath picks the rule; the rules
 * differ in whether a colon exempts the text and whether a leading backslash is merged.
 * ModuleDirectory must be filled first: while it is empty, text is copied unanchored.
 */
#include "driver/paths.h"

#include <cstring>
#include <string_view>

#include "common/bounded_copy.h"
#include "driver/module_directory.h"

namespace xmltoztpj {

namespace {

bool HasColon(const char* text) { return std::strchr(text, ':') != nullptr; }

// ModuleDirectory followed by text; a leading backslash of text takes the
// place of the directory's final backslash when mergeBackslash is set.
bool BelowModuleDirectory(const char* text, bool mergeBackslash, char* dest, std::size_t capacity) {
    std::string_view directory(ModuleDirectory);
    if (mergeBackslash && text[0] == '\\' && !directory.empty()) directory.remove_suffix(1);
    return CopyBounded(dest, capacity, directory, text);
}

}  // namespace

bool ResolveMediaPath(const char* text, char* dest, std::size_t capacity) {
    if (HasColon(text)) return CopyBounded(dest, capacity, text);
    return BelowModuleDirectory(text, true, dest, capacity);
}

bool ResolveTemplatePath(const char* text, char* dest, std::size_t capacity) {
    // Without a colon check, even C:\a.swf is appended to the directory.
    return BelowModuleDirectory(text, true, dest, capacity);
}

bool ResolveVideoScenePath(const char* text, char* dest, std::size_t capacity) {
    if (HasColon(text)) return CopyBounded(dest, capacity, text);
    return BelowModuleDirectory(text, false, dest, capacity);
}

bool ResolvePath(PathRule rule, const char* text, char* dest, std::size_t capacity) {
    switch (rule) {
        case PathRule::kMedia: return ResolveMediaPath(text, dest, capacity);
        case PathRule::kTemplate: return ResolveTemplatePath(text, dest, capacity);
        case PathRule::kVideoScene: return ResolveVideoScenePath(text, dest, capacity);
        case PathRule::kNone: break;
    }
    return false;
}

}  // namespace xmltoztpj
