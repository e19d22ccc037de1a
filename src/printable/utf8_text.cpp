/*
 * Splits bytes into UTF-8 characters and stretches that are not UTF-8. FirstCharacter takes the
 * expected length and second-byte range from LeadOf, then checks the bytes that follow. IsUtf8 and
 * ValidUtf8 skip runs of ASCII in one step and call it only for bytes of 0x80 and above. Both
 * loops end because each call reports at least one byte to drop.
 */
#include "printable/utf8_text.h"

#include <algorithm>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// How many bytes the character a byte starts has (0: it starts none), and
// the range its second byte is in, which leaves out overlong forms,
// surrogates and what lies beyond U+10FFFF.
struct Lead {
    std::size_t bytes;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Lead LeadOf(unsigned char byte) {
    if (byte < 0x80) return {1};
    if (byte >= 0xC2 && byte <= 0xDF) return {2};
    if (byte == 0xE0) return {3, 0xA0};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3};
    if (byte == 0xF0) return {4, 0x90};
    if (byte >= 0xF1 && byte <= 0xF3) return {4};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0};
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

}  // namespace

Utf8Character FirstCharacter(std::string_view text) {
    const Lead lead = LeadOf(static_cast<unsigned char>(text[0]));
    // A byte that starts nothing has length 0 in LeadOf but is reported as one byte, so that
    // callers move on.
    if (lead.bytes <= 1) return {1, lead.bytes == 0};
    std::size_t at = 1;
    for (; at < lead.bytes && at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // The byte that breaks a character off is not counted and is read afresh: E2 82 41 gives
        // {2, true}, and 41 stays an "A".
        if (byte < (at == 1 ? lead.low : 0x80) || byte > (at == 1 ? lead.high : 0xBF))
            return {at, true};
    }
    return {at, at < lead.bytes};
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const auto ascii = std::find_if_not(text.begin(), text.end(), IsAscii);
        text.remove_prefix(static_cast<std::size_t>(ascii - text.begin()));
        if (text.empty()) break;
        const Utf8Character character = FirstCharacter(text);
        if (character.replaced) return false;
        text.remove_prefix(character.bytes);
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    // A first estimate only: one bad byte grows to the three of U+FFFD.
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t ascii = static_cast<std::size_t>(
            std::find_if_not(text.begin(), text.end(), IsAscii) - text.begin());
        valid.append(text.data(), ascii);
        text.remove_prefix(ascii);
        // FirstCharacter reads text[0], so it must not see the empty rest after trailing ASCII.
        if (text.empty()) break;
        const Utf8Character character = FirstCharacter(text);
        if (character.replaced)
            valid += kReplacement;
        else
            valid.append(text.data(), character.bytes);
        text.remove_prefix(character.bytes);
    }
    return valid;
}
