/*
 * Checks three rules that turn a path from a script into a full path in a caller's buffer: for
 * media, for templates and for video scenes. The fixture first fills the shared ModuleDirectory,
 * the prefix that the expected results build on. Tables of text and result then show where the
 * rules differ, namely in a leading backslash and a drive. The last test runs them at the exact
 * size of the buffer, where a refused result must leave it as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "converter_fixture.h"
#include "driver/module_directory.h"
#include "driver/paths.h"

namespace {

using xmltoztpj::ModuleDirectory;

using PathRule = bool (*)(const char*, char*, std::size_t);

struct PathCase {
    const char* text;
    const char* resolved;
};

class PathRulesTest : public ConverterTest {
protected:
    // A failed ASSERT here keeps the test body from running against another directory.
    void SetUp() override {
        ConverterTest::SetUp();
        ASSERT_TRUE(xmltoztpj::GetModuleDirectory(ModuleDirectory));
        ASSERT_STREQ(ModuleDirectory, "D:\\Apps\\Host\\");
    }

    void ExpectRule(PathRule rule, const std::vector<PathCase>& cases) {
        for (const PathCase& c : cases) {
            char dest[512] = {};
            EXPECT_TRUE(rule(c.text, dest, sizeof dest)) << c.text;
            EXPECT_STREQ(dest, c.resolved) << c.text;
        }
    }
};

// One leading backslash is dropped, so of the two before server one remains. A text with a colon,
// even clips:a.avi, is kept whole. Dots, slashes and spaces stay as they are.
TEST_F(PathRulesTest, MediaPaths) {
    ExpectRule(xmltoztpj::ResolveMediaPath,
               {
                   {"Music\\a.wav", "D:\\Apps\\Host\\Music\\a.wav"},
                   {"\\Music\\a.wav", "D:\\Apps\\Host\\Music\\a.wav"},
                   {"E:\\clips\\a.avi", "E:\\clips\\a.avi"},
                   {"clips:a.avi", "clips:a.avi"},
                   {"\\\\server\\share\\a.avi", "D:\\Apps\\Host\\\\server\\share\\a.avi"},
                   {"../a.jpg", "D:\\Apps\\Host\\../a.jpg"},
                   {"My Pictures\\.\\A b.JPG", "D:\\Apps\\Host\\My Pictures\\.\\A b.JPG"},
               });
}

// A drive does not make a template absolute: E:\t\a.swf still goes below the host directory.
TEST_F(PathRulesTest, TemplatePaths) {
    ExpectRule(xmltoztpj::ResolveTemplatePath,
               {
                   {"Themes\\a.swf", "D:\\Apps\\Host\\Themes\\a.swf"},
                   {"\\Themes\\a.swf", "D:\\Apps\\Host\\Themes\\a.swf"},
                   {"E:\\t\\a.swf", "D:\\Apps\\Host\\E:\\t\\a.swf"},
               });
}

TEST_F(PathRulesTest, VideoScenePaths) {
    ExpectRule(xmltoztpj::ResolveVideoScenePath, {
                                                     {"v\\a.avi", "D:\\Apps\\Host\\v\\a.avi"},
                                                     {"\\v\\a.avi", "D:\\Apps\\Host\\\\v\\a.avi"},
                                                     {"E:\\v\\a.avi", "E:\\v\\a.avi"},
                                                 });
}

TEST_F(PathRulesTest, ResultThatDoesNotFitIsNotWritten) {
    // "D:\Apps\Host\" has 13 characters: a 241-character text resolves to
    // 254 characters, which fit 255 with the terminator; 242 do not.
    const std::string fits(241, 'a');
    const std::string tooLong(242, 'a');
    for (PathRule rule : {xmltoztpj::ResolveMediaPath, xmltoztpj::ResolveTemplatePath,
                          xmltoztpj::ResolveVideoScenePath}) {
        char dest[255] = "untouched";
        EXPECT_TRUE(rule(fits.c_str(), dest, sizeof dest));
        EXPECT_EQ(std::string(dest), ModuleDirectory + fits);
        std::strcpy(dest, "untouched");
        EXPECT_FALSE(rule(tooLong.c_str(), dest, sizeof dest));
        EXPECT_STREQ(dest, "untouched");
    }
    const std::string absolute = "E:\\" + std::string(252, 'a');  // 255 characters
    char dest[255] = "untouched";
    EXPECT_FALSE(xmltoztpj::ResolveMediaPath(absolute.c_str(), dest, sizeof dest));
    // Without its E the text has 254 characters and still has the colon, so it is copied as it is.
    // With the 13-character prefix it would have 267 and fail.
    EXPECT_TRUE(xmltoztpj::ResolveMediaPath(absolute.substr(1).c_str(), dest, sizeof dest));
}

}  // namespace
