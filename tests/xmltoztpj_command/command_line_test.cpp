// The xmltoztpj command's command line: what a wrong one is told and its
// exit status in every mode, the help's exit statuses, the trace only on
// request, and several scripts checked in one run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// The status a refused command line exits with. HelpListsTheFormsAndTheExitStatuses checks that
// the help documents the same number, and "ztpj" is held to it too, so changing it here means
// changing both commands and the help text.
constexpr int kUsageError = 64;
// Compared with the last line of standard error, so it carries no newline.
constexpr char kTryHelp[] = "Try 'xmltoztpj --help' for more information.";

// Without a newline, find gives npos and substr returns the whole text, so a one-line message and
// an empty one both work.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// GoogleTest builds a new fixture for each test, so files written by one test are not there for
// the next. The two scripts exist before a test body starts, while project and out are only paths:
// a test that needs the output directory creates it itself.
class CommandLineTest : public ::testing::Test {
protected:
    // Must stay the first member: members are initialized in the order declared, and the ones
    // below write files or build paths through it.
    ScratchDirectory scratch;
    // The colour attribute gives the trace something to show: TheTraceOnlyWithTrace expects its
    // value 1 in the "+R" lines.
    const std::string script =
        scratch.Write("s.xml", "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>");
    // Shares the file name s.xml with script but lies in another directory, so that converting
    // both into out makes them collide at out/s.ztpj.
    const std::string other = scratch.Write("sub/s.xml", "<Slideshow/>");
    const std::string project = scratch / "p.ztpj";
    const std::string out = scratch / "out";
};

// Nothing runs: no project appears and standard output stays empty.
TEST_F(CommandLineTest, WrongCommandLinesAreToldAndDoNothing) {
    // Created before the entries are recorded and before any command runs. The cases that pass -o
    // out then fail for the reason they name, not because the directory is missing.
    fs::create_directory(out);
    const struct {
        std::vector<std::string> arguments;
        // 64 where the arguments themselves are wrong; 1 in the last two cases, where the
        // arguments fit together but -o names a directory that does not exist or a plain file.
        int status;
        // Written without the leading "xmltoztpj: ", which the comparison below adds. Only the
        // first line is compared, as usage errors go on with further lines.
        std::string firstLine;
    } cases[] = {
        {{}, kUsageError, "SCRIPT is required"},
        {{"--bogus", script, project}, kUsageError, "unknown option '--bogus'"},
        {{script, "-x", project}, kUsageError, "unknown option '-x'"},
        {{script},
         kUsageError,
         "PROJECT is required: give SCRIPT PROJECT, or -o DIRECTORY SCRIPT..."},
        {{script, other, project},
         kUsageError,
         "several scripts are converted into a directory: give -o DIRECTORY SCRIPT..."},
        {{"-j", "2", script, project},
         kUsageError,
         "-j goes with -o DIRECTORY: one conversion has no workers"},
        {{"--trace", "-q", script, project},
         kUsageError,
         "--trace and --quiet contradict each other"},
        {{"--trace", script, "-"},
         kUsageError,
         "--trace cannot go with PROJECT -: standard output holds the project"},
        {{"--check"}, kUsageError, "SCRIPT is required"},
        {{"--progress", "-", script, project}, kUsageError, "--progress goes with -o DIRECTORY"},
        {{"--check", "--progress", "-", script}, kUsageError, "--progress goes with -o DIRECTORY"},
        {{"--check", "-o", out, script},
         kUsageError,
         "--check converts nothing: -o, -j and --trace are for conversions"},
        {{"--check", "--trace", script},
         kUsageError,
         "--check converts nothing: -o, -j and --trace are for conversions"},
        {{"-o", out}, kUsageError, "SCRIPT is required"},
        {{"-o"}, kUsageError, "--output-directory needs a DIRECTORY"},
        {{"-o", out, "-j"}, kUsageError, "--jobs needs N"},
        {{"-o", out, "--trace", script},
         kUsageError,
         "--trace goes with one conversion: the workers' traces would mix"},
        {{"-o", out, "-j", "0", script}, kUsageError, "--jobs: Value 0 not in range 1 to 1024"},
        {{"-o", out, script, other},
         kUsageError,
         "\"" + script + "\" and \"" + other + "\" would both be converted to \"" + out +
             "/s.ztpj\"; rename one, or convert them into different directories"},
        {{"-o", scratch / "none", script},
         1,
         "the output directory \"" + scratch / "none" + "\" does not exist; create it first"},
        {{"-o", script, other},
         1,
         "\"" + script + "\" is not a directory: -o names the directory the projects go into"},
    };
    // One snapshot serves the whole loop: as no case may leave anything behind, the entries must
    // still equal it after the last one. The content of out is checked separately.
    const std::vector<std::string> before = EntryNames(scratch.path());
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += " " + argument;
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, c.arguments);
        EXPECT_EQ(result.status, c.status) << shown;
        EXPECT_EQ(FirstLine(result.err), "xmltoztpj: " + c.firstLine) << shown;
        // The two cases with status 1 are not required to end with the hint, since the help would
        // not mend a bad output directory.
        if (c.status == kUsageError) {
            EXPECT_EQ(Lines(result.err).back(), kTryHelp) << shown;
        }
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_EQ(EntryNames(scratch.path()), before) << shown;
        EXPECT_TRUE(fs::is_empty(out)) << shown;
    }
}

