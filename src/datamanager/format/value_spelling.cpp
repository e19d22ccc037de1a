#include "datamanager/format/value_spelling.h"

#include <cstdint>

#include "datamanager/format/string_escapes.h"

namespace ztdatamanager {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the UTF-8 sequence that starts with lead, and the range its
// second byte must be in; 0 for a byte that starts none.
struct SequenceRule {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

SequenceRule RuleFor(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
    if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing beyond U+10FFFF
    return {0, 0, 0};
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes from at are ASCII, looked at 32 bytes and then 8 at a
// time; a rest of fewer than 8 in the word that ends the text.
std::size_t AsciiRun(std::string_view text, std::size_t at) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::size_t kWord = sizeof(uint64_t);
    const char* const from = text.data() + at;
    const std::size_t left = text.size() - at;
    std::size_t run = 0;
    for (; left - run >= 4 * kWord; run += 4 * kWord) {
        const char* const words = from + run;
        if (((WordAt(words) | WordAt(words + kWord) | WordAt(words + 2 * kWord) |
              WordAt(words + 3 * kWord)) &
             kHighBits) != 0)
            break;
    }
    for (; left - run >= kWord; run += kWord)
        if ((WordAt(from + run) & kHighBits) != 0) return run;
    if (run < left && text.size() >= kWord &&
        (WordAt(text.data() + text.size() - kWord) & kHighBits) == 0)
        return left;
    return run;
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        i += AsciiRun(text, i);  // most paths are ASCII throughout
        if (i == text.size()) break;
        const SequenceRule rule = RuleFor(static_cast<unsigned char>(text[i]));
        if (rule.length == 0 || text.size() - i < rule.length) return false;
        if (rule.length > 1) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (second < rule.low || second > rule.high) return false;
            for (std::size_t k = 2; k < rule.length; ++k)
                if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
        }
        i += rule.length;
    }
    return true;
}

std::string ToHex(std::string_view bytes) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

bool FromHex(std::string_view hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

}  // namespace ztdatamanager
