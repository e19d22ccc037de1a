// The platform layer's temporary files beside a destination: a name of
// their own from a pattern, and the permission bits of the file they replace.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "scratch.h"

namespace {

TEST(TemporaryFileTest, MakesANewNameFromThePatternKeepingItsSuffix) {
    const ScratchDirectory scratch;
    // The suffix length counts the characters after the six X: 4 for ".mp4", 0 where the pattern
    // ends in the X.
    const struct {
        const char* pattern;
        std::size_t suffixLength;
    } cases[] = {{".video.mp4.render-XXXXXX.mp4", 4}, {".video.render-XXXXXX", 0}};
    for (const auto& c : cases) {
        std::set<std::string> names;
        // Files of earlier rounds stay in the directory, so the same pattern must give another
        // name each time.
        for (int i = 0; i < 3; ++i) {
            std::string name = scratch / c.pattern;
            // The call writes the made name over its argument, so the pattern is copied first.
            const std::string pattern = name;
            const int fd = platform::CreateTemporaryFile(name, c.suffixLength);
            ASSERT_GE(fd, 0) << c.pattern;
            EXPECT_TRUE(platform::CloseFile(fd));
            // Where the six X begin: past the directory the first pattern has 28 characters, and
            // 28 - 4 - 6 = 18 is the length of ".video.mp4.render-".
            const std::size_t filled = pattern.size() - c.suffixLength - 6;
            EXPECT_EQ(name.size(), pattern.size());
            EXPECT_EQ(name.substr(0, filled), pattern.substr(0, filled));
            EXPECT_EQ(name.substr(filled + 6), pattern.substr(filled + 6));
            EXPECT_NE(name, pattern);
            EXPECT_EQ(ReadBytes(name), "");
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 3u) << c.pattern;
    }
}

TEST(TemporaryFileTest, RefusesAPatternWithoutSixXBeforeItsSuffix) {
    const ScratchDirectory scratch;
    // In the second name the six characters before the suffix are "-XXXXX", one X short.
    for (std::string name : {scratch / "video.mp4", scratch / "video-XXXXX.mp4"}) {
        EXPECT_EQ(platform::CreateTemporaryFile(name, 4), -1) << name;
    }
}

#ifndef _WIN32
TEST(TemporaryFileTest, TakesThePermissionBitsOfTheFileItReplaces) {
    const ScratchDirectory scratch;
    const std::string model = scratch.Write("model.mp4", "old");
    const std::string made = scratch.Write("made.mp4", "new");
    chmod(model.c_str(), 0600);
    platform::GiveModeOf(model, made);
    struct stat status {};
    ASSERT_EQ(stat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // No file to replace: a new file's bits, as the umask leaves them.
    const mode_t mask = umask(022);
    // The file still has 0600 from above, so 0644, which is 0666 without the bits of 022, shows
    // that its mode was set anew.
    platform::GiveModeOf(scratch / "missing.mp4", made);
    // Put back before the next assertion, which may leave the test: the umask belongs to the whole
    // process.
    umask(mask);
    ASSERT_EQ(stat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}
#endif

}  // namespace