// The usage lines, one per form (the man page's synopsis is made from them),
// and the exit statuses.
TEST_F(CommandLineTest, HelpListsTheFormsAndTheExitStatuses) {
    const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {"--help"});
    EXPECT_EQ(result.status, 0);
    // Searching with a newline on both sides matches whole lines only, so an extra option at the
    // end of a usage line fails the test. It also means that something must be printed before
    // "Usage:", as a first line has no newline in front of it.
    for (const char* line :
         {"Usage: xmltoztpj [--trace] [--force] SCRIPT PROJECT",
          "  or:  xmltoztpj -o DIRECTORY [-j N] [-q] [--strict] [--progress FILE] [--force] "
          "SCRIPT...",
          "  or:  xmltoztpj --check SCRIPT...",
          "Exit status:", "  0   written; with --check: nothing to report",
          "  2   with --check: errors", "  64  the command line is wrong: nothing was done"})
        EXPECT_NE(result.out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
    // CLI11 adds "Excludes:" to the help of an option declared to exclude another.
    EXPECT_EQ(result.out.find("Excludes"), std::string::npos) << result.out;
    // CLI11's type names and validators stay out of the options' forms.
    for (const char* noise : {":UINT", "in [", "TEXT:", ":{"})
        EXPECT_EQ(result.out.find(noise), std::string::npos) << noise << "\n" << result.out;
}

// Both commands tell an unknown option in the same words, then their usage
// and where to read more.
TEST_F(CommandLineTest, UnknownOptionsAreToldAsZtpjTellsThem) {
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        std::string told;   // the first line
        std::string usage;  // the line after it
    } cases[] = {
        {XMLTOZTPJ_COMMAND,
         {"--bogus", "s.xml", "p.ztpj"},
         "xmltoztpj: unknown option '--bogus'",
         "Usage: xmltoztpj [--trace] [--force] SCRIPT PROJECT"},
        {ZTPJ_COMMAND,
         {"--bogus"},
         "ztpj: unknown option '--bogus'",
         "Usage: ztpj COMMAND ARGUMENTS"},
        {ZTPJ_COMMAND,
         {"show", "--bogus", "p.ztpj"},
         "ztpj show: unknown option '--bogus'",
         "Usage: ztpj show PROJECT... [--format FORMAT]"},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(c.program, c.arguments);
        EXPECT_EQ(result.status, kUsageError) << c.told;
        const std::vector<std::string> lines = Lines(result.err);
        // An assertion, not an expectation: the lines are indexed next, and a shorter output would
        // be read past its end. Three is the least that keeps the message, the usage and the
        // closing hint apart.
        ASSERT_GE(lines.size(), 3u) << result.err;
        EXPECT_EQ(lines[0], c.told);
        EXPECT_EQ(lines[1], c.usage);
        // The text before the first colon names the program together with its subcommand: "ztpj
        // show: unknown option '--bogus'" gives "ztpj show", so the hint must point to 'ztpj show
        // --help' and not to the general help.
        const std::string program = c.told.substr(0, c.told.find(':'));
        EXPECT_EQ(lines.back(), "Try '" + program + " --help' for more information.");
    }
}

