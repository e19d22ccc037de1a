// The commands under an address-space limit (RLIMIT_AS, set in the child
// before it runs the program), at limits from too little to load the
// program to enough for the whole job, on a big script: each run ends by
// exiting with a status the command documents, with a message unless the
// job was done, never by a signal such as the abort of an uncaught
// exception.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using MemoryLimitTest = HostTest;

struct LimitedRun {
    bool exited = false;
    int status = -1;  // the exit status, or the signal that ended it
    std::string err;  // its standard error
};

// Runs argv[0] with argv under an address-space limit of limit bytes,
// standard output to /dev/null.
LimitedRun RunLimited(std::vector<std::string> words, rlim_t limit) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int err[2];
    if (pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        const rlimit limited{limit, limit};
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0 ||
            setrlimit(RLIMIT_AS, &limited) != 0)
            _exit(126);
        close(err[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    LimitedRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            run.err.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return run;
}

// 4,000 scenes, half of them photo scenes, and 1,000 track clips, a project
// file of about 1.5 MB; padded with a comment to the size from which the
// converter command starts again with large pages where the system gives
// them.
std::string BigScript() {
    std::string script = "<Slideshow><!--" + std::string(1 << 20, '-') + "--><MainTrack>";
    for (int i = 0; i < 2000; ++i)
        script +=
            "<VideoScene FileName=\"v" + std::to_string(i) +
            ".avi\"/><PhotoScene><SwfAction FileName=\"Themes\\default.swf\"/><image name=\"p" +
            std::to_string(i) + ".png\"/></PhotoScene>";
    script += "</MainTrack><EffectTrack>";
    for (int i = 0; i < 1000; ++i) script += "<c FileName=\"e" + std::to_string(i) + ".avi\"/>";
    return script + "</EffectTrack></Slideshow>";
}

// What a command documents: the exit status of the whole job done, and
// every status it may end with under a limit.
struct CommandCase {
    std::vector<std::string> command;
    int done;
    std::vector<int> statuses;
};

// The runs of one command under limits from kLeastMegabytes to
// kMostMegabytes, bisected: a limit between two whose runs ended alike
// (the same exit status, or the same signal) is taken to end alike too, and
// where two ended differently the limit between them is run, down to a
// step of 1 MB. So every limit where the outcome changes is run, on both
// sides, in some 20 runs rather than 93.
class LimitSweep {
public:
    static constexpr rlim_t kLeastMegabytes = 4;
    static constexpr rlim_t kMostMegabytes = 96;

    explicit LimitSweep(const CommandCase& c) : case_(c) {
        const LimitedRun least = Run(kLeastMegabytes);
        const LimitedRun most = Run(kMostMegabytes);
        Between(kLeastMegabytes, least, kMostMegabytes, most);
        EXPECT_TRUE(most.exited && most.status == c.done)
            << Name() << " under " << kMostMegabytes << " MB: the job is not done\n"
            << most.err;
    }

    int runs() const { return runs_; }
    int signalled() const { return signalled_; }

private:
    static int Outcome(const LimitedRun& run) { return run.exited ? run.status : -run.status; }

    void Between(rlim_t low, const LimitedRun& lowRun, rlim_t high, const LimitedRun& highRun) {
        if (high - low <= 1 || Outcome(lowRun) == Outcome(highRun)) return;
        const rlim_t middle = low + (high - low) / 2;
        const LimitedRun middleRun = Run(middle);
        Between(low, lowRun, middle, middleRun);
        Between(middle, middleRun, high, highRun);
    }

    std::string Name() const { return case_.command[0] + " " + case_.command[1]; }

    // Runs the command under megabytes and judges how it ended.
    LimitedRun Run(rlim_t megabytes) {
        ++runs_;
        const LimitedRun run = RunLimited(case_.command, megabytes << 20);
        const std::string what = Name() + " under " + std::to_string(megabytes) + " MB";
        if (!run.exited) {
            ++signalled_;
            ADD_FAILURE() << what << ": ended by signal " << run.status << "\n" << run.err;
            return run;
        }
        if (run.status == 127) return run;  // the loader could not map the program's libraries
        const std::vector<int>& statuses = case_.statuses;
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), run.status), statuses.end())
            << what << ": exit status " << run.status << "\n"
            << run.err;
        // The command's own message ("xmltoztpj: ...", "ztpj show: ...", or
        // a finding at the script it was given, "SCRIPT:LINE:COLUMN: ..."),
        // not the runtime's.
        if (run.status != case_.done) {
            const std::string program = case_.command[0].substr(case_.command[0].rfind('/') + 1);
            const std::string prefix = run.err.substr(0, run.err.find(':'));
            const std::vector<std::string>& words = case_.command;
            EXPECT_TRUE(prefix == program || prefix == program + " " + case_.command[1] ||
                        std::find(words.begin() + 1, words.end(), prefix) != words.end())
                << what << ": exit status " << run.status << "\n"
                << run.err;
        }
        return run;
    }

    const CommandCase& case_;
    int runs_ = 0;
    int signalled_ = 0;
};

