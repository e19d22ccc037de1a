// "Did you mean": which known name an unknown one is taken for.
#include <gtest/gtest.h>

#include "check/near_name.h"

namespace {

// Case is ignored even alongside an edit: "videoscen" lacks a letter of "VideoScene" and still
// finds it. Two swapped neighbours, as in "Widht", count as one edit.
TEST(NearNameTest, LetterCaseOrOneCharacter) {
    // With one-letter names, one replaced character is no match: "z" gives "", while "X" finds "x"
    // by case alone.
    const std::vector<std::string_view> names{"Slideshow", "MainTrack", "image", "VideoScene",
                                              "FileName",  "x",         "y",     "Width"};
    const struct {
        const char* name;
        const char* near;
    } cases[] = {
        {"mainTrack", "MainTrack"},
        {"IMAGE", "image"},
        {"Image", "image"},
        {"VidoeScene", "VideoScene"},
        {"VideoScen", "VideoScene"},
        {"VideoScenes", "VideoScene"},
        {"VideoScane", "VideoScene"},
        {"videoscen", "VideoScene"},
        {"Filename", "FileName"},
        {"File_Name", "FileName"},
        {"X", "x"},
        {"z", ""},
        {"Widht", "Width"},
        {"Wid", ""},
        {"VideoSc", ""},
        {"Photo", ""},
        {"", ""},
        {"ab", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(script_check::NearName(c.name, names), c.near) << c.name;
}

TEST(NearNameTest, LetterCaseComesFirstThenTableOrder) {
    // "abd" is one edit away and listed first, yet the case-only match wins.
    EXPECT_EQ(script_check::NearName("abc", {"abd", "ABC"}), "ABC");
    // Both are one edit away, so the order of the list decides.
    EXPECT_EQ(script_check::NearName("abc", {"abd", "abe"}), "abd");
}

}  // namespace
