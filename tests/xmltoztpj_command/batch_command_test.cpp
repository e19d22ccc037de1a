// xmltoztpj -o DIRECTORY -j N SCRIPT...: every script converted by a worker
// process into DIRECTORY/NAME.ztpj, each project the same bytes as the
// script's single conversion; a failing script among others; the missing
// files a project names; the progress bar on a terminal and not in a pipe; a
// run stopped by a signal or killed; a worker that crashes; the open-file
// limit; the program's file removed while it runs; each project flushed to
// the disk with its name before it is told written, the directory's flush
// shared, with a flush that fails and a worker that crashes once its
// project is in place; every line on standard error written whole; each
// script under a memory limit converted as it is alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.h"
#include "run_command.h"
#include "scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kScript[] = "/usr/bin/script";

// A script with one background and scenes of the video clip: each
// script's project differs from the others'.
std::string ScriptWith(int red, int scenes, const std::string& clip) {
    std::string text = "<Slideshow><BackgroundColor R=\"" + std::to_string(red) + "\"/><MainTrack>";
    for (int i = 0; i < scenes; ++i) text += "<VideoScene FileName=\"" + clip + "\"/>";
    return text + "</MainTrack></Slideshow>\n";
}

// Starts the command in a process group of its own, its standard error
// into the file errors, or onto the terminal side of a pseudo-terminal.
pid_t StartInGroup(const std::vector<std::string>& arguments, const std::string& errors,
                   const std::string& program = XMLTOZTPJ_COMMAND, int terminal = -1) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (terminal >= 0)
        posix_spawn_file_actions_adddup2(&actions, terminal, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

class BatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(out);
        fs::create_directory(single);
        scratch.Write("media/clip.mp4", "not really a video");
    }

    std::string ScriptWith(int red, int scenes) const { return ::ScriptWith(red, scenes, clip); }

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

    // Big scripts, each taking a worker a moment, and the project of the first.
    std::vector<std::string> WriteBigScripts(int count) {
        std::vector<std::string> scripts;
        for (int i = 0; i < count; ++i)
            scripts.push_back(
                scratch.Write("big/s" + std::to_string(i) + ".xml", ScriptWith(i, 150000)));
        const CommandResult one = RunCommand(XMLTOZTPJ_COMMAND, {scripts[0], single + "/s0.ztpj"});
        EXPECT_EQ(one.status, 0) << one.err;
        return scripts;
    }

    // Starts -o out -j workers over the scripts, in a process group of its
    // own, its standard error into the file errors.
    pid_t StartBatch(const std::vector<std::string>& scripts, int workers,
                     const std::string& errors,
                     const std::string& program = XMLTOZTPJ_COMMAND) const {
        std::vector<std::string> arguments = {"-o", out, "-j", std::to_string(workers)};
        arguments.insert(arguments.end(), scripts.begin(), scripts.end());
        return StartInGroup(arguments, errors, program);
    }

    // Waits until the first project is written, while others are being written.
    void AwaitFirstProject() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(out + "/s0.ztpj") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // What out holds: whole projects, each the bytes of its single conversion
    // where that is known, and no temporary file.
    std::vector<std::string> ExpectOnlyProjects(const std::string& what) const {
        const std::vector<std::string> left = EntryNames(out);
        for (const std::string& name : left) {
            EXPECT_EQ(fs::path(name).extension(), ".ztpj") << what << ": " << name;
            if (name == "s0.ztpj") {
                EXPECT_EQ(ReadBytes(out + "/s0.ztpj"), ReadBytes(single + "/s0.ztpj")) << what;
            }
        }
        return left;
    }

    ScratchDirectory scratch;
    const std::string out = scratch / "out";
    const std::string single = scratch / "single";
    // The clip as the script names it: absolute paths are Z: paths.
    const std::string clip = "Z:" + scratch / "media/clip.mp4";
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
    EXPECT_NE(result.err.find(scripts[1] + ":1:12: error: \"a\" is not closed"), std::string::npos)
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

