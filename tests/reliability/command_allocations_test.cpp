// The commands run while one allocation of their process fails, for each
// allocation in turn, from the first one the process makes: the libraries'
// and the programs' initialisers before main included (a preloaded malloc,
// tests/support/failing_malloc.cpp). No run ends by a signal (an abort of
// an exception nobody catches, of the C library); each exits with a status
// the command documents, and with the command's own message unless the job
// was done all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"

namespace {

class CommandAllocationsTest : public ::testing::Test {
protected:
    // A run of program with arguments in which allocation failAt fails (0:
    // none), with the counts of allocations it made.
    struct FailedRun {
        CommandResult result;
        unsigned long beforeMain = 0;
        unsigned long total = 0;
    };
    FailedRun Run(unsigned long failAt, const std::string& program,
                  const std::vector<std::string>& arguments) const {
        const std::string report = scratch / "allocations";
        FailedRun run;
        run.result = RunCommandWith(
            {"LD_PRELOAD=" FAILING_MALLOC, "FAILING_MALLOC_AT=" + std::to_string(failAt),
             "FAILING_MALLOC_REPORT=" + report},
            program, arguments);
        std::ifstream(report) >> run.beforeMain >> run.total;
        return run;
    }

    ScratchDirectory scratch;
};

// What a command documents: the status of the job done, every status it
// may exit with, and the start of its messages.
struct CommandCase {
    std::string program;
    std::vector<std::string> arguments;
    int done;
    std::vector<int> statuses;
    std::string prefix;
};

// Whether run ended as the command documents; what it did otherwise.
std::string Misbehaviour(const CommandCase& c, const CommandResult& run) {
    if (run.signal != 0) return "ended by signal " + std::to_string(run.signal) + "\n" + run.err;
    if (std::find(c.statuses.begin(), c.statuses.end(), run.status) == c.statuses.end())
        return "exit status " + std::to_string(run.status) + "\n" + run.err;
    if (run.status != c.done && run.err.compare(0, c.prefix.size(), c.prefix) != 0)
        return "a message not the command's own\n" + run.err;
    return "";
}

TEST_F(CommandAllocationsTest, NoAllocationBeforeMainEndsACommandByASignal) {
    const std::string script = XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml";
    const std::string project = scratch / "demo.ztpj";
    ASSERT_EQ(RunCommand(XMLTOZTPJ_COMMAND, {script, project}).status, 0);
    const CommandCase cases[] = {
        {XMLTOZTPJ_COMMAND, {script, scratch / "converted.ztpj"}, 0, {0, 1}, "xmltoztpj: "},
        // The demo's media are not installed beside the command: warnings.
        {XMLTOZTPJ_COMMAND, {"--check", script}, 1, {1, 3}, "xmltoztpj: "},
        {ZTPJ_COMMAND, {"show", project}, 0, {0, 1, 3}, "ztpj"},
    };
    for (const CommandCase& c : cases) {
        const std::string what = c.program + " " + c.arguments[0];
        const FailedRun whole = Run(0, c.program, c.arguments);
        ASSERT_EQ(whole.result.status, c.done) << what << "\n" << whole.result.err;
        ASSERT_GT(whole.beforeMain, 0u) << what;
        for (unsigned long n = 1; n <= whole.beforeMain; ++n) {
            const FailedRun run = Run(n, c.program, c.arguments);
            EXPECT_EQ(Misbehaviour(c, run.result), "") << what << " with allocation " << n << " of "
                                                       << whole.beforeMain << " before main failed";
        }
    }
}

}  // namespace
