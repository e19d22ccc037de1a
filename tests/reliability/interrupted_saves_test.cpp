// The xmltoztpj command killed while it converts a big project, and at
// moments from when its save begins: the project that was there is intact
// (or, when the signal came too late, the new one is whole), and no other
// file is left in its directory. Saves with a file that has no name until
// it is complete, and with the named temporary file used where the system
// cannot name such a file later (here: /proc/self/fd hidden by a mount).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "run_command.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUnshare[] = "/usr/bin/unshare";
// Runs the rest of its arguments with /proc/self/fd hidden, in a mount
// namespace of its own: the program is exec'd in the same process.
constexpr char kWithoutDescriptorNames[] =
    "mount -t tmpfs tmpfs /proc/$$/fd || exit 99; exec \"$@\"";

std::string BigScript(int scenes) {
    std::string script = "<Slideshow><MainTrack>";
    for (int i = 0; i < scenes; ++i)
        script += "<VideoScene FileName=\"Z:\\media\\a rather long directory name\\clip" +
                  std::to_string(i) + ".avi\" StartTimeInFile=\"1.5\" EndTimeInFile=\"2.5\"/>";
    return script + "</MainTrack></Slideshow>";
}

// Starts program with its output sent to /dev/null, and the signals sent
// to it at their defaults (a test run in the background of a shell has
// SIGINT ignored, which the command would keep).
pid_t Start(const std::vector<std::string>& command) {
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

struct Ending {
    bool killed = false;  // ended by the signal
    int exitStatus = -1;  // otherwise
};

// True once the command's save has begun: its new file is open without a
// name (a descriptor on "<directory>/#<inode> (deleted)") or has a name
// beside the project.
bool SaveBegun(pid_t command, const std::string& directory) {
    if (EntryNames(directory).size() > 1) return true;
    std::error_code ignored;
    const std::string unnamed = directory + "/#";
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(command) + "/fd", ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.rfind(unnamed, 0) == 0) return true;
    }
    return false;
}

// A moment to send the signal at: after a delay from the start, or from
// when the save begins.
struct Moment {
    bool fromTheSave;
    Clock::duration delay;
};

Ending RunAndSignal(const std::vector<std::string>& command, const std::string& directory,
                    Moment moment, int signal) {
    const pid_t child = Start(command);
    int status = 0;
    bool ended = false;
    while (moment.fromTheSave && !(ended = waitpid(child, &status, WNOHANG) == child) &&
           !SaveBegun(child, directory))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!ended) {
        std::this_thread::sleep_for(moment.delay);
        kill(child, signal);
        waitpid(child, &status, 0);
    }
    Ending ending;
    ending.killed = WIFSIGNALED(status) && WTERMSIG(status) == signal;
    ending.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

