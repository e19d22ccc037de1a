// xmltoztpj -o DIRECTORY -j N SCRIPT...: every script converted by a worker
// process into DIRECTORY/NAME.ztpj, each project the same bytes as the
// script's single conversion; a failing script among others; the progress
// bar on a terminal and not in a pipe; a run stopped by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"
#include "scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kScript[] = "/usr/bin/script";

// A script with one background and a scene per name: each script's
// project differs from the others'.
std::string ScriptWith(int red, int scenes) {
    std::string text = "<Slideshow><BackgroundColor R=\"" + std::to_string(red) + "\"/><MainTrack>";
    for (int i = 0; i < scenes; ++i)
        text += "<VideoScene FileName=\"clip" + std::to_string(i) + ".mp4\"/>";
    return text + "</MainTrack></Slideshow>\n";
}

class BatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(out);
        fs::create_directory(single);
    }

    // The scripts a, b and c, and the project each converts to on its own.
    std::vector<std::string> WriteScripts(const std::string& unreadable = "") {
        std::vector<std::string> scripts;
        int red = 1;
        for (const char* name : {"a", "b", "c"}) {
            const bool fails = name == unreadable;
            scripts.push_back(
                scratch.Write(std::string("scripts/") + name + ".xml",
                              fails ? "<Slideshow><a></Slideshow>" : ScriptWith(red, red)));
            ++red;
            if (fails) continue;
            const CommandResult one =
                RunCommand(XMLTOZTPJ_COMMAND, {scripts.back(), single + "/" + name + ".ztpj"});
            EXPECT_EQ(one.status, 0) << one.err;
        }
        return scripts;
    }

    std::vector<std::string> BatchArguments(const std::vector<std::string>& scripts) const {
        std::vector<std::string> arguments = {"-o", out, "-j", "4"};
        arguments.insert(arguments.end(), scripts.begin(), scripts.end());
        return arguments;
    }

    ScratchDirectory scratch;
    const std::string out = scratch / "out";
    const std::string single = scratch / "single";
};

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(BatchCommandTest, ConvertsEveryScriptAsASingleConversionWould) {
    const std::vector<std::string> scripts = WriteScripts();
    const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, BatchArguments(scripts));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(EntryNames(out), (std::vector<std::string>{"a.ztpj", "b.ztpj", "c.ztpj"}));
    for (const char* name : {"a", "b", "c"}) {
        const std::string project = std::string("/") + name + ".ztpj";
        EXPECT_EQ(ReadBytes(out + project), ReadBytes(single + project)) << name;
    }
    std::vector<std::string> said = Lines(result.err);
    ASSERT_EQ(said.size(), 4u) << result.err;
    EXPECT_EQ(said.back(), "xmltoztpj: converted 3 of 3 scripts into " + out);
    said.pop_back();
    EXPECT_EQ(Sorted(said),
              (std::vector<std::string>{"xmltoztpj: wrote " + out +
                                            "/a.ztpj: 1 scene (1 video, 0 photo), 0 template "
                                            "clips, 0 images, 0 track clips",
                                        "xmltoztpj: wrote " + out +
                                            "/b.ztpj: 2 scenes (2 video, 0 photo), 0 template "
                                            "clips, 0 images, 0 track clips",
                                        "xmltoztpj: wrote " + out +
                                            "/c.ztpj: 3 scenes (3 video, 0 photo), 0 template "
                                            "clips, 0 images, 0 track clips"}));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << "a progress bar in a pipe";
}

TEST_F(BatchCommandTest, AFailingScriptLeavesTheOthersWritten) {
    const std::vector<std::string> scripts = WriteScripts("b");
    const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, BatchArguments(scripts));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(EntryNames(out), (std::vector<std::string>{"a.ztpj", "c.ztpj"}));
    for (const char* project : {"/a.ztpj", "/c.ztpj"})
        EXPECT_EQ(ReadBytes(out + project), ReadBytes(single + project)) << project;
    const std::vector<std::string> said = Lines(result.err);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "xmltoztpj: converted 2 of 3 scripts into " + out + ": 1 not converted");
    EXPECT_NE(result.err.find("xmltoztpj: " + scripts[1] + ": line 1, column "), std::string::npos)
        << result.err;
}

