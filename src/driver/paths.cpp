/*
 * Turns a script's path text into a full path by joining it to a directory, under one of three
 * rules that differ in whether a colon exempts the text and how a leading backslash is joined. The
 * public functions pass ModuleDirectory or the caller's directory to the same three helpers, so
 * both routes resolve alike. ModuleDirectory is read at each call; while it is still empty,
 * relative text gets no prefix.
 */
#include "driver/paths.h"

#include <cstring>
#include <string_view>

#include "common/bounded_copy.h"
#include "driver/module_directory.h"

namespace xmltoztpj {

namespace {

// A colon anywhere counts, not just after a drive letter, so C:a.png is kept as it stands too.
bool HasColon(const char* text) { return std::strchr(text, ':') != nullptr; }

// directory followed by text; a leading backslash of text takes the place
// of the directory's final backslash when mergeBackslash is set.
bool Below(std::string_view directory, const char* text, bool mergeBackslash, char* dest,
           std::size_t capacity) {
    if (mergeBackslash && text[0] == '\\' && !directory.empty()) directory.remove_suffix(1);
    return CopyBounded(dest, capacity, directory, text);
}

bool Media(const char* directory, const char* text, char* dest, std::size_t capacity) {
    if (HasColon(text)) return CopyBounded(dest, capacity, text);
    return Below(directory, text, true, dest, capacity);
}

bool Template(const char* directory, const char* text, char* dest, std::size_t capacity) {
    return Below(directory, text, true, dest, capacity);
}

bool VideoScene(const char* directory, const char* text, char* dest, std::size_t capacity) {
    if (HasColon(text)) return CopyBounded(dest, capacity, text);
    return Below(directory, text, false, dest, capacity);
}

}  // namespace

bool ResolveMediaPath(const char* text, char* dest, std::size_t capacity) {
    return Media(ModuleDirectory, text, dest, capacity);
}

bool ResolveTemplatePath(const char* text, char* dest, std::size_t capacity) {
    return Template(ModuleDirectory, text, dest, capacity);
}

bool ResolveVideoScenePath(const char* text, char* dest, std::size_t capacity) {
    return VideoScene(ModuleDirectory, text, dest, capacity);
}

bool ResolvePath(PathRule rule, const char* text, char* dest, std::size_t capacity) {
    return ResolvePathBelow(rule, ModuleDirectory, text, dest, capacity);
}

bool ResolvePathBelow(PathRule rule, const char* directory, const char* text, char* dest,
                      std::size_t capacity) {
    switch (rule) {
        case PathRule::kMedia: return Media(directory, text, dest, capacity);
        case PathRule::kTemplate: return Template(directory, text, dest, capacity);
        case PathRule::kVideoScene: return VideoScene(directory, text, dest, capacity);
        case PathRule::kNone: break;
    }
    // Reached for kNone, with dest left unwritten.
    return false;
}

}  // namespace xmltoztpj
