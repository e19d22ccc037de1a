// Saves that fail: each returns non-zero, leaves the project file that was
// there byte for byte as it was, and leaves no other file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scratch.h"
#include "ztdatamanager/ztdatamanager.h"

namespace {

constexpr char kPrevious[] = "the project as it was before\n";
constexpr rlim_t kFileSizeLimit = 4096;
constexpr uid_t kNobody = 65534;

// What a child process that saves reports in its exit status.
constexpr int kSaved = 0;
constexpr int kRefused = 1;
constexpr int kCannotArrange = 2;

// Runs body in a child process; its exit status, or -1 when it did not exit.
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FailingSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        project_ = SS_CreateNewProject();
        ASSERT_NE(0u, project_);
        AddEffectClips(100);
        std::filesystem::create_directory(directory_);
        WriteBytes(existing_, kPrevious);
    }

    void TearDown() override { SS_CloseProject(project_); }

    // Adds count clips to the effect track, after the clips there.
    void AddEffectClips(int count) {
        const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project_);
        for (const int end = clips_ + count; clips_ < end; ++clips_) {
            const std::string path = "Z:\\effects\\clip" + std::to_string(clips_) + ".avi";
            const ClipHandle clip = SS_VideoClip_New(path.c_str(), clips_, clips_ + 0.5, 0, 0);
            ASSERT_EQ(0, SS_Track_InsertClipItem(project_, effect, clips_, clip, clips_ * 2.0));
        }
    }

    int Save(const std::string& path) const {
        return SS_SaveProject(project_, path.c_str()) == 0 ? kSaved : kRefused;
    }

    void ExpectUntouched(const std::vector<std::string>& entries = {"project.ztpj"}) const {
        EXPECT_EQ(kPrevious, ReadBytes(existing_));
        EXPECT_EQ(entries, EntryNames(directory_));
    }

    ScratchDirectory scratch_;
    const std::string directory_ = scratch_ / "projects";
    const std::string existing_ = directory_ + "/project.ztpj";
    ProjectHandle project_ = 0;
    int clips_ = 0;
};

TEST_F(FailingSaveTest, ASaveThatWorksReplacesTheFileAndLeavesNothingElse) {
    EXPECT_EQ(kSaved, Save(existing_));
    EXPECT_NE(kPrevious, ReadBytes(existing_));
    EXPECT_EQ(std::vector<std::string>{"project.ztpj"}, EntryNames(directory_));
}

TEST_F(FailingSaveTest, IntoAMissingDirectory) {
    EXPECT_EQ(kRefused, Save(directory_ + "/missing/project.ztpj"));
    ExpectUntouched();
}

TEST_F(FailingSaveTest, OverADirectory) {
    const std::string target = directory_ + "/folder.ztpj";
    std::filesystem::create_directory(target);
    WriteBytes(target + "/kept", "kept");
    EXPECT_EQ(kRefused, Save(target));
    EXPECT_EQ(std::vector<std::string>{"kept"}, EntryNames(target));
    ExpectUntouched({"folder.ztpj", "project.ztpj"});
}

TEST_F(FailingSaveTest, IntoADirectoryWithoutWritePermission) {
    std::filesystem::permissions(
        directory_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Root writes anywhere: the save runs as user and group nobody.
    const int result = InChild([&] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return kCannotArrange;
        return Save(existing_);
    });
    if (result == kCannotArrange)
        GTEST_SKIP() << "cannot change to user nobody (65534) to drop root's rights";
    EXPECT_EQ(kRefused, result);
    ExpectUntouched();
}

// The file is written in pieces of a mebibyte: a write that fails within the
// first piece, and one that fails in a later piece.
TEST_F(FailingSaveTest, AWriteThatFailsMidway) {
    for (const rlim_t sizeLimit : {kFileSizeLimit, rlim_t{3} << 19}) {
        while (!HasFatalFailure() && Save(scratch_ / "full.ztpj") == kSaved &&
               ReadBytes(scratch_ / "full.ztpj").size() <= 2 * sizeLimit)
            AddEffectClips(1000);
        ASSERT_GT(ReadBytes(scratch_ / "full.ztpj").size(), 2 * sizeLimit)
            << "the project must be larger than the file size limit";
        const int result = InChild([&] {
            const rlimit limit{sizeLimit, sizeLimit};
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return kCannotArrange;
            return Save(existing_);
        });
        EXPECT_EQ(kRefused, result) << "file size limit " << sizeLimit;
        ExpectUntouched();
    }
}

}  // namespace
