// The lookup of a project's files, folder by folder and remembering what it
// has looked up, tells each path as Absence does: there exactly when the
// path names a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media_files.h"
#include "scratch.h"

namespace {

TEST(FileLookupTest, TellsEachPathAsAbsenceDoes) {
    const ScratchDirectory scratch;
    scratch.Write("photos/there.jpg", "x");
    scratch.Write("plain", "x");
    const std::vector<std::string> cases = {
        scratch / "photos/there.jpg",
        scratch / "photos/gone.jpg",  // a missing file in a folder that is there
        scratch / "videos/gone.avi",  // in a folder that is not
        scratch / "videos/deeper/gone.avi",
        scratch / "photos",  // a folder
        scratch / "photos/",
        scratch / "plain",
        scratch / "plain/inside",  // below a file
        scratch / "photos/../plain",
        scratch / "videos/../plain",  // through a folder that is not there
        "/",
        "/no-such-folder-here/gone.png",  // in a folder of the root
        "",
        "relative-and-gone",
    };
    ztpj::FileLookup lookup;
    for (int round = 0; round < 2; ++round)  // the second round from what it remembers
        for (const std::string& path : cases)
            EXPECT_EQ(lookup.IsThere(path), ztpj::Absence(path).empty()) << path;
}

// More paths than it remembers, each asked about again after the others:
// what it forgets is looked up again, and the answers stay the same.
TEST(FileLookupTest, ManyPathsGiveTheSameAnswers) {
    const ScratchDirectory scratch;
    std::vector<std::string>
        paths;  // a file there, one missing beside it, one in a folder not there
    for (int i = 0; i < 1000; ++i) {
        const std::string name = std::to_string(i) + ".png";
        paths.push_back(scratch.Write("a/f" + name, "x"));
        paths.push_back(scratch / ("a/g" + name));
        paths.push_back(scratch / ("b/f" + name));
    }
    ztpj::FileLookup lookup;
    std::size_t there = 0;
    for (int round = 0; round < 2; ++round)
        for (const std::string& path : paths) {
            const bool answer = lookup.IsThere(path);
            EXPECT_EQ(answer, ztpj::Absence(path).empty()) << path;
            there += answer;
        }
    EXPECT_EQ(there, 2 * 1000u);
}

// What it remembers grows with the paths asked about: the few of a small
// project take a few slots, not the hundreds a big one's fill.
TEST(FileLookupTest, AFewPathsTakeAFewSlots) {
    const ScratchDirectory scratch;
    ztpj::FileLookup lookup;
    EXPECT_EQ(lookup.Slots(), 0u);
    for (const char* name : {"a/one.png", "a/two.png", "b/three.png"})
        lookup.IsThere(scratch.Write(name, "x"));
    EXPECT_LE(lookup.Slots(), 2 * 16u);
}

// However many paths and folders a project names, what it remembers stays
// at the few hundred of each: ztpj draw asks about every path of a project
// with hundreds of thousands.
TEST(FileLookupTest, ManyPathsTakeNoMoreSlotsThanItRemembers) {
    const ScratchDirectory scratch;
    scratch.Write("there/a.png", "x");
    ztpj::FileLookup lookup;
    const auto ask = [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const std::string folder = "f" + std::to_string(i / 4) + "/";
            EXPECT_FALSE(lookup.IsThere(scratch / (folder + std::to_string(i) + ".png")));
            EXPECT_TRUE(lookup.IsThere(scratch / "there/a.png"));
        }
    };
    ask(0, 4 * ztpj::FileLookup::kRemembered);
    const std::size_t full = lookup.Slots();
    EXPECT_LE(full, 2 * ztpj::FileLookup::kRemembered);
    ask(4 * ztpj::FileLookup::kRemembered, 40000);
    EXPECT_EQ(lookup.Slots(), full);
}

}  // namespace
