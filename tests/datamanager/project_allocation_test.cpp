// Reading a project when memory runs out: whichever allocation fails, the
// reader returns an error result (never an exception, never an abort), and
// a read in which no allocation failed gives what a read always gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "failing_allocation.h"
#include "scratch.h"
#include "ztdatamanager/project_file.h"

namespace {

using ztdatamanager::LoadResult;

// Runs read once counting its allocations, then once for each allocation
// with that one failing, and compares every run with the first.
void ExpectEveryFailureAnErrorResult(const std::function<LoadResult()>& read) {
    const LoadResult reference = read();
    std::size_t allocations;
    {
        FailingAllocation counter;
        read();
        allocations = counter.counted();
    }
    ASSERT_GT(allocations, 0u);
    std::size_t failedRuns = 0;
    for (std::size_t failAt = 1; failAt <= allocations; ++failAt) {
        LoadResult loaded;
        bool failed;
        {
            FailingAllocation failing(failAt);
            loaded = read();
            failed = failing.failed();
        }
        if (failed) {
            ++failedRuns;
            EXPECT_FALSE(loaded.ok()) << "allocation " << failAt;
            EXPECT_FALSE(loaded.error.empty()) << "allocation " << failAt;
        } else {
            EXPECT_TRUE(reference.project == loaded.project) << "allocation " << failAt;
            EXPECT_EQ(reference.error, loaded.error) << "allocation " << failAt;
        }
    }
    EXPECT_EQ(allocations, failedRuns);
}

TEST(ProjectAllocationTest, LoadingTheDemoProject) {
    const std::string path = DEMO_PROJECT;  // made before any allocation is failed
    ASSERT_TRUE(ztdatamanager::LoadProjectFile(path).ok());
    ExpectEveryFailureAnErrorResult([&] { return ztdatamanager::LoadProjectFile(path); });
}

TEST(ProjectAllocationTest, ParsingTheDemoProjectsText) {
    const std::string text = ReadBytes(DEMO_PROJECT);
    ExpectEveryFailureAnErrorResult(
        [&] { return ztdatamanager::ParseProjectText(text, "demo.ztpj"); });
}

// A refused text is read a second time to weigh its fault: that read too.
TEST(ProjectAllocationTest, RefusingAFaultyText) {
    std::string text = ReadBytes(DEMO_PROJECT);
    text.insert(text.rfind('}'), ", \"comment\": \"late\"");
    ASSERT_FALSE(ztdatamanager::ParseProjectText(text, "demo.ztpj").ok());
    ExpectEveryFailureAnErrorResult(
        [&] { return ztdatamanager::ParseProjectText(text, "demo.ztpj"); });
}

}  // namespace
