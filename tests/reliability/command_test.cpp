// The xmltoztpj command given a project path that names the script itself,
// however it is spelt: it refuses with a message, and the script is never
// overwritten.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "host_fixture.h"

namespace {

using CommandTest = HostTest;

constexpr int kUsageError = 2;

TEST_F(CommandTest, ProjectPathNamingTheScriptIsRefused) {
    const std::string content = "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>\n";
    const std::string script = WriteFile("script.xml", content);
    std::filesystem::create_directory(scratch + "sub");
    std::filesystem::create_hard_link(script, scratch + "hard.xml");
    std::filesystem::create_symlink(script, scratch + "soft.xml");
    std::filesystem::create_symlink(scratch, scratch + "sub/up");
    const std::set<std::string> files = Files();
    const std::string spellings[] = {
        script,
        scratch + "./script.xml",
        scratch + "sub/../script.xml",
        scratch + "sub/up/script.xml",
        scratch + "hard.xml",
        scratch + "soft.xml",
    };
    for (const std::string& project : spellings) {
        const std::string command = std::string("'") + XMLTOZTPJ_COMMAND + "' --quiet '" + script +
                                    "' '" + project + "' 2>'" + scratch + "sub/stderr'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << project;
        EXPECT_EQ(WEXITSTATUS(status), kUsageError) << project;
        EXPECT_EQ(ReadFile(scratch + "sub/stderr"),
                  "xmltoztpj: the project " + project +
                      " would overwrite the script; choose another project path\n");
        EXPECT_EQ(ReadFile(script), content) << project;
        EXPECT_EQ(Files(), files) << project;
    }
}

}  // namespace
