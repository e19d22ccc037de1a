// What the check finds at a script's paths: what the system says of each,
// though a path below a directory that is not there is not asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "check/file_lookup.h"

namespace {

namespace fs = std::filesystem;

TEST(FileLookupTest, EachPathHasTheTypeTheSystemGivesIt) {
    const fs::path root = fs::path(testing::TempDir()) / "file_lookup_test";
    fs::remove_all(root);
    fs::create_directories(root / "media");
    std::ofstream(root / "media" / "a.png") << "png";
    std::ofstream(root / "plain") << "text";
    const std::string base = root.string();
    const std::string paths[] = {
        base + "/media/a.png",       // a file
        base + "/media/b.png",       // none, in a directory that is there
        base + "/media",             // a directory
        base + "/media/",            // the same, with its separator
        base + "/nothing/a.png",     // below a directory that is not there
        base + "/nothing/deeper/a",  // further below it
        base + "/nothing/../plain",  // back out of it
        base + "/plain/a.png",       // below a file
        base + "/media/../media/a.png",
        "/",
    };
    script_check::FileLookup lookup;
    for (int round = 0; round < 2; ++round) {  // asked again, from what was found
        for (const std::string& path : paths) {
            std::error_code error;
            EXPECT_EQ(lookup.TypeOf(path), fs::status(path, error).type()) << path;
        }
    }
    EXPECT_TRUE(lookup.IsRegularFile(base + "/media/a.png"));
    EXPECT_FALSE(lookup.IsRegularFile(base + "/media"));
    fs::remove_all(root);
}

}  // namespace
