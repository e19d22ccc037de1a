// Operations that fail part way for want of memory, on the real data
// manager: the project they build is marked incomplete and is never saved,
// while refusals of arguments mark nothing. The allocations of the process
// fail on demand (failing_allocation).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "failing_allocation.h"
#include "scratch.h"
#include "ztdatamanager/ztdatamanager.h"

namespace {

// Long enough that no string keeps it within itself: copying it allocates.
const std::string kLongPath = "E:\\" + std::string(200, 'p') + ".png";

// Operations that take their memory from the project's own in blocks ask
// for more only now and then: each case repeats its operation until an
// allocation has failed, on scenes and clips made beforehand.
constexpr int kRepeats = 50000;

// A project with a photo scene at index 0 holding one template clip, and
// spare photo scenes and video clips made but not placed.
struct Built {
    ProjectHandle project = 0;
    std::vector<SceneHandle> scenes;
    std::vector<ClipHandle> videoClips;
};

Built Build() {
    Built built;
    built.project = SS_CreateNewProject();
    const SceneHandle scene = SS_MainVideoTrack_NewScene(built.project);
    EXPECT_EQ(0, SS_MainVideoTrack_InsertScene(built.project, 0, scene));
    EXPECT_EQ(0,
              SS_MainVideoTrack_InsertSwfImageClipToScene(built.project, 0, 0, "t.swf", "t.ini"));
    for (int i = 0; i < kRepeats; ++i) {
        built.scenes.push_back(SS_MainVideoTrack_NewScene(built.project));
        built.videoClips.push_back(SS_VideoClip_New(kLongPath.c_str(), -1.0, -1.0, 0, 0));
    }
    return built;
}

class IncompleteProjectTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const ProjectHandle project : {first.project, second.project})
            if (project != 0) SS_CloseProject(project);
    }

    // SS_SaveProject over an existing file: 0 and a new file, or non-zero
    // and the file as it was.
    bool Saves(ProjectHandle project) {
        const std::string path = scratch / "saved.ztpj";
        WriteBytes(path, "old");
        const int32_t status = SS_SaveProject(project, path.c_str());
        if (status != 0) {
            EXPECT_EQ(ReadBytes(path), "old");
        }
        return status == 0;
    }

    ScratchDirectory scratch;
    Built first;
    Built second;
};

// Each operation, acting on the first of two open projects, with the first
// allocation it asks for failed.
TEST_F(IncompleteProjectTest, AnOperationThatRunsOutOfMemoryMarksWhatItWasBuilding) {
    const BackgroundInfo background = [] {
        BackgroundInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.imagePath, kLongPath.c_str());
        return info;
    }();
    const char* images[] = {kLongPath.c_str()};
    const struct {
        const char* operation;
        std::function<void(const Built&, int)> call;  // its i-th repetition
        bool marksEveryOpenProject;  // a clip not yet placed may be meant for any of them
    } cases[] = {
        {"SS_Project_SetBackColorInfo",
         [&](const Built& b, int) { SS_Project_SetBackColorInfo(b.project, &background); }, false},
        {"SS_MainVideoTrack_NewScene",
         [](const Built& b, int) { SS_MainVideoTrack_NewScene(b.project); }, false},
        {"SS_MainVideoTrack_InsertScene",
         [](const Built& b, int i) {
             SS_MainVideoTrack_InsertScene(b.project, i + 1, b.scenes[i]);
         },
         false},
        {"SS_MainVideoTrack_InsertSwfImageClipToScene",
         [](const Built& b, int) {
             SS_MainVideoTrack_InsertSwfImageClipToScene(b.project, 0, 1, kLongPath.c_str(),
                                                         kLongPath.c_str());
         },
         false},
        {"SS_MainVideoTrack_InsertImagesToClip",
         [&](const Built& b, int) {
             SS_MainVideoTrack_InsertImagesToClip(b.project, 0, 0, 0, images, 1);
         },
         false},
        {"SS_Track_InsertClipItem",
         [](const Built& b, int i) {
             SS_Track_InsertClipItem(b.project, SS_EffectTrack_GetTrackIndex(b.project), 0,
                                     b.videoClips[i], 0.0);
         },
         false},
        {"SS_VideoClip_New",
         [](const Built&, int) { SS_VideoClip_New(kLongPath.c_str(), 0, 1, 0, 0); }, true},
        {"SS_AudioClip_New",
         [](const Built& b, int) {
             SS_AudioClip_New(kLongPath.c_str(), 0, 1, SS_MusicTrack_GetTrackIndex(b.project));
         },
         true},
    };
    for (const auto& c : cases) {
        first = Build();
        second = Build();
        bool failed = false;
        {
            const FailingAllocation failing(1);
            for (int i = 0; i < kRepeats && !failing.failed(); ++i) c.call(first, i);
            failed = failing.failed();
        }
        ASSERT_TRUE(failed) << c.operation << " allocated nothing";
        // Later operations that succeed do not make the project whole again.
        const SceneHandle scene = SS_MainVideoTrack_NewScene(first.project);
        EXPECT_EQ(0, SS_MainVideoTrack_InsertScene(first.project, 5, scene)) << c.operation;
        EXPECT_FALSE(Saves(first.project)) << c.operation;
        EXPECT_EQ(Saves(second.project), !c.marksEveryOpenProject) << c.operation;

        // A project opened after the fault lacks nothing.
        const ProjectHandle later = SS_CreateNewProject();
        EXPECT_TRUE(Saves(later)) << c.operation;
        SS_CloseProject(later);
        SS_CloseProject(first.project);
        SS_CloseProject(second.project);
        first = second = Built{};
    }
}

// A save that runs out of memory leaves the project whole: it can be saved
// again.
TEST_F(IncompleteProjectTest, ASaveThatRunsOutOfMemoryMarksNothing) {
    first = Build();
    const std::string path = scratch / "saved.ztpj";
    WriteBytes(path, "old");
    int32_t status = 0;
    bool failed = false;
    {
        const FailingAllocation failing(1);
        status = SS_SaveProject(first.project, path.c_str());
        failed = failing.failed();
    }
    ASSERT_TRUE(failed);
    EXPECT_NE(0, status);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(Saves(first.project));
}

// Refused arguments leave the project as it was, and complete.
TEST_F(IncompleteProjectTest, RefusalsMarkNothing) {
    first = Build();
    const TrackIndex effect = SS_EffectTrack_GetTrackIndex(first.project);
    const char* images[] = {"a.png"};
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(first.project, -1, first.videoClips[0]));
    EXPECT_NE(0,
              SS_MainVideoTrack_InsertSwfImageClipToScene(first.project, 9, 0, "t.swf", "t.ini"));
    EXPECT_NE(0, SS_MainVideoTrack_InsertImagesToClip(first.project, 0, 9, 0, images, 1));
    EXPECT_NE(0, SS_Track_InsertClipItem(first.project, effect, 3, first.videoClips[0], 0.0));
    EXPECT_NE(0, SS_Track_InsertClipItem(first.project, 99, 0, first.videoClips[0], 0.0));
    EXPECT_EQ(0, SS_Track_InsertClipItem(first.project, effect, 0, first.videoClips[0], 0.0));
    EXPECT_NE(
        0, SS_Track_InsertClipItem(first.project, effect, 1, first.videoClips[0], 0.0));  // placed
    EXPECT_NE(0, SS_VideoClip_SetRectPos(first.videoClips.back() + 1000, nullptr));
    EXPECT_EQ(0u, SS_MainVideoTrack_NewScene(first.project + 1000));
    EXPECT_TRUE(Saves(first.project));
}

}  // namespace
