// The host executable's path as Windows gives it, with the real
// GetModuleFileNameA: the test program is the host.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "driver/module_directory.h"
#include "platform/platform.h"

namespace {

// The process's executable as the kernel names it, asked another way than
// the platform layer asks.
std::string ProcessImagePath() {
    char path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameA(GetCurrentProcess(), 0, path, &length)) return {};
    return std::string(path, length);
}

TEST(WindowsHostPath, IsTheProcessExecutable) {
    const std::string expected = ProcessImagePath();
    ASSERT_FALSE(expected.empty());
    char path[MAX_PATH] = {};
    ASSERT_TRUE(platform::GetHostExecutablePath(path, sizeof path));
    EXPECT_EQ(path, expected);
}

TEST(WindowsHostPath, PathThatDoesNotFitIsRefused) {
    const std::string expected = ProcessImagePath();
    ASSERT_FALSE(expected.empty());
    char path[MAX_PATH] = "untouched";
    EXPECT_FALSE(platform::GetHostExecutablePath(path, expected.size()));
    EXPECT_STREQ(path, "untouched");
    EXPECT_TRUE(platform::GetHostExecutablePath(path, expected.size() + 1));
    EXPECT_EQ(path, expected);
}

TEST(WindowsHostPath, ModuleDirectoryIsTheExecutablesDirectoryWithItsBackslash) {
    const std::string image = ProcessImagePath();
    const std::string expected = image.substr(0, image.rfind('\\') + 1);
    ASSERT_FALSE(expected.empty());
    char directory[xmltoztpj::kModuleDirectoryCapacity] = {};
    ASSERT_TRUE(xmltoztpj::GetModuleDirectory(directory));
    EXPECT_EQ(directory, expected);
    EXPECT_EQ(directory[std::strlen(directory) - 1], '\\');
}

}  // namespace