// A project that names missing files: each script's count passed on, the
// summary naming how many projects do; -q keeps the "wrote" lines and the
// counts back, --strict makes them fail the run.
TEST_F(BatchCommandTest, TheMissingFilesOfEachProjectAreToldAndCounted) {
    const std::string whole = scratch.Write("scripts/whole.xml", ScriptWith(1, 1));
    const std::string lacking =
        scratch.Write("scripts/lacking.xml", ::ScriptWith(2, 2, "Z:" + scratch / "media/gone.mp4"));
    const std::string wroteLacking = "xmltoztpj: wrote " + out + "/lacking.ztpj: ";
    const std::string counted =
        "xmltoztpj: 1 file the project names is missing; run xmltoztpj "
        "--check " +
        lacking + "\n";
    const std::string summary = "xmltoztpj: converted 2 of 2 scripts into " + out +
                                "; 1 project names missing files (xmltoztpj --check tells which)";
    const struct {
        std::vector<std::string> options;
        int status;
        bool wroteLines;
        bool countLine;
    } cases[] = {
        {{}, 0, true, true},
        {{"-q"}, 0, false, false},
        {{"--strict"}, 1, true, true},
        {{"--strict", "-q"}, 1, false, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        for (const std::string& argument : BatchArguments({whole, lacking}))
            arguments.push_back(argument);
        arguments.push_back("--force");
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, arguments);
        const std::string what = c.options.empty() ? "no option" : c.options.front();
        EXPECT_EQ(result.status, c.status) << what << ": " << result.err;
        EXPECT_EQ(EntryNames(out), (std::vector<std::string>{"lacking.ztpj", "whole.ztpj"}));
        EXPECT_EQ(result.err.find(wroteLacking) != std::string::npos, c.wroteLines)
            << what << ": " << result.err;
        EXPECT_EQ(result.err.find(counted) != std::string::npos, c.countLine)
            << what << ": " << result.err;
        EXPECT_EQ(Lines(result.err).back(), summary) << what;
    }
}

// Quotes a word for sh.
std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// Quotes the command and its arguments for sh.
std::string CommandText(const std::vector<std::string>& arguments,
                        const std::string& program = XMLTOZTPJ_COMMAND) {
    std::string command = Quoted(program);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return command;
}

// On a terminal (the command run by script(1) in a pseudo-terminal) the bar
// counts the scripts up to all of them, and is blanked before the summary.
TEST_F(BatchCommandTest, AProgressBarOnATerminal) {
    if (!fs::exists(kScript)) GTEST_SKIP() << "no " << kScript;
    const CommandResult result =
        RunCommand(kScript, {"-qec", CommandText(BatchArguments(WriteScripts())), "/dev/null"});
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

// Blocks of key=value lines as maps, in order.
std::vector<std::map<std::string, std::string>> ProgressBlocks(const std::string& text) {
    std::vector<std::map<std::string, std::string>> blocks(1);
    for (const std::string& line : Lines(text)) {
        const std::size_t equals = line.find('=');
        blocks.back()[line.substr(0, equals)] = line.substr(equals + 1);
        if (line.rfind("progress=", 0) == 0) blocks.emplace_back();
    }
    blocks.pop_back();
    return blocks;
}

// --progress to standard output or a file: a block when the run starts and
// one as each script ends, counting up, the last one progress=end with the
// run's counts; standard error as without it.
TEST_F(BatchCommandTest, TheProgressForProgramsCountsEachScript) {
    const std::vector<std::string> scripts = WriteScripts("b");
    const std::string file = scratch / "progress.txt";
    for (const std::string& target : {std::string("-"), file}) {
        fs::remove_all(out);
        fs::create_directory(out);
        std::vector<std::string> arguments = BatchArguments(scripts);
        arguments.insert(arguments.begin(), {"--progress", target});
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(Lines(result.err).back(),
                  "xmltoztpj: converted 2 of 3 scripts into " + out + ": 1 not converted");
        const auto blocks = ProgressBlocks(target == "-" ? result.out : ReadBytes(file));
        ASSERT_EQ(blocks.size(), 5u) << target << ": " << result.out;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const auto& block = blocks[i];
            EXPECT_EQ(block.at("done"), std::to_string(std::min<std::size_t>(i, 3))) << target;
            EXPECT_EQ(block.at("total"), "3");
            EXPECT_EQ(std::stoul(block.at("converted")) + std::stoul(block.at("failed")),
                      std::stoul(block.at("done")));
            EXPECT_GE(std::stod(block.at("elapsed")), 0.0);
            EXPECT_EQ(block.at("progress"), i + 1 < blocks.size() ? "continue" : "end");
        }
        EXPECT_EQ(blocks.back().at("converted"), "2");
        EXPECT_EQ(blocks.back().at("failed"), "1");
        if (target != "-") {
            EXPECT_EQ(result.out, "");
        }
    }
    const CommandResult refused = RunCommand(
        XMLTOZTPJ_COMMAND, {"--progress", scratch / "missing/progress.txt", "-o", out, scripts[0]});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Lines(refused.err).front(),
              "xmltoztpj: the progress report " + scratch / "missing/progress.txt" +
                  " cannot be written: No such file or directory; give another --progress FILE");
}

