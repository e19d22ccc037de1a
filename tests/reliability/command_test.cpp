// The xmltoztpj command given a project path that names the script itself,
// however it is spelt: it refuses with a message, and the script is never
// overwritten. And what it says when a conversion fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "run_command.h"

namespace {

using CommandTest = HostTest;

constexpr int kConversionFailed = 1;
constexpr int kUsageError = 2;
constexpr int kCheckErrors = 2;

// Runs a command and kills it if it has not ended in the seconds given.
constexpr char kTimeout[] = "/usr/bin/timeout";

TEST_F(CommandTest, ProjectPathNamingTheScriptIsRefused) {
    const std::string content = "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>\n";
    const std::string script = scratch.Write("script.xml", content);
    std::filesystem::create_directory(scratch / "sub");
    std::filesystem::create_hard_link(script, scratch / "hard.xml");
    std::filesystem::create_symlink(script, scratch / "soft.xml");
    std::filesystem::create_symlink(scratch.path(), scratch / "sub/up");
    const std::vector<std::string> entries = EntryNames(scratch.path());
    const std::string spellings[] = {
        script,
        scratch / "./script.xml",
        scratch / "sub/../script.xml",
        scratch / "sub/up/script.xml",
        scratch / "hard.xml",
        scratch / "soft.xml",
    };
    for (const std::string& project : spellings) {
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, project});
        EXPECT_EQ(result.status, kUsageError) << project;
        EXPECT_EQ(result.err, "xmltoztpj: the project " + project +
                                  " would overwrite the script; choose another project path\n");
        EXPECT_EQ(ReadBytes(script), content) << project;
        EXPECT_EQ(EntryNames(scratch.path()), entries) << project;
    }
}

TEST_F(CommandTest, FailedConversionSaysWhy) {
    const std::string good = scratch.Write("good.xml", "<Slideshow/>");
    const struct {
        std::string script;
        std::string project;
        std::string message;
    } cases[] = {
        {scratch.Write("bad.xml", "<a><b></a>"), scratch / "p.ztpj",
         ": line 1, column 7: the script is not well-formed XML: Error reading end tag. An "
         "element is not closed, or its end tag does not match its name. Nothing is converted."},
        {scratch.Write("empty.xml", ""), scratch / "p.ztpj",
         ": the script is empty: nothing is converted"},
        {scratch.path(), scratch / "p.ztpj", ": not a regular file"},
        {good, scratch / "no/such/dir/p.ztpj", ""},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", c.script, c.project});
        EXPECT_EQ(result.status, kConversionFailed) << c.script;
        const std::string expected =
            c.message.empty() ? "xmltoztpj: cannot save \"" + c.project +
                                    "\": cannot create a file in \"" + scratch / "no/such/dir/" +
                                    "\": No such file or directory\n"
                              : "xmltoztpj: " + c.script + c.message + "\n";
        EXPECT_EQ(result.err, expected) << c.script;
    }
}

// A script path that names a FIFO, a link to /dev/zero or a directory: the
// conversion and the check say so at once, where reading would wait for a
// writer or never end. The command is given far more time than it needs.
TEST_F(CommandTest, ScriptThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = scratch / "fifo.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch / "zero.xml");
    std::filesystem::create_directory(scratch / "folder.xml");
    for (const std::string& script : {fifo, scratch / "zero.xml", scratch / "folder.xml"}) {
        const CommandResult converted = RunCommand(
            kTimeout, {"10", XMLTOZTPJ_COMMAND, "--quiet", script, scratch / "p.ztpj"});
        EXPECT_EQ(converted.status, kConversionFailed) << script;
        EXPECT_EQ(converted.err, "xmltoztpj: " + script + ": not a regular file\n");
        const CommandResult checked =
            RunCommand(kTimeout, {"10", XMLTOZTPJ_COMMAND, "--check", script});
        EXPECT_EQ(checked.status, kCheckErrors) << script;
        EXPECT_EQ(checked.out,
                  script + ":1:1: error: the script cannot be read: not a regular file\n");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "p.ztpj"));
}

}  // namespace
