// Text read as UTF-8 whatever its bytes: characters kept, and each stretch
// that is not UTF-8 one U+FFFD, exactly as the JSON library's writer
// replaces them, so that the check's JSON and the language server's
// messages say the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "printable/utf8_text.h"

namespace {

// U+FFFD encoded in UTF-8, three bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

// An ill-formed stretch ends at the first byte that cannot continue it, so E4 B8 at the end of a
// text gives one replacement, while the overlong E0 80 AF gives three, since 80 may not follow E0.
TEST(Utf8TextTest, StretchesThatAreNotUtf8ReadAsOneReplacementEach) {
    const std::string r = kReplacement;
    // A literal is split where a, b, c or d follows a \x escape, which would otherwise take the
    // letter as another hex digit.
    const struct {
        const char* name;
        std::string text;
        std::string valid;
    } cases[] = {
        {"ASCII and control characters", "a\tb\x7F", "a\tb\x7F"},
        {"characters of 2, 3 and 4 bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"a Latin-1 byte", "\xE9.avi", r + ".avi"},
        {"continuation bytes alone", "\x80\xBF", r + r},
        {"a character cut short at the end", "a\xE4\xB8", "a" + r},
        {"a character cut short by ASCII", "\xF0\x9F\x98(", r + "("},
        {"a character cut short by another", "\xE4\xC3\xA9", r + "\xC3\xA9"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", r + r + r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5", r + r + r + r + r},
        {"the example of the Unicode standard",
         "a\xF1\x80\x80\xE1\x80\xC2"
         "b\x80"
         "c\x80\xBF"
         "d",
         "a" + r + r + r + "b" + r + "c" + r + r + "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.name;
        // Text is UTF-8 exactly when replacing changes nothing, so the expected answer follows
        // from the same row.
        EXPECT_EQ(IsUtf8(c.text), c.valid == c.text) << c.name;
    }
}

// When replaced is true, bytes is the length of the whole stretch that one U+FFFD stands for: 3
// for F0 9F 98 before "(", but 1 for E0 80.
TEST(Utf8TextTest, FirstCharacterGivesItsBytesAndWhetherItIsReplaced) {
    const struct {
        std::string text;
        std::size_t bytes;
        bool replaced;
    } cases[] = {
        {"ab", 1, false},           {"\xC3\xA9z", 2, false}, {"\xF0\x9F\x98\x80", 4, false},
        {"\xF0\x9F\x98(", 3, true}, {"\xE9z", 1, true},      {"\xBF\xBF", 1, true},
        {"\xE0\x80", 1, true},      {"\xFF", 1, true},
    };
    for (const auto& c : cases) {
        const Utf8Character character = FirstCharacter(c.text);
        EXPECT_EQ(character.bytes, c.bytes) << c.text;
        EXPECT_EQ(character.replaced, c.replaced) << c.text;
    }
}

// Every string of up to four bytes at the edges of UTF-8's ranges.
TEST(Utf8TextTest, ReplacesAsTheJsonWriterDoes) {
    // Includes the bounds of the narrower second-byte ranges: A0 after E0, 9F after ED, 90 after
    // F0 and 8F after F4.
    const unsigned char edges[] = {'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                   0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    const std::size_t count = sizeof edges;
    // Holds count to the power of length inside the loop: 24, 576, 13824, then 331776.
    std::size_t strings = 1;
    for (std::size_t length = 1; length <= 4; ++length) {
        strings *= count;
        for (std::size_t n = 0; n < strings; ++n) {
            std::string text;
            // The digits of n in base 24, lowest first, pick the bytes: with length 2, n = 24
            // gives 'a' then 0x7F.
            for (std::size_t rest = n, i = 0; i < length; ++i, rest /= count)
                text += static_cast<char>(edges[rest % count]);
            // With ensure_ascii false the writer keeps valid characters as raw bytes; the replace
            // handler stops it throwing on the others.
            const std::string quoted =
                nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // Dropping the two quotes is enough, as no edge byte is one that JSON escapes.
            const std::string valid = quoted.substr(1, quoted.size() - 2);
            ASSERT_EQ(ValidUtf8(text), valid) << testing::PrintToString(text);
            ASSERT_EQ(IsUtf8(text), valid == text) << testing::PrintToString(text);
        }
    }
}

}  // namespace