// The terminal made narrower in the middle of a run: on SIGWINCH the bar is
// drawn again at once, the same count at the new width.
TEST_F(BatchCommandTest, TheBarIsRedrawnForANewWidth) {
    const std::vector<std::string> scripts = WriteBigScripts(3);
    const PseudoTerminal terminal(80);
    ASSERT_NE(terminal.stream(), nullptr);
    std::vector<std::string> arguments = {"-o", out, "-j", "1"};
    arguments.insert(arguments.end(), scripts.begin(), scripts.end());
    const pid_t command = StartInGroup(arguments, "", XMLTOZTPJ_COMMAND, terminal.terminal());
    ASSERT_GT(command, 0);
    const std::string wide = "\r[" + std::string(30, '.') + "] 0/3 scripts";
    std::string drawn;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (drawn.find(wide) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        drawn += terminal.Drawn();
    }
    ASSERT_NE(drawn.find(wide), std::string::npos) << drawn;
    terminal.Resize(30);
    kill(command, SIGWINCH);
    int status = 0;
    ASSERT_EQ(waitpid(command, &status, 0), command);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> after =
        Pieces(drawn.substr(drawn.find(wide) + wide.size()) + terminal.Drawn());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "[...............] 0/3 scripts") << drawn;
    for (const std::string& piece : after) {
        if (piece.find("xmltoztpj: ") != std::string::npos) break;  // the summary
        EXPECT_LT(piece.size(), 30u) << piece;
    }
}

// Ctrl-C (SIGINT to the whole process group, as a terminal sends it), kill
// (SIGTERM to the command alone) and a closed terminal (SIGHUP) in the middle
// of a run: the command ends by the signal once its workers have, the
// directory holds whole projects only, no temporary file, and the summary,
// the last line, counts exactly the projects there, those whose worker the
// signal reached after it had put its project in place among them.
TEST_F(BatchCommandTest, ASignalStopsTheWorkersAndTheSummaryCountsWhatIsThere) {
    const std::vector<std::string> scripts = WriteBigScripts(12);
    const struct {
        const char* what;
        int signal;
        bool toGroup;
    } cases[] = {{"Ctrl-C", SIGINT, true}, {"kill", SIGTERM, false}, {"hangup", SIGHUP, false}};
    for (const auto& c : cases) {
        fs::remove_all(out);
        fs::create_directory(out);
        const std::string errors = scratch / "errors.txt";
        const pid_t command = StartBatch(scripts, 2, errors);
        ASSERT_GT(command, 0);
        AwaitFirstProject();
        kill(c.toGroup ? -command : command, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(command, &status, 0), command);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << c.what << ": " << status;
        EXPECT_TRUE(GroupEnds(command)) << c.what << ": a worker is still running";
        const std::vector<std::string> left = ExpectOnlyProjects(c.what);
        EXPECT_LT(left.size(), scripts.size()) << c.what << ": the run was not stopped";
        const std::vector<std::string> said = Lines(ReadBytes(errors));
        ASSERT_GE(said.size(), 2u) << c.what;
        EXPECT_EQ(said.back(), "xmltoztpj: converted " + std::to_string(left.size()) +
                                   " of 12 scripts into " + out + ": " +
                                   std::to_string(12 - left.size()) + " not converted")
            << c.what;
        EXPECT_EQ(said[said.size() - 2].rfind(
                      "xmltoztpj: stopped by signal " + std::to_string(c.signal) + " (", 0),
                  0u)
            << c.what;
    }
}