// The trace is off unless asked for; the project is the same either way.
TEST_F(CommandLineTest, TheTraceOnlyWithTrace) {
    const struct {
        std::vector<std::string> options;
        std::string trace;
    } cases[] = {
        {{}, ""},
        {{"-q"}, ""},
        {{"--quiet"}, ""},
        {{"--trace"}, "\n+R: value=[1]\n+R: value=[1]\n+R: value=[1]\n"},
    };
    // The project's bytes after the first case, run without options. Later cases save to the same
    // path, so the bytes have to be kept here to be compared.
    std::string first;
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {script, project});
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, arguments);
        const std::string shown = c.options.empty() ? "no option" : c.options[0];
        EXPECT_EQ(result.status, 0) << shown << ": " << result.err;
        EXPECT_EQ(result.out, c.trace) << shown;
        if (first.empty()) first = ReadBytes(project);
        EXPECT_EQ(ReadBytes(project), first) << shown;
    }
}

// Each script's findings in turn, then one summary line on standard error;
// the exit status is the worst script's.
TEST_F(CommandLineTest, SeveralScriptsChecked) {
    const std::string clean = scratch.Write("clean.xml", "<Slideshow/>");
    // The columns expected below follow from this text: "<Slideshow>" takes columns 1 to 11, so
    // the first "<Bogus/>" starts at 12 and, being 8 characters long, puts the second at 20. The
    // same element twice gives two findings.
    const std::string warned =
        scratch.Write("warned.xml", "<Slideshow><Bogus/><Bogus/></Slideshow>");
    // "<Slideshow>" and "<MainTrack>" are 11 characters each, which puts the scene at column 23.
    const std::string failed =
        scratch.Write("failed.xml", "<Slideshow><MainTrack><VideoScene/></MainTrack></Slideshow>");
    const std::string warning =
        ": warning: \"Bogus\" is not an element of the script: it is ignored";
    const std::string error =
        ":1:23: error: \"VideoScene\" has no \"FileName\": the scene is skipped";
    // Statuses are 0 for no findings, 1 for warnings alone and 2 once there is an error. In the
    // third case the failing script comes first, so the 2 must outlast the clean and the warned
    // script after it. A script that cannot be read is an error at 1:1 and still counts as
    // checked.
    const struct {
        std::vector<std::string> scripts;
        int status;
        std::vector<std::string> findings;
        std::string summary;
    } cases[] = {
        {{clean}, 0, {}, "checked 1 script: 0 errors, 0 warnings"},
        {{clean, warned},
         1,
         {warned + ":1:12" + warning, warned + ":1:20" + warning},
         "checked 2 scripts: 0 errors, 2 warnings"},
        {{failed, clean, warned},
         2,
         {failed + error, warned + ":1:12" + warning, warned + ":1:20" + warning},
         "checked 3 scripts: 1 error, 2 warnings"},
        {{clean, scratch / "missing.xml"},
         2,
         {scratch / "missing.xml" +
          ":1:1: error: the script cannot be read: No such file or directory"},
         "checked 2 scripts: 1 error, 0 warnings"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--check"};
        arguments.insert(arguments.end(), c.scripts.begin(), c.scripts.end());
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, arguments);
        EXPECT_EQ(result.status, c.status) << c.summary;
        // Comparing the whole list fixes the order of the scripts and of the findings within one,
        // and shows that a clean script prints nothing.
        EXPECT_EQ(Lines(result.out), c.findings) << c.summary;
        // An exact match: the findings must not appear on standard error as well.
        EXPECT_EQ(result.err, "xmltoztpj: " + c.summary + "\n");
    }
}

}  // namespace
