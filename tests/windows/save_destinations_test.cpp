// Saves on Windows: a file is replaced whole and nothing is left beside it;
// a directory and a device are refused, never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"
#include "ztdatamanager/project_file.h"

namespace {

// Runs one save of the same text against an existing file, a new name, a directory and the null
// device, and compares each outcome with what is then on disk. A successful save must read back
// byte for byte, and a refused one must give its cause. The directory is listed after all the
// saves, so a stray file from any of them would show.
constexpr char kOld[] = "the old contents\n";

TEST(WindowsSaveDestination, ReplacesFilesAndRefusesDirectoriesAndDevices) {
    ScratchDirectory scratch;
    const std::string text = "{\"format\": \"ztpj\"}\n";
    const std::string file = scratch.Write("p.ztpj", kOld);
    std::filesystem::create_directory(scratch / "folder.ztpj");
    const struct {
        std::string path;
        bool saved;
        std::string cause;
    } cases[] = {
        {file, true, ""},
        {scratch / "new.ztpj", true, ""},
        {scratch / "folder.ztpj", false, "is a directory, not a regular file"},
        {"NUL", false, "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        const ztdatamanager::SaveResult result = ztdatamanager::SaveFileContents(c.path, text);
        EXPECT_EQ(c.saved, result.ok()) << c.path << ": " << result.error;
        if (c.saved) {
            EXPECT_EQ(text, ReadBytes(c.path)) << c.path;
        } else {
            EXPECT_NE(std::string::npos, result.error.find(c.cause)) << result.error;
            // The error of a failed save must be the very text SaveProblem gives for that path.
            EXPECT_EQ(result.error, ztdatamanager::SaveProblem(c.path));
        }
    }
    // No fourth name may appear: neither a temporary file nor one called NUL.
    EXPECT_EQ((std::vector<std::string>{"folder.ztpj", "new.ztpj", "p.ztpj"}),
              EntryNames(scratch.path()));
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "folder.ztpj"));
}

}  // namespace
