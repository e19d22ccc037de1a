/*
 * Looks for the closest candidate in two passes, so a match in all but letter case wins over an
 * earlier candidate that is one edit away. Only ASCII letters are folded.
 */
#include "check/near_name.h"

namespace script_check {

namespace {

constexpr std::size_t kShortestEditedName = 3;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(char a, char b) { return Folded(a) == Folded(b); }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameLetters(a[i], b[i])) return false;
    return true;
}

// One character added, dropped or replaced, or two neighbours swapped.
bool OneEditApart(std::string_view a, std::string_view b) {
    // With a the longer, the unsigned subtraction below cannot wrap.
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 1) return false;
    std::size_t i = 0;
    while (i < b.size() && SameLetters(a[i], b[i])) ++i;
    // Skips the extra character of a: for "abcd" and "abd", i is 2 and "d" is compared with "d".
    if (a.size() != b.size()) return EqualIgnoringCase(a.substr(i + 1), b.substr(i));
    // Must come before the substr calls below, which would throw for a start past the end.
    if (i == a.size()) return false;  // equal
    if (EqualIgnoringCase(a.substr(i + 1), b.substr(i + 1))) return true;
    // For "Widht" and "Width", i is 3 and the crossed "h" and "t" match.
    return i + 1 < a.size() && SameLetters(a[i], b[i + 1]) && SameLetters(a[i + 1], b[i]) &&
           EqualIgnoringCase(a.substr(i + 2), b.substr(i + 2));
}

}  // namespace

std::string_view NearName(std::string_view name, const std::vector<std::string_view>& candidates) {
    for (std::string_view candidate : candidates)
        if (candidate != name && EqualIgnoringCase(candidate, name)) return candidate;
    if (name.size() < kShortestEditedName) return {};
    for (std::string_view candidate : candidates)
        if (candidate.size() >= kShortestEditedName && OneEditApart(candidate, name))
            return candidate;
    return {};
}

}  // namespace script_check
