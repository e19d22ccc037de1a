// Reading a value from a template settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "converter_fixture.h"
#include "platform/platform.h"
#include "settings/ini_reader.h"

namespace {

// One settings text and the outcome of a read from it. The value is compared even when found is
// false: a file that opens but yields no entry must leave an empty string, not the buffer's former
// content.
struct IniCase {
    const char* what;
    std::string content;
    bool found;
    std::string value;  // what the buffer holds afterwards
};

// Runs a table of cases with the section and key fixed, so a row needs only the file's text. The
// read goes through a real file, because line ends, byte-order marks and Ctrl-Z are part of what
// is tested.
class IniReaderTest : public ConverterTest {
protected:
    // Reads nNumImages in section SWFINOF of a file holding c's content.
    void ExpectRead(const IniCase& c) {
        const std::string path = WriteFile("t.ini", c.content);
        // The marker text tells a buffer that was cleared from one that was never written. For the
        // case "header case" the read returns false and the check against "" passes only if the
        // reader has emptied the buffer.
        char value[255] = "untouched";
        EXPECT_EQ(
            xmltoztpj::ReadIniValue(path.c_str(), "SWFINOF", "nNumImages", value, sizeof value),
            c.found)
            << c.what;
        EXPECT_EQ(std::string(value), c.value) << c.what;
    }
};

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The header must be a whole line, byte for byte: a blank on either side, another case or a
// byte-order mark before it makes the search miss it. A line counts only once a line feed ends it,
// so an entry at the end of the file without one is not found. Once the header has been seen,
// later headers do not stop the search, which is why the entry under [OTHER] is returned.
TEST_F(IniReaderTest, FindsTheFirstEntryWithTheKeyAfterTheSectionHeader) {
    // After the header, the first line that contains the key and has an equals sign wins, and the
    // value is all that follows the first equals sign, blanks included. The key may stand anywhere
    // in the line: nNumImagesMax=8 gives 8 and count=nNumImages gives nNumImages. A line with the
    // key but no equals sign is passed over.
    const IniCase cases[] = {
        {"CR LF", "[SWFINOF]\r\nnNumImages=4\r\n", true, "4"},
        {"LF", "[SWFINOF]\nnNumImages=4\n", true, "4"},
        {"no final line feed", "[SWFINOF]\r\nnNumImages=4", false, ""},
        {"blanks kept", "[SWFINOF]\nnNumImages = 4 \n", true, " 4 "},
        {"header case", "[swfinof]\nnNumImages=4\n", false, ""},
        {"blank before header", " [SWFINOF]\nnNumImages=4\n", false, ""},
        {"blank after header", "[SWFINOF] \nnNumImages=4\n", false, ""},
        {"byte-order mark", "\xEF\xBB\xBF[SWFINOF]\nnNumImages=4\n", false, ""},
        {"key above header", "nNumImages=4\n[SWFINOF]\n", false, ""},
        {"later section", "[SWFINOF]\n[OTHER]\nnNumImages=6\n", true, "6"},
        {"first match wins", "[SWFINOF]\nnNumImages=2\nnNumImages=9\n", true, "2"},
        {"lone CR", "[SWFINOF]\rnNumImages=4\r", false, ""},
        {"CR inside a line", "[SWFINOF]\nnNumImages=4\r5\n", true, "4\r5"},
        {"Ctrl-Z ends the file", "[SWFINOF]\n\x1AnNumImages=4\n", false, ""},
        {"Ctrl-Z after the entry", "[SWFINOF]\nnNumImages=4\n\x1Arest", true, "4"},
        {"empty file", "", false, ""},
        {"key case", "[SWFINOF]\nnnumimages=4\n", false, ""},
        {"substring of a longer key", "[SWFINOF]\nnNumImagesMax=8\n", true, "8"},
        {"key after the equals sign", "[SWFINOF]\ncount=nNumImages\n", true, "nNumImages"},
        {"several equals signs", "[SWFINOF]\nnNumImages=a=b\n", true, "a=b"},
        {"comment and blank lines", "; t\n\n[SWFINOF]\n; nNumImages\n\nnNumImages=3\n", true, "3"},
        {"key without equals", "[SWFINOF]\nnNumImages\nnNumImages=5\n", true, "5"},
        {"empty value", "[SWFINOF]\nnNumImages=\n", true, ""},
    };
    for (const IniCase& c : cases) ExpectRead(c);
}

// A settings file is read to its end, however long: only its lines are
// limited.
TEST_F(IniReaderTest, ALongFileIsReadToItsEnd) {
    const std::string header = "[SWFINOF]\r\n";
    const std::string entry = "nNumImages=3\n";
    const std::string comments = Repeated("; a comment line of the template's author\r\n", 1100);
    // One character more than a line may have, so the 2,000 lines built from it must each be
    // skipped without ending the search; the entry that follows them is still found.
    const std::string overlong(xmltoztpj::kMaxSettingsLine + 1, 'x');
    const IniCase cases[] = {
        {"1,100 comment lines before the section", comments + header + entry, true, "3"},
        {"2 MiB of blank lines after the header", header + Repeated("\n", 2 << 20) + entry, true,
         "3"},
        {"overlong lines, then the entry", header + Repeated(overlong + "\n", 2000) + entry, true,
         "3"},
        {"a long file without the entry", header + comments, false, ""},
    };
    for (const IniCase& c : cases) ExpectRead(c);
}

// The text ends where the file ended when it was opened: a file that grows
// while it is read (a log, another program's output) still ends.
TEST_F(IniReaderTest, AFileThatGrowsWhileReadEndsWhereItEndedWhenOpened) {
    // The two texts differ only where CR LF is read as a single LF. In the last case the CR was
    // the final byte at opening, so it stays a CR even though the file has an LF right after it by
    // the time it is read.
    const struct {
        const char* what;
        std::string before;  // the file when opened
        std::string read;    // what is read of it
    } cases[] = {
        {"lines", "[S]\nk=1\n", "[S]\nk=1\n"},
        {"a CR LF at the end", "k=1\r\n", "k=1\n"},
        {"a CR at the end, an LF written after", "k=1\r", "k=1\r"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("growing.ini", c.before);
        platform::TextFile file((ScratchAsConverterPath() + "growing.ini").c_str());
        ASSERT_TRUE(file.IsOpen()) << c.what;
        // This must come after the opening and before the first read. The appended text starts
        // with a line feed so that it lands directly behind the old last byte, which is what tests
        // the lone CR.
        std::ofstream(path, std::ios::binary | std::ios::app) << "\nk=2\n";
        std::string read;
        // The character is held in an int and narrowed only after the comparison, so that a byte
        // 0xFF is not mistaken for EOF.
        for (int ch; (ch = file.ReadChar()) != EOF;) read += static_cast<char>(ch);
        EXPECT_EQ(read, c.read) << c.what;
        // Reaching the old end counts as a normal end of the text and not as a read error,
        // although the file is longer by then.
        EXPECT_FALSE(file.Failed()) << c.what;
    }
}

TEST_F(IniReaderTest, EmptyKeyMatchesTheFirstEntryAfterTheHeader) {
    // An empty key is contained in every line, so only the other rules choose: a=0 stands above
    // the header, "no entry" has no equals sign, and x=1 is therefore the first match.
    const std::string path = WriteFile("t.ini", "a=0\n[S]\nno entry\nx=1\ny=2\n");
    char value[16];
    EXPECT_TRUE(xmltoztpj::ReadIniValue(path.c_str(), "S", "", value, sizeof value));
    EXPECT_STREQ(value, "1");
}

TEST_F(IniReaderTest, MissingFileLeavesTheBufferUntouched) {
    char value[255] = "untouched";
    // A file that cannot be opened also returns false, but unlike a file without the entry it
    // leaves the caller's buffer as it was. A caller can thus set a default beforehand that
    // survives a missing file.
    EXPECT_FALSE(xmltoztpj::ReadIniValue((scratch + "none.ini").c_str(), "SWFINOF", "nNumImages",
                                         value, sizeof value));
    EXPECT_STREQ(value, "untouched");
}

TEST_F(IniReaderTest, ConverterPathsOnDriveZ) {
    WriteFile("z.ini", "[SWFINOF]\nnNumImages=7\n");
    char value[16] = "";
    EXPECT_TRUE(xmltoztpj::ReadIniValue((ScratchAsConverterPath() + "z.ini").c_str(), "SWFINOF",
                                        "nNumImages", value, sizeof value));
    EXPECT_STREQ(value, "7");
    // The buffer holds 7 from the read above, so it is marked again to show that the failing read
    // writes nothing.
    std::strcpy(value, "untouched");
    EXPECT_FALSE(
        xmltoztpj::ReadIniValue("C:\\z.ini", "SWFINOF", "nNumImages", value, sizeof value));
    EXPECT_STREQ(value, "untouched");
}

TEST_F(IniReaderTest, LinesAndValuesBeyondTheLimits) {
    const std::string longest(xmltoztpj::kMaxSettingsLine - 3, '9');  // "k=" + value + "k": 1023
    // A line of 1023 characters is still read; with one more it is skipped as if absent, and the
    // search goes on to k=1. The overlong header is skipped in the same way, so the section starts
    // at the second [S].
    const IniCase cases[] = {
        {"line of 1023 characters", "[S]\nk=" + longest + "k\n", true, longest + "k"},
        {"line of 1024 characters passed over", "[S]\nk=" + longest + "kk\nk=1\n", true, "1"},
        {"overlong header passed over", "[S]" + std::string(1100, ' ') + "\n[S]\nk=2\n", true, "2"},
        {"overlong last line", "[S]\nk=" + std::string(2000, '1'), false, ""},
    };
    for (const IniCase& c : cases) {
        const std::string path = WriteFile("t.ini", c.content);
        // The longest value here has 1021 characters, which fits with its terminator. The limit on
        // lines alone therefore decides these cases, not the size of the buffer.
        char value[1024] = "untouched";
        EXPECT_EQ(xmltoztpj::ReadIniValue(path.c_str(), "S", "k", value, sizeof value), c.found)
            << c.what;
        EXPECT_EQ(std::string(value), c.value) << c.what;
    }
    // A value must fit the caller's buffer with its terminator.
    const std::string path = WriteFile("t.ini", "[S]\nk=" + std::string(254, '5') + "\n");
    // The 254 characters and the terminator need exactly 255 bytes, so this size is the smallest
    // that works.
    char fits[255] = "";
    EXPECT_TRUE(xmltoztpj::ReadIniValue(path.c_str(), "S", "k", fits, sizeof fits));
    char small[254] = "untouched";
    EXPECT_FALSE(xmltoztpj::ReadIniValue(path.c_str(), "S", "k", small, sizeof small));
    // A value that does not fit is not cut short: the read fails and the buffer is left empty.
    EXPECT_STREQ(small, "");
}

}  // namespace