// The projects in directory.
std::size_t ProjectsIn(const std::string& directory) {
    const std::vector<std::string> names = EntryNames(directory);
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [](const auto& name) {
        return fs::path(name).extension() == ".ztpj";
    }));
}

// kill -9 of the command: its workers end with it (removing their temporary
// files), so that no project appears after it has gone. (A moment is given
// to a rename that was under way when the signal came.)
TEST_F(BatchCommandTest, WorkersEndWhenTheCommandIsKilled) {
    const std::vector<std::string> scripts = WriteBigScripts(12);
    const pid_t command = StartBatch(scripts, 4, "/dev/null");
    ASSERT_GT(command, 0);
    AwaitFirstProject();
    kill(command, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(command, &status, 0), command);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::size_t whenKilled = ProjectsIn(out);
    EXPECT_TRUE(GroupEnds(command)) << "a worker outlived the command";
    EXPECT_EQ(ExpectOnlyProjects("SIGKILL").size(), whenKilled)
        << "a worker wrote a project after the command had gone";
    EXPECT_LT(whenKilled, scripts.size()) << "the run was not stopped";
}

// The children a running command has, from the system's list of them: its
// workers, or the one that flushes the directory.
std::vector<pid_t> ChildrenOf(pid_t command, bool flusher) {
    const std::string list =
        "/proc/" + std::to_string(command) + "/task/" + std::to_string(command) + "/children";
    std::ifstream children(list);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; children >> pid;)
        if ((ReadBytes("/proc/" + std::to_string(pid) + "/comm") == "xmltoztpj-flush\n") == flusher)
            pids.push_back(pid);
    return pids;
}

std::vector<pid_t> WorkersOf(pid_t command) { return ChildrenOf(command, false); }

// A worker that crashes costs the script it was converting: that one is
// reported, and the others are all converted.
TEST_F(BatchCommandTest, AWorkerThatCrashesCostsItsOwnScriptOnly) {
    if (!fs::exists("/proc/self/task")) GTEST_SKIP() << "no /proc";
    const std::vector<std::string> scripts = WriteBigScripts(8);
    const std::string errors = scratch / "errors.txt";
    // A sanitizer's own handler would end the worker with a status: the
    // signal is to end it as it ends a worker of any build.
    setenv("ASAN_OPTIONS", "handle_segv=0", 1);
    const pid_t command = StartBatch(scripts, 2, errors);
    unsetenv("ASAN_OPTIONS");
    ASSERT_GT(command, 0);
    AwaitFirstProject();
    const std::vector<pid_t> workers = WorkersOf(command);
    ASSERT_FALSE(workers.empty());
    kill(workers.front(), SIGSEGV);
    int status = 0;
    ASSERT_EQ(waitpid(command, &status, 0), command);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string said = ReadBytes(errors);
    const std::size_t crashed = said.find(": the conversion was ended by signal 11 (");
    const std::size_t written = ExpectOnlyProjects("a crash").size();
    if (crashed == std::string::npos) {
        // The worker had just finished its last script: nothing was lost.
        EXPECT_EQ(written, scripts.size()) << said;
        return;
    }
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_GE(written, scripts.size() - 1) << said;
    EXPECT_EQ(Lines(said).back(), "xmltoztpj: converted " + std::to_string(written) +
                                      " of 8 scripts into " + out +
                                      (written < 8 ? ": 1 not converted" : ""))
        << said;
}