TEST_F(MemoryLimitTest, NoCommandEndsByASignal) {
#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    const std::string script = scratch.Write("big.xml", BigScript());
    const std::string converted = scratch / "converted.ztpj";
    const std::string project = scratch / "project.ztpj";
    ASSERT_EQ(ConvertQuietly(script, project), 0);
    const std::string picture = scratch / "timeline.svg";
    // The media the script names do not exist: --check reports them as
    // errors (2), ztpj check as missing (1). A check that runs out of memory
    // says it could not finish (3 and 4), never a status of fewer problems.
    const CommandCase commands[] = {
        {{XMLTOZTPJ_COMMAND, "--quiet", script, converted}, 0, {0, 1}},
        {{XMLTOZTPJ_COMMAND, "--check", script}, 2, {2, 3}},
        {{ZTPJ_COMMAND, "show", project}, 0, {0, 1, 3}},
        {{ZTPJ_COMMAND, "check", project}, 1, {1, 3, 4}},
        {{ZTPJ_COMMAND, "draw", project, "-o", picture}, 0, {0, 1, 3}},
    };
    int runs = 0;
    int signalled = 0;
    for (const CommandCase& c : commands) {
        const LimitSweep sweep(c);
        runs += sweep.runs();
        signalled += sweep.signalled();
    }
    RecordProperty("runs", std::to_string(runs));
    RecordProperty("ended_by_signal", std::to_string(signalled));
    std::printf("%d runs under address-space limits of %d to %d MB, %d ended by a signal\n", runs,
                static_cast<int>(LimitSweep::kLeastMegabytes),
                static_cast<int>(LimitSweep::kMostMegabytes), signalled);
}

// A small script needs little memory for the whole job, its summary
// included: what the converter and its count of missing files take grows
// with the script, and the allocator's settings for big conversions hold
// nothing back that a small one would then lack.
TEST_F(MemoryLimitTest, ASmallScriptConvertsWithItsSummaryInLittleMemory) {
#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    const std::string script = scratch.Write(
        "small.xml",
        "<Slideshow><MainTrack><VideoScene FileName=\"v.avi\"/><PhotoScene><SwfAction "
        "FileName=\"Themes\\default.swf\"/><image name=\"p.png\"/></PhotoScene></MainTrack>"
        "</Slideshow>");
    const LimitedRun run =
        RunLimited({XMLTOZTPJ_COMMAND, script, scratch / "small.ztpj"}, rlim_t{24} << 20);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(run.err.find("out of memory"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": 2 scenes (1 video, 1 photo)"), std::string::npos) << run.err;
}

// The default conversion of a script whose track is parsed in pieces where
// the process has the processors for it: under every limit from the least
// whole megabytes that the conversion on one thread is done in, up, the
// job is done on every run, whatever threads the default would start.
TEST_F(MemoryLimitTest, AConversionDoneUnderALimitIsDoneUnderEveryHigherOne) {
#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    const std::string script = scratch.Write("track.xml", ScriptWithABigTrack(2 << 20));
    const std::string project = scratch / "track.ztpj";
    const auto done = [&](std::vector<std::string> options, rlim_t megabytes) {
        std::vector<std::string> command = {XMLTOZTPJ_COMMAND, "--quiet"};
        command.insert(command.end(), options.begin(), options.end());
        command.insert(command.end(), {script, project});
        const LimitedRun run = RunLimited(command, megabytes << 20);
        return run.exited && run.status == 0;
    };
    // Bisected: not done under least, done under need.
    rlim_t least = 4;
    rlim_t need = 256;
    ASSERT_TRUE(done({"--parse-threads", "1"}, need));
    while (need - least > 1) {
        const rlim_t middle = least + (need - least) / 2;
        (done({"--parse-threads", "1"}, middle) ? need : least) = middle;
    }
    for (rlim_t megabytes = need + 1; megabytes <= need + 96; megabytes += 5)
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(done({}, megabytes))
                << "not done under " << megabytes << " MB, where one thread needs " << need;
}

}  // namespace
