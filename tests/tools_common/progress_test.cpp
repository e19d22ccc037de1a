// The progress bar drawn on a pseudo-terminal of each width, and redrawn
// when the width changes; the progress report's blocks, and a report whose
// reader has gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "progress_bar.h"
#include "pseudo_terminal.h"
#include "progress_report.h"
#include "scratch.h"

namespace {

// Each width: the bar fits short of the last column, a narrower bar or
// none where there is little room, and the count as far as it fits.
TEST(ProgressBarTest, EachDrawingFitsTheTerminalsWidth) {
    const struct {
        unsigned short columns;
        std::string drawn;
    } cases[] = {
        {80, "[" + std::string(12, '#') + std::string(18, '.') + "] 3/7 scripts"},
        {40, "[" + std::string(10, '#') + std::string(15, '.') + "] 3/7 scripts"},
        {20, "[##...] 3/7 scripts"},  // the narrowest bar drawn
        {19, "3/7 scripts"},
        {8, "3/7 scr"},
        {1, ""},
    };
    for (const auto& c : cases) {
        const PseudoTerminal terminal(c.columns);
        ASSERT_NE(terminal.stream(), nullptr);
        ProgressBar bar(terminal.stream(), 7, "scripts");
        bar.Show(3);
        const std::vector<std::string> pieces = Pieces(terminal.Drawn());
        if (c.drawn.empty()) {
            EXPECT_TRUE(pieces.empty()) << c.columns;
            continue;
        }
        ASSERT_EQ(pieces.size(), 1u) << c.columns;
        EXPECT_EQ(pieces[0], c.drawn) << c.columns;
        EXPECT_LT(pieces[0].size(), c.columns);
    }
}

// A terminal made narrower (SIGWINCH, then the same count shown again): the
// bar is drawn at the new width, and its blanks reach no further than that.
TEST(ProgressBarTest, ARedrawFitsTheNewWidth) {
    const PseudoTerminal terminal(80);
    ASSERT_NE(terminal.stream(), nullptr);
    ProgressBar bar(terminal.stream(), 7, "scripts");
    bar.Show(3);
    terminal.Drawn();
    terminal.Resize(30);
    bar.Show(3);
    const std::vector<std::string> redrawn = Pieces(terminal.Drawn());
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0], "[######.........] 3/7 scripts");
    bar.Hide();
    EXPECT_EQ(terminal.Drawn(), "\r" + std::string(29, ' ') + "\r");
}

// Blocks as key=value maps, in order.
std::vector<std::map<std::string, std::string>> Blocks(const std::string& text) {
    std::vector<std::map<std::string, std::string>> blocks(1);
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        blocks.back()[line.substr(0, equals)] = line.substr(equals + 1);
        if (line.rfind("progress=", 0) == 0) blocks.emplace_back();
    }
    blocks.pop_back();
    return blocks;
}

TEST(ProgressReportTest, WritesABlockForEachUpdateAndEndsWithEnd) {
    ScratchDirectory scratch;
    const std::string path = scratch / "progress.txt";
    {
        std::string error;
        const auto report = ProgressReport::Open(path, error);
        ASSERT_NE(report, nullptr) << error;
        EXPECT_TRUE(report->Write(0, 2, {{"converted", 0}, {"failed", 0}}, false));
        EXPECT_TRUE(report->Write(1, 2, {{"converted", 0}, {"failed", 1}}, false));
        EXPECT_TRUE(report->Write(2, 2, {{"converted", 1}, {"failed", 1}}, true));
    }
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.substr(0, 21), "done=0\ntotal=2\nelapse") << text;
    const auto blocks = Blocks(text);
    ASSERT_EQ(blocks.size(), 3u) << text;
    const char* done[] = {"0", "1", "2"};
    const char* failed[] = {"0", "1", "1"};
    double previous = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].at("done"), done[i]);
        EXPECT_EQ(blocks[i].at("total"), "2");
        EXPECT_EQ(blocks[i].at("failed"), failed[i]);
        EXPECT_EQ(blocks[i].at("progress"), i + 1 < blocks.size() ? "continue" : "end");
        const double elapsed = std::stod(blocks[i].at("elapsed"));
        EXPECT_GE(elapsed, previous);
        previous = elapsed;
    }
    EXPECT_EQ(blocks.back().at("converted"), "1");
}

// A reader that has gone, and a file that cannot be made: said, not fatal.
TEST(ProgressReportTest, AFailedWriteStopsTheReport) {
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    ProgressReport report(fdopen(ends[1], "w"), true);
    EXPECT_FALSE(report.Write(0, 1, {}, false));
    EXPECT_EQ(report.error(), "Broken pipe");
    EXPECT_FALSE(report.Write(1, 1, {}, true));

    ScratchDirectory scratch;
    std::string error;
    EXPECT_EQ(ProgressReport::Open(scratch / "missing/progress.txt", error), nullptr);
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