class InterruptedSaveTest : public HostTest {
protected:
    void SetUp() override {
        script_ = scratch.Write("script.xml", BigScript(20000));
        std::filesystem::create_directory(directory_);
        // The project that is there before: a small one, of the same kind.
        const std::string small = scratch.Write("small.xml", BigScript(1));
        ASSERT_EQ(0, RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", small, project_}).status);
        old_ = ReadBytes(project_);
    }

    std::vector<std::string> Command(bool hideDescriptorNames) const {
        const std::vector<std::string> convert = {XMLTOZTPJ_COMMAND, "--quiet", script_, project_};
        if (!hideDescriptorNames) return convert;
        std::vector<std::string> command = {kUnshare, "-m", "sh", "-c", kWithoutDescriptorNames,
                                            "sh"};
        command.insert(command.end(), convert.begin(), convert.end());
        return command;
    }

    std::string script_;
    const std::string directory_ = scratch / "projects";
    const std::string project_ = directory_ + "/project.ztpj";
    std::string old_;
};

TEST_F(InterruptedSaveTest, TheOldProjectSurvivesAndNothingIsLeftBehind) {
    const auto started = Clock::now();
    ASSERT_EQ(0, RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script_, project_}).status);
    const Clock::duration wholeRun = Clock::now() - started;
    const std::string written = ReadBytes(project_);
    ASSERT_GT(written.size(), 3u << 20);

    const bool canHide =
        RunCommand(kUnshare, {"-m", "sh", "-c", kWithoutDescriptorNames, "sh", "/bin/true"})
            .status == 0;
    if (!canHide)
        std::cout << "[  SKIPPED ] the named temporary file: cannot hide /proc/self/fd here\n";
    const struct {
        const char* what;
        bool hideDescriptorNames;
        int signal;
    } cases[] = {
        {"unnamed file, SIGKILL", false, SIGKILL}, {"unnamed file, SIGTERM", false, SIGTERM},
        {"unnamed file, SIGINT", false, SIGINT},   {"named file, SIGTERM", true, SIGTERM},
        {"named file, SIGINT", true, SIGINT},      {"named file, SIGHUP", true, SIGHUP},
    };
    // Moments in the conversion, and in the save from when it begins, as
    // each run shows it: the machine's load does not move them.
    using std::chrono::milliseconds;
    const Moment moments[] = {
        {false, wholeRun / 10},  {true, Clock::duration::zero()}, {true, milliseconds(1)},
        {true, milliseconds(3)}, {true, milliseconds(10)},        {true, milliseconds(30)},
    };
    for (const auto& c : cases) {
        if (c.hideDescriptorNames && !canHide) continue;
        int killedBeforeTheSave = 0;
        for (const Moment& moment : moments) {
            WriteBytes(project_, old_);
            const Ending ending =
                RunAndSignal(Command(c.hideDescriptorNames), directory_, moment, c.signal);
            const std::string what =
                std::string(c.what) + (moment.fromTheSave ? " in the save, after " : " after ") +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::microseconds>(moment.delay).count()) +
                " microseconds";
            ASSERT_EQ(std::vector<std::string>{"project.ztpj"}, EntryNames(directory_)) << what;
            const std::string left = ReadBytes(project_);
            // Killed after the save (while reading the project back) or not at all.
            if (left == written) {
                ASSERT_TRUE(ending.killed || ending.exitStatus == 0) << what;
                continue;
            }
            ASSERT_TRUE(ending.killed) << what;
            ASSERT_EQ(old_, left) << what;
            ++killedBeforeTheSave;
        }
        EXPECT_GT(killedBeforeTheSave, 0) << c.what << ": no run was caught before its save ended";
    }
}

// True once the command holds a file in directory open: the file it keeps
// the project or the script in on their way from standard input or to
// standard output.
bool HoldsAFileIn(pid_t command, const std::string& directory) {
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(command) + "/fd", ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.rfind(directory + "/", 0) == 0) return true;
    }
    return false;
}

// PROJECT - and SCRIPT -, killed with SIGKILL at moments from when the
// command holds its file in the temporary directory: that file has no name,
// and nothing is left there.
TEST_F(InterruptedSaveTest, StandardInputAndOutputLeaveNoFileWhenKilled) {
    const std::string temporary = scratch / "tmp";
    std::filesystem::create_directory(temporary);
    const std::string setTemporary = "TMPDIR=" + temporary;
    const std::vector<std::vector<std::string>> commands = {
        {"/usr/bin/env", setTemporary, XMLTOZTPJ_COMMAND, script_, "-"},
        {"/usr/bin/env", setTemporary, "/bin/sh", "-c", "exec \"$0\" - \"$2\" < \"$1\"",
         XMLTOZTPJ_COMMAND, script_, project_},
        {"/usr/bin/env", setTemporary, "/bin/sh", "-c", "exec \"$0\" - - < \"$1\"",
         XMLTOZTPJ_COMMAND, script_},
    };
    using std::chrono::milliseconds;
    for (const std::vector<std::string>& command : commands) {
        int killed = 0;
        for (const Clock::duration delay :
             {Clock::duration::zero(), Clock::duration(milliseconds(3)),
              Clock::duration(milliseconds(30)), Clock::duration(milliseconds(100))}) {
            const pid_t child = Start(command);
            int status = 0;
            bool ended = false;
            while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
                   !HoldsAFileIn(child, temporary))
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (!ended) {
                std::this_thread::sleep_for(delay);
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
            killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            EXPECT_EQ(std::vector<std::string>{}, EntryNames(temporary))
                << command.back() << " killed after " << delay.count() << " ns";
        }
        EXPECT_GT(killed, 0) << command.back() << ": no run was caught before it ended";
    }
}

}  // namespace
