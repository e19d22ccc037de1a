// Text shown to people: control characters as \xHH wherever they stand,
// every other byte as it is, and the same from the writer that does not
// allocate and from the one that writes in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "printable/printable.h"

namespace {

// What WritePrintable writes for text.
std::string Written(const std::string& text) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (!file) return {};
    WritePrintable(file, text.c_str());
    std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
    std::fclose(file);
    return written;
}

// What the in-place writer writes for text into exactly the room it asks
// for, and whether it kept within that room.
std::string WrittenInPlace(const std::string& text) {
    constexpr char kGuard = '#';
    const std::size_t room = text.size() * kPrintableBytesPerByte;
    std::string out(room + 1, kGuard);
    const char* const end = WritePrintable(out.data(), text);
    EXPECT_LE(end, out.data() + room) << text;
    EXPECT_EQ(out.back(), kGuard) << text;
    return out.substr(0, static_cast<std::size_t>(end - out.data()));
}

TEST(PrintableTest, ControlCharactersAreShownAndTheRestIsKept) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"Z:\\media\\new\\title.avi", "Z:\\media\\new\\title.avi"},  // backslashes stay
        {"a\nb.xml:1:1: error: forged", "a\\x0Ab.xml:1:1: error: forged"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {"bell\a\rback\tab\x7F", "bell\\x07\\x0Dback\\x09ab\\x7F"},
        // C1 controls as UTF-8 writes them (CSI, NEL), and letters beside them
        {"a\xC2\x9B"
         "31m\xC2\x85z",
         "a\\xC2\\x9B31m\\xC2\\x85z"},
        {"caf\xC3\xA9 \xC2\xA0 \xC2\xBF \xC2", "caf\xC3\xA9 \xC2\xA0 \xC2\xBF \xC2"},
        {"\xFF\xFE not UTF-8", "\xFF\xFE not UTF-8"},
        // at each place around the 8 bytes looked at together
        {"abcdefg\n", "abcdefg\\x0A"},
        {"abcdefgh\n", "abcdefgh\\x0A"},
        {"abcdefg\xC2\x9Bhijklmnop", "abcdefg\\xC2\\x9Bhijklmnop"},
        {"abcdefghijklmno\x1b", "abcdefghijklmno\\x1B"},
        {"\xC2\x80\x01", "\\xC2\\x80\\x01"},  // every byte shown: the most room
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(c.text), c.shown) << c.text;
        EXPECT_EQ(Written(c.text), c.shown) << c.text;
        EXPECT_EQ(WrittenInPlace(c.text), c.shown) << c.text;
        EXPECT_EQ(QuotedPrintable(c.text), "\"" + c.shown + "\"") << c.text;
        EXPECT_EQ(Printable(c.shown), c.shown) << "shown twice: " << c.text;
    }
}

}  // namespace