// The process that flushes the directory killed in the middle of a run:
// the command flushes it itself from then on, and every script is
// converted and told.
TEST_F(BatchCommandTest, TheRunGoesOnWhenItsFlusherIsKilled) {
    if (!fs::exists("/proc/self/task")) GTEST_SKIP() << "no /proc";
    const std::vector<std::string> scripts = WriteBigScripts(8);
    const std::string errors = scratch / "errors.txt";
    const pid_t command = StartBatch(scripts, 2, errors);
    ASSERT_GT(command, 0);
    AwaitFirstProject();
    const std::vector<pid_t> flusher = ChildrenOf(command, true);
    ASSERT_EQ(flusher.size(), 1u);
    kill(flusher.front(), SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(command, &status, 0), command);
    const std::string said = ReadBytes(errors);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << said;
    EXPECT_EQ(ExpectOnlyProjects("the flusher killed").size(), scripts.size());
    const std::vector<std::string> lines = Lines(said);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.rfind("xmltoztpj: wrote ", 0) == 0; }),
              8)
        << said;
    EXPECT_EQ(lines.back(), "xmltoztpj: converted 8 of 8 scripts into " + out);
}

// More workers asked for than the open-file limit has room for: a limit
// that only the soft one holds is raised, a hard one runs fewer at once;
// either way every script is converted.
TEST_F(BatchCommandTest, EveryScriptIsConvertedWhateverTheOpenFileLimit) {
    std::vector<std::string> scripts;
    for (int i = 0; i < 150; ++i)
        scripts.push_back(
            scratch.Write("many/s" + std::to_string(i) + ".xml", ScriptWith(i % 200, 1)));
    const struct {
        const char* limit;
        bool fewerWorkers;
    } cases[] = {{"ulimit -Sn 64", false}, {"ulimit -n 64", true}};
    for (const auto& c : cases) {
        fs::remove_all(out);
        fs::create_directory(out);
        std::vector<std::string> arguments = {"-o", out, "-j", "100"};
        arguments.insert(arguments.end(), scripts.begin(), scripts.end());
        const CommandResult result = RunCommand(
            "/bin/sh", {"-c", std::string(c.limit) + " && exec " + CommandText(arguments)});
        EXPECT_EQ(result.status, 0) << c.limit << ": " << result.err;
        EXPECT_EQ(EntryNames(out).size(), scripts.size()) << c.limit;
        EXPECT_EQ(Lines(result.err).back(), "xmltoztpj: converted 150 of 150 scripts into " + out)
            << c.limit;
        EXPECT_EQ(result.err.find("Too many open files"), std::string::npos) << c.limit;
        EXPECT_EQ(
            result.err.find(" of the 100 workers asked for run at once: ") != std::string::npos,
            c.fewerWorkers)
            << c.limit << ": " << result.err.substr(0, 300);
    }
}