// A file there that is not a project is left as it is, unless --force.
TEST_F(BatchCommandTest, EachWorkerChecksItsProjectAndTakesForce) {
    const std::vector<std::string> scripts = WriteScripts();
    const std::string picture = "\x89PNG\r\n\x1a\n";
    WriteBytes(out + "/b.ztpj", picture);
    const CommandResult kept = RunCommand(XMLTOZTPJ_COMMAND, BatchArguments(scripts));
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(ReadBytes(out + "/b.ztpj"), picture);
    EXPECT_NE(kept.err.find("xmltoztpj: \"" + out +
                            "/b.ztpj\" is not a project file: it is left "
                            "as it is; give --force to replace it\n"),
              std::string::npos)
        << kept.err;
    EXPECT_EQ(Lines(kept.err).back(),
              "xmltoztpj: converted 2 of 3 scripts into " + out + ": 1 not converted");

    std::vector<std::string> forced = BatchArguments(scripts);
    forced.insert(forced.begin(), "--force");
    const CommandResult replaced = RunCommand(XMLTOZTPJ_COMMAND, forced);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadBytes(out + "/b.ztpj"), ReadBytes(single + "/b.ztpj"));
}

// Quotes a word for sh.
std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// On a terminal (the command run by script(1) in a pseudo-terminal) the bar
// counts the scripts up to all of them, and is blanked before the summary.
TEST_F(BatchCommandTest, AProgressBarOnATerminal) {
    if (!fs::exists(kScript)) GTEST_SKIP() << "no " << kScript;
    std::string command = Quoted(XMLTOZTPJ_COMMAND);
    for (const std::string& argument : BatchArguments(WriteScripts()))
        command += " " + Quoted(argument);
    const CommandResult result = RunCommand(kScript, {"-qec", command, "/dev/null"});
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string full = "\r[" + std::string(30, '#') + "] 3/3 scripts";
    for (const std::string& drawn :
         std::vector<std::string>{"\r[" + std::string(30, '.') + "] 0/3 scripts", "] 1/3 scripts",
                                  "] 2/3 scripts", full})
        EXPECT_NE(result.out.find(drawn), std::string::npos) << drawn << " in " << result.out;
    const std::size_t summary = result.out.find("xmltoztpj: converted 3 of 3 scripts");
    ASSERT_NE(summary, std::string::npos) << result.out;
    const std::string blank = "\r" + std::string(full.size() - 1, ' ') + "\r";
    EXPECT_EQ(result.out.rfind(blank, summary), summary - blank.size()) << result.out;
}

// Starts the command in a process group of its own.
pid_t StartInGroup(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {XMLTOZTPJ_COMMAND};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Whether the process group is gone within a few seconds. A worker that
// was ending anyway may leave, for a moment, a helper process of its own
// (the leak checker's tracer in a sanitized build) that ends with it.
bool GroupEnds(pid_t group) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (kill(-group, 0) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Ctrl-C (SIGINT to the whole process group, as a terminal sends it) and
// kill (SIGTERM to the command alone) in the middle of a run: the command
// ends by the signal once its workers have, and the directory holds whole
// projects only, no temporary file.
TEST_F(BatchCommandTest, ASignalStopsTheWorkersAndLeavesNoTemporaryFiles) {
    std::vector<std::string> scripts;
    for (int i = 0; i < 12; ++i)
        scripts.push_back(
            scratch.Write("big/s" + std::to_string(i) + ".xml", ScriptWith(i, 150000)));
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {scripts[0], single + "/s0.ztpj"}).status, 0);
    const struct {
        const char* what;
        int signal;
        bool toGroup;
    } cases[] = {{"Ctrl-C", SIGINT, true}, {"kill", SIGTERM, false}};
    for (const auto& c : cases) {
        fs::remove_all(out);
        fs::create_directory(out);
        std::vector<std::string> arguments = {"-o", out, "-j", "2"};
        arguments.insert(arguments.end(), scripts.begin(), scripts.end());
        const pid_t command = StartInGroup(arguments);
        ASSERT_GT(command, 0);
        // Stopped once the first projects are written, while others are being written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(out + "/s0.ztpj") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(c.toGroup ? -command : command, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(command, &status, 0), command);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << c.what << ": " << status;
        EXPECT_TRUE(GroupEnds(command)) << c.what << ": a worker is still running";
        const std::vector<std::string> left = EntryNames(out);
        EXPECT_LT(left.size(), scripts.size()) << c.what << ": the run was not stopped";
        for (const std::string& name : left) {
            EXPECT_EQ(fs::path(name).extension(), ".ztpj") << c.what << ": " << name;
            if (name == "s0.ztpj") {
                EXPECT_EQ(ReadBytes(out + "/s0.ztpj"), ReadBytes(single + "/s0.ztpj")) << c.what;
            }
        }
    }
}

}  // namespace
