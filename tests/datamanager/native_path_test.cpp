// Where the files a project names are on the system that reads it.
#include "ztdatamanager/native_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An empty native stands for a path that has no place on this system.
struct PathCase {
    const char* path;
    std::optional<std::string> native;
};

TEST(NativePathTest, GivesTheSystemsPathOfEachPathAProjectNames) {
#ifdef _WIN32
    const PathCase cases[] = {
        {"C:\\media\\a.png", "C:\\media\\a.png"},
        {"Z:\\media\\a.png", "Z:\\media\\a.png"},
        {"media\\a.png", "media\\a.png"},
    };
#else
    // Drive Z, in either case and with either separator, is the root, so "Z:" alone gives "/",
    // while a path on drive C has no answer. Backslashes become slashes, and a path that is
    // already native stays as it is.
    const PathCase cases[] = {
        {"Z:\\media\\a b.png", "/media/a b.png"}, {"z:\\media\\a.png", "/media/a.png"},
        {"Z:/media/a.png", "/media/a.png"},       {"Z:", "/"},
        {"media\\a.png", "media/a.png"},          {"/media/a.png", "/media/a.png"},
        {"C:\\media\\a.png", std::nullopt},       {"c:/a.png", std::nullopt},
    };
#endif
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ztdatamanager::NativePath(c.path), c.native);
    }
}

}  // namespace
