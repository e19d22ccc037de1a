// The benchmark's scripts: the same every time, and of the promised shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tinyxml.h>

#include "script_generator.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string instead of failing here.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class ScriptGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. When it
        // fails, the fatal assertion keeps the test body from running with an empty directory.
        char pattern[] = "/tmp/xmltoztpj-bench-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    fs::path directory;
};

// Counts direct children only; elements nested deeper are not seen.
int CountChildren(const TiXmlNode* node, const char* name) {
    int count = 0;
    for (const TiXmlElement* child = node->FirstChildElement(name); child;
         child = child->NextSiblingElement(name))
        ++count;
    return count;
}

TEST_F(ScriptGeneratorTest, TheSameSeedGivesTheSameScriptAndAnotherSeedAnother) {
    bench::WriteScript((directory / "a.xml").string(), 40);
    bench::WriteScript((directory / "b.xml").string(), 40);
    // Only the seed differs from the other two calls, so a difference in the bytes can come from
    // nothing else.
    bench::WriteScript((directory / "c.xml").string(), 40, bench::kDefaultSeed + 1);
    EXPECT_EQ(ReadBytes(directory / "a.xml"), ReadBytes(directory / "b.xml"));
    EXPECT_NE(ReadBytes(directory / "a.xml"), ReadBytes(directory / "c.xml"));
}

TEST_F(ScriptGeneratorTest, ScenesAlternateAndEveryTrackHasAClipForFourScenes) {
    const fs::path script = directory / "s.xml";
    // Ten is no multiple of four, so the clip count below also checks the rounding down: 10 / 4
    // gives 2.
    bench::WriteScript(script.string(), 10);
    TiXmlDocument document(script.string().c_str());
    ASSERT_TRUE(document.LoadFile());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* mainTrack = root->FirstChildElement("MainTrack");
    ASSERT_NE(mainTrack, nullptr);
    int index = 0;
    // The walk takes children of any name, so a stray element under MainTrack would break the
    // alternation or the final count.
    for (const TiXmlElement* scene = mainTrack->FirstChildElement(); scene;
         scene = scene->NextSiblingElement(), ++index) {
        if (index % 2 == 0) {
            EXPECT_STREQ(scene->Value(), "PhotoScene");
            EXPECT_EQ(CountChildren(scene, "SwfAction"), 2);
            EXPECT_EQ(CountChildren(scene, "image"), 5);
        } else {
            EXPECT_STREQ(scene->Value(), "VideoScene");
            EXPECT_NE(scene->Attribute("FileName"), nullptr);
        }
    }
    EXPECT_EQ(index, 10);
    for (const char* track : {"EffectTrack", "IllustrateTrack", "MusicTrack"}) {
        // Asserted first because CountChildren dereferences the node it is given.
        ASSERT_NE(root->FirstChildElement(track), nullptr) << track;
        EXPECT_EQ(CountChildren(root->FirstChildElement(track), "Clip"), 2) << track;
    }
}

TEST_F(ScriptGeneratorTest, TwentyTemplateSettingsFilesBelowTheHostDirectory) {
    bench::WriteTemplateSettings(directory.string());
    for (int k = 0; k < bench::kTemplateCount; ++k) {
        const std::string name = (k < 10 ? "t0" : "t") + std::to_string(k) + ".ini";
        // Whole contents are compared, so line ends and any further text count too. For k = 7 the
        // name is t07.ini and the number 1 + 3 = 4.
        EXPECT_EQ(ReadBytes(directory / "Themes" / name),
                  "[SWFINOF]\r\nnNumImages=" + std::to_string(1 + k % 4) + "\r\n")
            << name;
    }
}

}  // namespace
