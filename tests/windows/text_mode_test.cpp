// Settings files read in the C runtime's text mode, under Windows: CR LF ends a line,
// a lone CR is an ordinary character, and a Ctrl-Z byte ends the file.
#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"
#include "settings/ini_reader.h"

namespace {

// Each case is a settings file's bytes with the result expected from looking up nNumImages in
// section SWFINOF. The test writes the bytes to disk, reads the entry back through ReadIniValue,
// and checks both the return value and the buffer.
struct TextModeCase {
    const char* what;
    std::string content;
    bool found;
    std::string value;
};

using WindowsTextMode = ConverterTest;

TEST_F(WindowsTextMode, ReadIniValueSeesTheTextModeLines) {
    const std::string ctrlZ(1, '\x1A');
    // Text mode turns only the pair CR LF into a line feed, so "4\r\r\n" is read as "4\r" and a
    // line feed, and the first CR stays in the value.
    const TextModeCase cases[] = {
        {"CR LF line ends", "[SWFINOF]\r\nnNumImages=4\r\n", true, "4"},
        {"LF line ends", "[SWFINOF]\nnNumImages=4\n", true, "4"},
        {"lone CR line ends make no line", "[SWFINOF]\rnNumImages=4\r", false, ""},
        {"a CR before CR LF stays in the value", "[SWFINOF]\r\nnNumImages=4\r\r\n", true, "4\r"},
        {"lone CR inside the header line", "[SWF\rINOF]\r\nnNumImages=4\r\n", false, ""},
        {"Ctrl-Z before the entry ends the file", "[SWFINOF]\r\n" + ctrlZ + "nNumImages=4\r\n",
         false, ""},
        {"Ctrl-Z inside the entry line ends the file before its line feed",
         "[SWFINOF]\r\nnNumImages=4" + ctrlZ + "\r\n", false, ""},
        {"Ctrl-Z after the entry", "[SWFINOF]\r\nnNumImages=4\r\n" + ctrlZ + "junk\r\n", true, "4"},
    };
    for (const TextModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteFile("template.ini", c.content);
        // The initial text shows that a failed lookup in these files empties the buffer, as the
        // cases with found false expect "".
        char value[255] = "untouched";
        EXPECT_EQ(
            xmltoztpj::ReadIniValue(path.c_str(), "SWFINOF", "nNumImages", value, sizeof value),
            c.found);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