#if defined(__linux__) && !defined(XMLTOZTPJ_ADDRESS_SANITIZER)
// What the command wrote to its standard error, write by write: run by sh
// after setup (a ulimit), its standard error a pipe in packet mode, whose
// every read takes one write whole.
std::vector<std::string> WritesToStandardError(const std::string& setup,
                                               const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe2(ends, O_DIRECT | O_CLOEXEC) != 0) return {};
    const std::string command = setup + " && exec " + CommandText(arguments);
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                    const_cast<char*>(command.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::vector<std::string> writes;
    char packet[PIPE_BUF];
    for (ssize_t got; started && (got = read(ends[0], packet, sizeof packet)) != 0;)
        if (got > 0)
            writes.emplace_back(packet, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    close(ends[0]);
    if (started) waitpid(pid, nullptr, 0);
    return writes;
}

// Each line on the shared standard error goes out in one write, the
// out-of-memory line of a worker that writes it itself among them, so that
// no line of the command or of another worker cuts it.
TEST_F(BatchCommandTest, EveryLineOnStandardErrorIsWrittenWhole) {
    const std::vector<std::string> scripts = {
        scratch.Write("scripts/a.xml", ScriptWith(1, 1)),
        scratch.Write("scripts/big.xml", ScriptWith(2, 200000)),
        scratch.Write("scripts/c.xml", ScriptWith(3, 3))};
    std::vector<std::string> arguments = {"-o", out, "-j", "2"};
    arguments.insert(arguments.end(), scripts.begin(), scripts.end());
    const std::vector<std::string> writes = WritesToStandardError("ulimit -v 40000", arguments);
    std::string said;
    for (const std::string& write : writes) {
        EXPECT_EQ(Lines(write).size(), 1u) << write;
        EXPECT_EQ(write.back(), '\n') << write;
        said += write;
    }
    EXPECT_NE(said.find("xmltoztpj: out of memory: " + scripts[1] +
                        " was not converted, and no project was written; free some memory or "
                        "raise the memory limit, and try again\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(Lines(said).back(),
              "xmltoztpj: converted 2 of 3 scripts into " + out + ": 1 not converted");
}

// Under a memory limit, a script that runs out of memory costs its worker
// nothing for the next: each script converts as it does alone under the
// same limit, whatever ran before it in the run.
TEST_F(BatchCommandTest, UnderAMemoryLimitEachScriptConvertsAsItDoesAlone) {
    const std::string limit = "ulimit -v 40000";
    const std::string huge = scratch.Write("scripts/huge.xml", ScriptWith(1, 200000));
    const std::string big = scratch.Write("scripts/big.xml", ScriptWith(2, 40000));
    const std::string wrote = "xmltoztpj: wrote " + out + "/big.ztpj: 40000 scenes";
    const auto said = [&](const std::vector<std::string>& scripts) {
        fs::remove_all(out);
        fs::create_directory(out);
        std::vector<std::string> arguments = {"-o", out, "-j", "1", "--parse-threads", "1"};
        arguments.insert(arguments.end(), scripts.begin(), scripts.end());
        std::string text;
        for (const std::string& write : WritesToStandardError(limit, arguments)) text += write;
        return text;
    };
    const std::string alone = said({big});
    ASSERT_NE(alone.find(wrote), std::string::npos) << alone;
    const std::string afterHuge = said({huge, big});
    EXPECT_NE(afterHuge.find("xmltoztpj: out of memory: " + huge + " was not converted"),
              std::string::npos)
        << afterHuge;
    EXPECT_NE(afterHuge.find(wrote), std::string::npos) << afterHuge;
    EXPECT_EQ(Lines(afterHuge).back(),
              "xmltoztpj: converted 1 of 2 scripts into " + out + ": 1 not converted");
}
#endif

// The program's file removed in the middle of a run, as an upgrade replaces
// it: the scripts not yet started are converted all the same.
TEST_F(BatchCommandTest, TheRunGoesOnWhenTheProgramFileIsRemoved) {
    const std::string program = scratch / "program/xmltoztpj";
    fs::create_directories(scratch / "program");
    fs::copy_file(XMLTOZTPJ_COMMAND, program);
    const std::vector<std::string> scripts = WriteBigScripts(12);
    const std::string errors = scratch / "errors.txt";
    const pid_t command = StartBatch(scripts, 2, errors, program);
    ASSERT_GT(command, 0);
    AwaitFirstProject();
    fs::remove(program);
    int status = 0;
    ASSERT_EQ(waitpid(command, &status, 0), command);
    const std::string said = ReadBytes(errors);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << said;
    EXPECT_EQ(EntryNames(out).size(), scripts.size()) << said;
    EXPECT_EQ(Lines(said).back(), "xmltoztpj: converted 12 of 12 scripts into " + out);
}

#ifdef SAVE_FLUSHES
// What tests/support/save_flushes.cpp logged of a run: by each process,
// the names it gave (paths as given) and the directories it flushed
// (their real paths), in the order of the log.
struct SaveEvent {
    std::string process;
    std::string kind;  // "name", "flush-directory" or "flush-file"
    std::string path;
};

std::vector<SaveEvent> SaveEvents(const std::string& log) {
    std::vector<SaveEvent> events;
    for (const std::string& line : Lines(ReadBytes(log))) {
        std::istringstream words(line);
        SaveEvent event;
        words >> event.process >> event.kind;
        std::getline(words >> std::ws, event.path);
        events.push_back(event);
    }
    return events;
}

// Each project put in place in directory is on the disk with its name
// before the run ends: a flush of directory comes after the name, and it
// is not the worker's own. One flush covers all the names given before
// it, so there are no more flushes of directory than projects.
void ExpectNamesFlushedByTheCommand(const std::vector<SaveEvent>& events,
                                    const std::string& directory, const std::string& what) {
    const std::string real = fs::canonical(directory).string();
    std::set<std::string> naming, flushing;
    std::size_t names = 0, flushes = 0, unflushed = 0;
    for (const SaveEvent& event : events) {
        if (event.kind == "name" && fs::path(event.path).parent_path() == directory) {
            naming.insert(event.process);
            ++names;
            ++unflushed;
        } else if (event.kind == "flush-directory" && event.path == real) {
            flushing.insert(event.process);
            ++flushes;
            unflushed = 0;
        }
    }
    EXPECT_GT(names, 0u) << what;
    EXPECT_EQ(unflushed, 0u) << what << ": a project's name was never flushed";
    EXPECT_LE(flushes, names) << what;
    for (const std::string& process : naming)
        EXPECT_EQ(flushing.count(process), 0u) << what << ": a worker flushed the directory";
}

// Each project's file and its name reach the disk before the run tells it
// written, through a flush of the directory that the workers leave to the
// command, whatever a script does to its worker: the same projects, lines
// and status as without, where a project's flush fails (that one is not
// converted, as a single conversion's save fails) and where a worker
// crashes once its project is in place (the project is there, its name
// flushed, and it is told written, as the summary counts it, and then its
// conversion ended by the signal).
TEST_F(BatchCommandTest, EachProjectAndItsNameAreFlushedBeforeTheRunTellsIt) {
    const std::string marked = "Z:" + scratch / "media/marked.mp4";
    scratch.Write("media/marked.mp4", "not really a video");
    std::vector<std::string> scripts;
    for (const char* name : {"a", "b", "c", "d"}) {
        const int red = name[0] - 'a' + 1;
        scripts.push_back(scratch.Write(std::string("scripts/") + name + ".xml",
                                        ::ScriptWith(red, red, *name == 'b' ? marked : clip)));
        const CommandResult one =
            RunCommand(XMLTOZTPJ_COMMAND, {scripts.back(), single + "/" + name + ".ztpj"});
        ASSERT_EQ(one.status, 0) << one.err;
    }
    const std::string log = scratch / "flushes.log";
    const std::string b = out + "/b.ztpj";
    const struct {
        const char* what;
        std::string variable;  // what the preloaded library does to b's project
        int status;
        std::string bSays;  // the start of b's line
        bool bWritten;
    } cases[] = {
        {"every save", "SAVE_FLUSHES_LOG=" + log, 0, "xmltoztpj: wrote " + b + ": ", true},
        {"b's flush fails", "SAVE_FLUSHES_FAIL_FILE=marked.mp4", 1,
         "xmltoztpj: cannot save \"" + b + "\": ", false},
        {"b's worker crashes once b is in place", "SAVE_FLUSHES_CRASH_AFTER_NAMING=marked.mp4", 1,
         "xmltoztpj: wrote " + b + "; its conversion was then ended by signal 11 (", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(out);
        fs::create_directory(out);
        fs::remove(log);
        std::vector<std::string> arguments = {"-o", out, "-j", "2"};
        arguments.insert(arguments.end(), scripts.begin(), scripts.end());
        const CommandResult result =
            RunCommandWith({"LD_PRELOAD=" SAVE_FLUSHES, "SAVE_FLUSHES_LOG=" + log, c.variable},
                           XMLTOZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
        for (const char* name : {"a", "b", "c", "d"}) {
            const std::string project = out + "/" + name + ".ztpj";
            if (*name == 'b' && !c.bWritten) {
                EXPECT_FALSE(fs::exists(project)) << c.what;
                continue;
            }
            EXPECT_EQ(ReadBytes(project), ReadBytes(single + "/" + name + ".ztpj"))
                << c.what << ": " << name;
        }
        const std::vector<std::string> said = Lines(result.err);
        EXPECT_EQ(
            std::count_if(said.begin(), said.end(),
                          [&c](const std::string& line) { return line.rfind(c.bSays, 0) == 0; }),
            1)
            << c.what << ": " << result.err;
        // No other line tells of b: its line and the summary agree.
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const std::string& line) {
                                    return line.find(scripts[1]) != std::string::npos ||
                                           line.find(b) != std::string::npos;
                                }),
                  1)
            << c.what << ": " << result.err;
        const int converted = c.bWritten ? 4 : 3;
        EXPECT_EQ(said.back(), "xmltoztpj: converted " + std::to_string(converted) +
                                   " of 4 scripts into " + out +
                                   (converted < 4 ? ": 1 not converted" : ""))
            << c.what;
        ExpectNamesFlushedByTheCommand(SaveEvents(log), out, c.what);
    }
}

// While the directory's flush waits for the disk, the projects already in
// place are not told written: each is told once the flush that covers its
// name is done.
TEST_F(BatchCommandTest, NoProjectIsToldWrittenBeforeItsNameIsFlushed) {
    const std::vector<std::string> scripts = WriteScripts();
    const std::string hold = scratch / "flush-held";
    const std::string errors = scratch / "errors.txt";
    setenv("LD_PRELOAD", SAVE_FLUSHES, 1);
    setenv("SAVE_FLUSHES_HOLD", hold.c_str(), 1);
    const pid_t command = StartBatch(scripts, 3, errors);
    unsetenv("LD_PRELOAD");
    unsetenv("SAVE_FLUSHES_HOLD");
    ASSERT_GT(command, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ProjectsIn(out) < scripts.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ProjectsIn(out), scripts.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadBytes(errors).find("xmltoztpj: wrote "), std::string::npos) << ReadBytes(errors);
    WriteBytes(hold, "");
    int status = 0;
    ASSERT_EQ(waitpid(command, &status, 0), command);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> said = Lines(ReadBytes(errors));
    EXPECT_EQ(std::count_if(
                  said.begin(), said.end(),
                  [](const std::string& line) { return line.rfind("xmltoztpj: wrote ", 0) == 0; }),
              3)
        << ReadBytes(errors);
}
// A project path that is a link into another directory: the save replaces
// the file the link names, in that directory, which the command does not
// flush; the worker flushes that one itself, as a single conversion does.
TEST_F(BatchCommandTest, AProjectLinkedElsewhereHasItsOwnDirectoryFlushed) {
    const std::vector<std::string> scripts = WriteScripts();
    const std::string elsewhere = scratch / "elsewhere";
    fs::create_directory(elsewhere);
    WriteBytes(elsewhere + "/b.ztpj", ReadBytes(single + "/a.ztpj"));
    fs::create_symlink(elsewhere + "/b.ztpj", out + "/b.ztpj");
    const std::string log = scratch / "flushes.log";
    std::vector<std::string> arguments = BatchArguments(scripts);
    arguments.insert(arguments.begin(), "--force");
    const CommandResult result = RunCommandWith(
        {"LD_PRELOAD=" SAVE_FLUSHES, "SAVE_FLUSHES_LOG=" + log}, XMLTOZTPJ_COMMAND, arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(elsewhere + "/b.ztpj"), ReadBytes(single + "/b.ztpj"));
    const std::vector<SaveEvent> events = SaveEvents(log);
    const auto named = std::find_if(events.begin(), events.end(), [&](const SaveEvent& event) {
        return event.kind == "name" && event.path == elsewhere + "/b.ztpj";
    });
    ASSERT_NE(named, events.end()) << ReadBytes(log);
    EXPECT_NE(std::find_if(named, events.end(),
                           [&](const SaveEvent& event) {
                               return event.kind == "flush-directory" &&
                                      event.process == named->process &&
                                      event.path == fs::canonical(elsewhere).string();
                           }),
              events.end())
        << ReadBytes(log);
}
#endif

}  // namespace
