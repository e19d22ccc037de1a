// The SS_ operations on the real project model, observed through the
// project file they save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "project_printer.h"
#include "scratch.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/ztdatamanager.h"

namespace {

using ztdatamanager::Background;
using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::Rect;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// Passed for a start or end that a test leaves out. It is also the default in Media, so a clip
// made with kNone twice is expected back as plain Media(path).
constexpr double kNone = ztdatamanager::kTimeNotGiven;

// The clip as it should come back from a saved file. Without a rect the clip must have none at
// all, which is not the same as a rectangle of zeros.
MediaClip Media(const std::string& path, double start = kNone, double end = kNone,
                std::optional<Rect> rect = std::nullopt) {
    return {path, start, end, rect};
}

// Adds the same two endings to the name as InsertTemplate does, so both must change together. The
// slots map a slot number to its images in the order they were inserted.
TemplateClip Template(const std::string& name,
                      std::map<int32_t, std::vector<std::string>> slots = {}) {
    return {name + ".swf", name + ".ini", std::move(slots)};
}

// An empty list gives the scene that AddPhotoScene makes when it is called without template names.
PhotoScene Photo(std::vector<TemplateClip> templates) { return {std::move(templates)}; }

// Gives each test its own scratch directory and closes the projects it opened through Open. Clips
// live in the data manager for as long as some project is open, so a project left open by one test
// would change what later tests see, above all those that need no project to be open.
class DataManagerTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops half way still leaves none of these
    // projects open.
    void TearDown() override {
        for (const ProjectHandle project : opened_) SS_CloseProject(project);
    }

    // For projects that should last until the end of the test. A test that closes a project as
    // part of what it checks calls SS_CreateNewProject itself, so that TearDown does not close it
    // a second time.
    ProjectHandle Open() {
        const ProjectHandle project = SS_CreateNewProject();
        EXPECT_NE(0u, project);
        opened_.push_back(project);
        return project;
    }

    // A photo scene inserted at index, with one template clip per name.
    void AddPhotoScene(ProjectHandle project, int32_t index,
                       const std::vector<std::string>& templates = {}) {
        // A failed assertion here leaves this helper but not the test that called it, which goes
        // on and reports what follows from the failure as well.
        const SceneHandle scene = SS_MainVideoTrack_NewScene(project);
        ASSERT_NE(0u, scene);
        ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, index, scene));
        for (std::size_t i = 0; i < templates.size(); ++i)
            ASSERT_EQ(0, InsertTemplate(project, index, static_cast<int32_t>(i), templates[i]));
    }

    // Hands the status back instead of checking it, so that tests can use it for insertions that
    // should be refused as well as for those that should succeed.
    static int32_t InsertTemplate(ProjectHandle project, int32_t scene, int32_t clip,
                                  const std::string& name) {
        return SS_MainVideoTrack_InsertSwfImageClipToScene(
            project, scene, clip, (name + ".swf").c_str(), (name + ".ini").c_str());
    }

    // Wraps a single image in the array the operation takes. Tests of several images, of none or
    // of a missing array call the operation directly.
    static int32_t InsertImage(ProjectHandle project, int32_t scene, int32_t clip, int32_t slot,
                               const char* image) {
        const char* images[] = {image};
        return SS_MainVideoTrack_InsertImagesToClip(project, scene, clip, slot, images, 1);
    }

    // The project as SS_SaveProject writes it, read back.
    Project Saved(ProjectHandle project) {
        // Each call writes over the same file. Tests that look at the bytes of the last save read
        // "saved.ztpj" after calling this, and must do so before the next call.
        const std::string path = scratch_ / "saved.ztpj";
        EXPECT_EQ(0, SS_SaveProject(project, path.c_str()));
        const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(path);
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        // A failed load has been reported by the line above. The empty project keeps the test
        // running without reading an absent value, but it would equal an expected Project{}, so
        // that report is what makes such a test fail.
        return loaded.project.value_or(Project{});
    }

    ScratchDirectory scratch_;

private:
    // In order of opening, which is also the order in which TearDown closes them.
    std::vector<ProjectHandle> opened_;
};

// Zeroing the whole record first leaves imagePath as an empty string, which is what a background
// of colour alone is expected to have when it is read back.
BackgroundInfo ColourRecord(uint8_t red, uint8_t green, uint8_t blue) {
    BackgroundInfo info;
    std::memset(&info, 0, sizeof info);
    info.red = red;
    info.green = green;
    info.blue = blue;
    return info;
}

// The path is copied with strcpy, so it must fit into imagePath together with its terminator. The
// colours stay 0, and the tests expect them back as 0 beside the image.
BackgroundInfo ImageRecord(const char* path) {
    BackgroundInfo info = ColourRecord(0, 0, 0);
    std::strcpy(info.imagePath, path);
    return info;
}

TEST_F(DataManagerTest, HandlesAreNonZeroAndNeverReused) {
    // One set for all rounds and all kinds of handle: a scene may not share a number with a clip
    // or a project, and a number from a closed project may not come back in a later round.
    std::set<uint32_t> seen;
    const auto expectFresh = [&](uint32_t handle) {
        EXPECT_NE(0u, handle);
        // The second member of what insert returns is false when the number was already in the
        // set.
        EXPECT_TRUE(seen.insert(handle).second) << "handle " << handle << " given twice";
    };
    for (int round = 0; round < 3; ++round) {
        const ProjectHandle project = SS_CreateNewProject();
        expectFresh(project);
        expectFresh(SS_MainVideoTrack_NewScene(project));
        // Clips can be made only while a project is open, so both are made before the close below.
        // They are never placed and go with the project.
        expectFresh(SS_VideoClip_New("v.avi", kNone, kNone, 0, 0));
        expectFresh(SS_AudioClip_New("a.mp3", kNone, kNone, SS_MusicTrack_GetTrackIndex(project)));
        EXPECT_EQ(0, SS_CloseProject(project));
        EXPECT_NE(0, SS_CloseProject(project)) << "a closed project stays closed";
    }
}

TEST_F(DataManagerTest, EveryProjectOperationRefusesAHandleThatNamesNoOpenProject) {
    // A project that stays open, with a scene and a clip not yet placed. They supply handles of
    // the wrong kind, and show at the end that the refused calls used up nothing.
    const ProjectHandle project = Open();
    const SceneHandle scene = SS_MainVideoTrack_NewScene(project);
    const ClipHandle clip = SS_VideoClip_New("v.avi", kNone, kNone, 0, 0);
    // A handle that did name a project, as opposed to one that was never given out.
    const ProjectHandle closed = SS_CreateNewProject();
    SS_CloseProject(closed);
    const std::string path = scratch_ / "never.ztpj";
    const BackgroundInfo colour = ColourRecord(1, 2, 3);
    const char* images[] = {"i.jpg"};
    // Operations refuse in different ways: a status other than 0, a scene handle of 0 or a track
    // index of -1. Each entry turns its own way into true, so that one loop can check them all.
    const std::vector<std::pair<const char*, std::function<bool(ProjectHandle)>>> operations = {
        {"SS_SaveProject", [&](ProjectHandle p) { return SS_SaveProject(p, path.c_str()) != 0; }},
        {"SS_CloseProject", [&](ProjectHandle p) { return SS_CloseProject(p) != 0; }},
        {"SS_Project_SetBackColorInfo",
         [&](ProjectHandle p) { return SS_Project_SetBackColorInfo(p, &colour) != 0; }},
        {"SS_MainVideoTrack_NewScene",
         [&](ProjectHandle p) { return SS_MainVideoTrack_NewScene(p) == 0; }},
        {"SS_MainVideoTrack_InsertScene",
         [&](ProjectHandle p) { return SS_MainVideoTrack_InsertScene(p, 0, scene) != 0; }},
        {"SS_MainVideoTrack_InsertSwfImageClipToScene",
         [&](ProjectHandle p) { return InsertTemplate(p, 0, 0, "t") != 0; }},
        {"SS_MainVideoTrack_InsertImagesToClip",
         [&](ProjectHandle p) {
             // The other arguments are well formed throughout, which leaves the project handle as
             // the reason for the refusal.
             return SS_MainVideoTrack_InsertImagesToClip(p, 0, 0, 0, images, 1) != 0;
         }},
        {"SS_Track_InsertClipItem",
         [&](ProjectHandle p) { return SS_Track_InsertClipItem(p, 1, 0, clip, 0.0) != 0; }},
        {"SS_TextTrack_GetTrackIndex",
         [](ProjectHandle p) { return SS_TextTrack_GetTrackIndex(p) == -1; }},
        {"SS_EffectTrack_GetTrackIndex",
         [](ProjectHandle p) { return SS_EffectTrack_GetTrackIndex(p) == -1; }},
        {"SS_IllutionTrack_GetTrackIndex",
         [](ProjectHandle p) { return SS_IllutionTrack_GetTrackIndex(p) == -1; }},
        {"SS_MusicTrack_GetTrackIndex",
         [](ProjectHandle p) { return SS_MusicTrack_GetTrackIndex(p) == -1; }},
    };
    // Zero, a closed project, live handles of a scene and of a clip, and a number that was not
    // given out. The two live ones fail if handles are looked up without regard to their kind.
    const std::vector<ProjectHandle> badHandles = {0, closed, scene, clip, 0xFFFFFFFFu};
    for (const auto& [name, fails] : operations)
        for (const ProjectHandle bad : badHandles)
            EXPECT_TRUE(fails(bad)) << name << " accepted project handle " << bad;
    // Has to come before the first call of Saved, which puts a file of its own into this
    // directory.
    EXPECT_TRUE(EntryNames(scratch_.path()).empty()) << "a refused save writes nothing";
    // The open project, its scene and the clip are as they were.
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 0, scene));
    // Would be refused if one of the calls above had already placed the clip, since a clip can be
    // placed once.
    ASSERT_EQ(
        0, SS_Track_InsertClipItem(project, SS_EffectTrack_GetTrackIndex(project), 0, clip, 0.0));
    Project expected;
    expected.scenes = {Photo({})};
    expected.effectTrack = {{Media("v.avi"), 0.0}};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, ClipOperationsRefuseHandlesThatNameNoClipOfTheirKind) {
    const ProjectHandle project = Open();
    const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project);
    // Made but not placed, so it leaves no trace in the saved project, which is expected to be
    // empty at the end.
    const SceneHandle scene = SS_MainVideoTrack_NewScene(project);
    const ClipHandle audio =
        SS_AudioClip_New("a.mp3", kNone, kNone, SS_MusicTrack_GetTrackIndex(project));
    const ClipRect rect{1, 2, 3, 4};
    // None of these is a clip: zero, live handles of a project and of a scene, and a number not
    // given out.
    for (const uint32_t bad : {0u, project, scene, 0xFFFFFFFFu}) {
        EXPECT_NE(0, SS_VideoClip_SetRectPos(bad, &rect)) << bad;
        EXPECT_NE(0, SS_Track_InsertClipItem(project, effect, 0, bad, 0.0)) << bad;
    }
    // Here the handle does name a clip, so it is the kind of the clip that has to be checked and
    // not just whether the handle is known.
    EXPECT_NE(0, SS_VideoClip_SetRectPos(audio, &rect)) << "an audio clip has no rectangle";
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(project, 0, audio)) << "an audio clip is no scene";
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(project, 0, project));
    // The scene and the audio clip exist but were not placed, and the refused insertions must not
    // have left an empty scene or track entry behind.
    EXPECT_EQ(Project{}, Saved(project));
}

TEST_F(DataManagerTest, MissingArgumentsAreRefusedWithoutEffect) {
    const ProjectHandle project = Open();
    AddPhotoScene(project, 0, {"t"});
    const ClipHandle clip = SS_VideoClip_New("v.avi", kNone, kNone, 0, 0);
    // The first image is good and the second is missing. The call has to refuse both: if it kept
    // "a.jpg" before it came to the hole, slot 0 would show up in the saved project.
    const char* withHole[] = {"a.jpg", nullptr};
    EXPECT_NE(0, SS_SaveProject(project, nullptr));
    EXPECT_NE(0, SS_SaveProject(project, ""));
    EXPECT_NE(0, SS_Project_SetBackColorInfo(project, nullptr));
    // Index 1 is where the next template clip would go, so the missing path is the one thing wrong
    // here and in the next call.
    EXPECT_NE(0, SS_MainVideoTrack_InsertSwfImageClipToScene(project, 0, 1, nullptr, "s.ini"));
    EXPECT_NE(0, SS_MainVideoTrack_InsertSwfImageClipToScene(project, 0, 1, "t.swf", nullptr));
    EXPECT_NE(0, SS_MainVideoTrack_InsertImagesToClip(project, 0, 0, 0, nullptr, 1));
    EXPECT_NE(0, SS_MainVideoTrack_InsertImagesToClip(project, 0, 0, 0, withHole, 2));
    // Calls that make something report a refusal as handle 0, while the others return a status
    // other than 0.
    EXPECT_EQ(0u, SS_VideoClip_New(nullptr, kNone, kNone, 0, 0));
    EXPECT_EQ(0u, SS_AudioClip_New(nullptr, kNone, kNone, SS_MusicTrack_GetTrackIndex(project)));
    EXPECT_NE(0, SS_VideoClip_SetRectPos(clip, nullptr));
    // Just the scene and the template clip from the start of the test, with no background, no
    // second template clip and no images.
    Project expected;
    expected.scenes = {Photo({Template("t")})};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, NegativeIndicesAreRefused) {
    const ProjectHandle project = Open();
    AddPhotoScene(project, 0, {"t"});
    // Scene and clip are both good and not yet placed, so the index alone can be the reason for a
    // refusal.
    const SceneHandle scene = SS_MainVideoTrack_NewScene(project);
    const ClipHandle clip = SS_VideoClip_New("v.avi", kNone, kNone, 0, 0);
    const char* images[] = {"a.jpg"};
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(project, -1, scene));
    EXPECT_NE(0, InsertTemplate(project, -1, 0, "u"));
    EXPECT_NE(0, InsertTemplate(project, 0, -1, "u"));
    EXPECT_NE(0, InsertImage(project, 0, -1, 0, "a.jpg"));
    EXPECT_NE(0, InsertImage(project, 0, 0, -1, "a.jpg"));
    // The number of images is checked as well: -1 is an error, whereas 0 is accepted and adds
    // nothing.
    EXPECT_NE(0, SS_MainVideoTrack_InsertImagesToClip(project, 0, 0, 0, images, -1));
    EXPECT_NE(0,
              SS_Track_InsertClipItem(project, SS_EffectTrack_GetTrackIndex(project), -1, clip, 0));
    // One scene with one template clip and no images, as it was before the refused calls.
    Project expected;
    expected.scenes = {Photo({Template("t")})};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, ALaterBackgroundReplacesTheEarlierOne) {
    const ProjectHandle project = Open();
    // Three different values, so that colours stored in the wrong order would show.
    const BackgroundInfo colour = ColourRecord(255, 128, 7);
    const BackgroundInfo image = ImageRecord("Z:\\img\\back.jpg");
    ASSERT_EQ(0, SS_Project_SetBackColorInfo(project, &colour));
    // Saved after each change, because a single save at the end would show the last background and
    // say nothing of the steps before it.
    EXPECT_EQ((Background{255, 128, 7, ""}), Saved(project).background);
    ASSERT_EQ(0, SS_Project_SetBackColorInfo(project, &image));
    // The colour of the earlier record is gone too: the record is taken as a whole and not merged
    // with the one before it.
    EXPECT_EQ((Background{0, 0, 0, "Z:\\img\\back.jpg"}), Saved(project).background);
    ASSERT_EQ(0, SS_Project_SetBackColorInfo(project, &colour));
    // Going back to a colour must also clear the image path, or the old image would still be in
    // the file.
    EXPECT_EQ((Background{255, 128, 7, ""}), Saved(project).background);
}

TEST_F(DataManagerTest, ABackgroundWithAnUnterminatedPathIsRefused) {
    const ProjectHandle project = Open();
    const BackgroundInfo colour = ColourRecord(1, 2, 3);
    BackgroundInfo unterminated = ColourRecord(0, 0, 0);
    // Fills the array to its last byte and leaves no terminator, so that reading it as a string
    // would run past its end. The operation has to find this out within the size of the array.
    std::memset(unterminated.imagePath, 'x', sizeof unterminated.imagePath);
    ASSERT_EQ(0, SS_Project_SetBackColorInfo(project, &colour));
    EXPECT_NE(0, SS_Project_SetBackColorInfo(project, &unterminated));
    // The colour set before the refused call is kept, neither cleared nor replaced by the black of
    // the refused record.
    EXPECT_EQ((Background{1, 2, 3, ""}), Saved(project).background);
}

TEST_F(DataManagerTest, SkippedSceneIndicesAddressTheScenesInsertedAtThem) {
    // Scenes go in at 0, 2, 5 and 3, in that order. An index stays with its scene and is not its
    // place in the list: the scene inserted at 2 is second in the saved project.
    const ProjectHandle project = Open();
    AddPhotoScene(project, 0, {"a"});
    AddPhotoScene(project, 2, {"c"});  // scene 1 failed in the script
    const ClipHandle video = SS_VideoClip_New("v.avi", 1.5, 9.0, 0, 0);
    // Inserted ahead of index 3 on purpose: scene 3 then has to go before this one, although it
    // comes later.
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 5, video));
    AddPhotoScene(project, 3, {"d"});
    // Reaches "c", the scene inserted at 2. Counting places from 0 would reach "d" instead.
    EXPECT_EQ(0, InsertTemplate(project, 2, 1, "c2"));
    EXPECT_EQ(0, InsertImage(project, 3, 0, 0, "d.jpg"));
    EXPECT_NE(0, InsertTemplate(project, 1, 0, "nowhere")) << "no scene was inserted at 1";
    EXPECT_NE(0, InsertTemplate(project, 5, 0, "video")) << "a video scene has no template clips";
    EXPECT_NE(0, InsertImage(project, 5, 0, 0, "video.jpg"));
    // Saved in order of index, 0, 2, 3 and 5, with the gaps closed up. The refused calls have
    // added nothing to the video scene.
    Project expected;
    expected.scenes = {Photo({Template("a")}), Photo({Template("c"), Template("c2")}),
                       Photo({Template("d", {{0, {"d.jpg"}}})}),
                       VideoScene{Media("v.avi", 1.5, 9.0)}};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, ARepeatedSceneIndexInsertsBeforeAndAddressesTheNewestScene) {
    const ProjectHandle project = Open();
    // A first main track of three scenes, then a second one that starts again at 0.
    AddPhotoScene(project, 0, {"a0"});
    // A video clip takes the middle index, so the repeated indices are tried on both kinds of
    // scene.
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 1,
                                               SS_VideoClip_New("a1.avi", kNone, kNone, 0, 0)));
    AddPhotoScene(project, 2, {"a2"});
    // Goes before a0 and takes index 0 over from it. The scenes at 1 and 2 keep their indices,
    // which makes the order b0, a0, a1, a2.
    AddPhotoScene(project, 0, {"b0"});
    // Goes before a1, which held index 1 until now, and so after a0: b0, a0, b1, a1, a2.
    AddPhotoScene(project, 1, {"b1"});
    // Index 0 now means b0, index 1 means b1, and index 2 still means a2. If the indices were
    // places in the list, the images for 1 and 2 would go to a0 and b1.
    EXPECT_EQ(0, InsertImage(project, 0, 0, 0, "b0.jpg"));
    EXPECT_EQ(0, InsertImage(project, 1, 0, 0, "b1.jpg"));
    EXPECT_EQ(0, InsertImage(project, 2, 0, 0, "a2.jpg"));
    // The scene a0 keeps its template clip but gets no image, since its index has passed to b0.
    Project expected;
    expected.scenes = {Photo({Template("b0", {{0, {"b0.jpg"}}})}), Photo({Template("a0")}),
                       Photo({Template("b1", {{0, {"b1.jpg"}}})}), VideoScene{Media("a1.avi")},
                       Photo({Template("a2", {{0, {"a2.jpg"}}})})};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, AnIndexInAGapInsertsBeforeTheNextHigherIndex) {
    const ProjectHandle project = Open();
    AddPhotoScene(project, 0, {"s0"});
    AddPhotoScene(project, 2, {"s2"});
    // No scene has index 1, so there is none to go before directly: the next higher index, 2,
    // decides the place.
    AddPhotoScene(project, 1, {"s1"});
    Project expected;
    expected.scenes = {Photo({Template("s0")}), Photo({Template("s1")}), Photo({Template("s2")})};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, TemplateClipIndicesInsertBeforeAnExistingClipAndAppendBeyondTheEnd) {
    const ProjectHandle project = Open();
    // Starts with t0 at index 0 and t1 at index 1. The insertions below give the orders u0 t0 t1,
    // then u0 t0 t1 t5, then u0 t0 t1 t3 t5.
    AddPhotoScene(project, 0, {"t0", "t1"});
    EXPECT_EQ(0, InsertTemplate(project, 0, 0, "u0"));  // before t0, and now clip 0
    EXPECT_EQ(0, InsertTemplate(project, 0, 5, "t5"));  // beyond the end
    EXPECT_EQ(0, InsertTemplate(project, 0, 3, "t3"));  // before clip 5
    // Addresses u0, which took index 0 over from t0.
    EXPECT_EQ(0, InsertImage(project, 0, 0, 0, "u0.jpg"));
    // Although t1 is now third in the scene, it is still addressed by the index 1 it was inserted
    // with.
    EXPECT_EQ(0, InsertImage(project, 0, 1, 0, "t1.jpg"));
    // Index 5 names the clip inserted with it, though the scene holds just five clips and the last
    // place is 4.
    EXPECT_EQ(0, InsertImage(project, 0, 5, 0, "t5.jpg"));
    EXPECT_NE(0, InsertImage(project, 0, 4, 0, "none.jpg")) << "no clip was inserted at 4";
    Project expected;
    expected.scenes = {
        Photo({Template("u0", {{0, {"u0.jpg"}}}), Template("t0"), Template("t1", {{0, {"t1.jpg"}}}),
               Template("t3"), Template("t5", {{0, {"t5.jpg"}}})})};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, ImagesGoToTheirSlotsInOrderAndAllOfACallAreKept) {
    const ProjectHandle project = Open();
    AddPhotoScene(project, 0, {"t"});
    // Two images in one call, which have to land in the slot side by side and in this order.
    const char* pair[] = {"d.jpg", "e.jpg"};
    // Slot 1 is filled before slot 0, so the order of the slots in the file cannot come from the
    // order of the calls.
    EXPECT_EQ(0, InsertImage(project, 0, 0, 1, "a.jpg"));
    EXPECT_EQ(0, InsertImage(project, 0, 0, 0, "c.jpg"));
    // Adds to the image already in slot 1 and does not replace it.
    EXPECT_EQ(0, SS_MainVideoTrack_InsertImagesToClip(project, 0, 0, 1, pair, 2));
    // A call with no images succeeds, and slot 7 does not appear in the saved project.
    EXPECT_EQ(0, SS_MainVideoTrack_InsertImagesToClip(project, 0, 0, 7, pair, 0));
    EXPECT_EQ(0, InsertImage(project, 0, 0, 1, "a.jpg"));  // the same image again
    // Slot 1 gathers images from three calls: "a.jpg", then "d.jpg" and "e.jpg", then "a.jpg"
    // again. A repeated image is not dropped.
    Project expected;
    expected.scenes = {
        Photo({Template("t", {{0, {"c.jpg"}}, {1, {"a.jpg", "d.jpg", "e.jpg", "a.jpg"}}})})};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, ASceneIsPlacedOnceAndOnlyInItsOwnProject) {
    const ProjectHandle project = Open();
    const ProjectHandle other = Open();
    const SceneHandle scene = SS_MainVideoTrack_NewScene(project);
    const ClipHandle video = SS_VideoClip_New("v.avi", kNone, kNone, 0, 0);
    // Placed in a track first, to show that it can no longer become a scene.
    const ClipHandle inTrack = SS_VideoClip_New("fx.avi", kNone, kNone, 0, 0);
    ASSERT_EQ(
        0, SS_Track_InsertClipItem(project, SS_EffectTrack_GetTrackIndex(project), 0, inTrack, 0));
    // The refusal must not use the scene up: the next line places it in the project it was made
    // for.
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(other, 0, scene)) << "the scene of another project";
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 0, scene));
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(project, 1, scene)) << "a scene placed twice";
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 1, video));
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(project, 2, video)) << "a video clip placed twice";
    // Unlike a scene, a video clip is made without naming a project, but once placed in one it is
    // refused by the others too.
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(other, 0, video));
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(project, 2, inTrack)) << "a clip of a track";
    // The opposite case to the line above: a clip that became a scene is not free for a track
    // either.
    EXPECT_NE(0,
              SS_Track_InsertClipItem(project, SS_EffectTrack_GetTrackIndex(project), 1, video, 0))
        << "a video scene's clip";
    Project expected;
    expected.scenes = {Photo({}), VideoScene{Media("v.avi")}};
    expected.effectTrack = {{Media("fx.avi"), 0.0}};
    EXPECT_EQ(expected, Saved(project));
    // The other project took part in refused calls alone, so it has to be as empty as a new one.
    EXPECT_EQ(Project{}, Saved(other));
}

TEST_F(DataManagerTest, TrackIndicesAreFixedAndDistinctPerKindOfTrack) {
    const ProjectHandle project = Open();
    // A set drops equal values, so its size of 4 below shows that no two tracks share an index.
    const std::set<TrackIndex> indices = {
        SS_EffectTrack_GetTrackIndex(project), SS_IllutionTrack_GetTrackIndex(project),
        SS_MusicTrack_GetTrackIndex(project), SS_TextTrack_GetTrackIndex(project)};
    EXPECT_EQ(4u, indices.size());
    // The value -1 is the answer for an unknown project. One getter that failed would still give
    // four different values, so it is ruled out here.
    EXPECT_EQ(0u, indices.count(-1));
    // The same index in two projects: an index may be kept and used with any open project.
    EXPECT_EQ(SS_MusicTrack_GetTrackIndex(project), SS_MusicTrack_GetTrackIndex(Open()));
}

TEST_F(DataManagerTest, InsertClipItemRefusesWhatCannotBePlaced) {
    const ProjectHandle project = Open();
    const ProjectHandle other = Open();
    const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project);
    const TrackIndex illustration = SS_IllutionTrack_GetTrackIndex(project);
    const TrackIndex music = SS_MusicTrack_GetTrackIndex(project);
    const TrackIndex text = SS_TextTrack_GetTrackIndex(project);
    // The first three clips are placed by the lines below, each in a different way, and serve as
    // clips that are no longer free. The ones made after that stay free and appear in the refusals
    // with one wrong argument at a time.
    const ClipHandle placed = SS_VideoClip_New("placed.avi", kNone, kNone, 0, 0);
    const ClipHandle placedElsewhere = SS_VideoClip_New("other.avi", kNone, kNone, 0, 0);
    const ClipHandle scene = SS_VideoClip_New("scene.avi", kNone, kNone, 0, 0);
    ASSERT_EQ(0, SS_Track_InsertClipItem(project, effect, 0, placed, 0));
    ASSERT_EQ(0, SS_Track_InsertClipItem(other, effect, 0, placedElsewhere, 0));
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 0, scene));
    const ClipHandle video = SS_VideoClip_New("v.avi", kNone, kNone, 0, 0);
    const ClipHandle audio = SS_AudioClip_New("a.mp3", kNone, kNone, music);
    // Made with the index of the effect track. An audio clip remembers the track it was made for,
    // so the music track refuses it although it is audio.
    const ClipHandle audioForEffect = SS_AudioClip_New("b.mp3", kNone, kNone, effect);
    // One call that must fail, with the words that name it when it does not.
    struct Refusal {
        const char* what;
        ProjectHandle project;
        TrackIndex track;
        int32_t position;
        ClipHandle clip;
    };
    // The effect track holds one clip, so positions 0 and 1 are good there and 2 is past the end,
    // while an empty track takes position 0 alone. The same free clips are used several times,
    // which works because a refusal leaves them free.
    const Refusal refusals[] = {
        {"an unknown project", 0, effect, 0, video},
        {"track index 0", project, 0, 0, video},
        {"track index 5", project, 5, 0, video},
        {"track index -1", project, -1, 0, video},
        {"an unknown clip", project, effect, 0, 0xFFFFFFF0u},
        {"a clip placed in this project's track", project, illustration, 0, placed},
        {"a clip placed in another project", project, effect, 0, placedElsewhere},
        {"a clip placed as a scene", project, effect, 0, scene},
        {"an audio clip in the effect track", project, effect, 0, audio},
        {"an audio clip in the text track", project, text, 0, audio},
        {"a video clip in the music track", project, music, 0, video},
        {"an audio clip made for another track", project, music, 0, audioForEffect},
        {"position -1", project, effect, -1, video},
        {"a position beyond the end", project, effect, 2, video},
        {"a position in an empty track", project, text, 1, video},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_NE(0, SS_Track_InsertClipItem(refusal.project, refusal.track, refusal.position,
                                             refusal.clip, 0.0))
            << refusal.what;
    // The refused clips are still free to be placed.
    EXPECT_EQ(0, SS_Track_InsertClipItem(project, effect, 1, video, 2.0));
    // Audio goes into the track it was made for, which is the one way the table above leaves open
    // for it.
    EXPECT_EQ(0, SS_Track_InsertClipItem(project, music, 0, audio, 3.0));
    // Each track holds what was accepted and nothing else, and the illustration and text tracks
    // stay empty.
    Project expected;
    expected.scenes = {VideoScene{Media("scene.avi")}};
    expected.effectTrack = {{Media("placed.avi"), 0.0}, {Media("v.avi"), 2.0}};
    expected.musicTrack = {{Media("a.mp3"), 3.0}};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, InsertClipItemPlacesAtItsPosition) {
    const ProjectHandle project = Open();
    const TrackIndex text = SS_TextTrack_GetTrackIndex(project);
    // Makes a new clip for each call, since a clip can be placed once. The start time is where it
    // sits in the track, apart from the 1.0 and 2.0 given to the clip itself.
    const auto insert = [&](const char* path, int32_t position, double start) {
        return SS_Track_InsertClipItem(project, text, position,
                                       SS_VideoClip_New(path, 1.0, 2.0, 0, 0), start);
    };
    // The track grows from a to b a, then b a c, then b d a c. Position 2 is the end of a track of
    // two clips, so c is appended.
    EXPECT_EQ(0, insert("a.png", 0, 10.0));
    EXPECT_EQ(0, insert("b.png", 0, 20.0));
    EXPECT_EQ(0, insert("c.png", 2, 30.0));
    EXPECT_EQ(0, insert("d.png", 1, 40.0));
    Project expected;
    // The start times come out as 20, 40, 10 and 30: the position given decides the order, and the
    // track is not sorted by time.
    expected.textTrack = {{Media("b.png", 1, 2), 20.0},
                          {Media("d.png", 1, 2), 40.0},
                          {Media("a.png", 1, 2), 10.0},
                          {Media("c.png", 1, 2), 30.0}};
    EXPECT_EQ(expected, Saved(project));
}

TEST_F(DataManagerTest, VideoClipsKeepTheirLastRectangleWhereverTheyAre) {
    const ProjectHandle project = Open();
    const TrackIndex illustration = SS_IllutionTrack_GetTrackIndex(project);
    // Three clips for three moments: a rectangle set after placing in a track, one set before it,
    // and one set before the clip becomes a scene.
    const ClipHandle placedFirst = SS_VideoClip_New("a.png", kNone, kNone, 0, 0);
    const ClipHandle placedAfter = SS_VideoClip_New("b.png", kNone, kNone, 0, 0);
    const ClipHandle scene = SS_VideoClip_New("s.avi", kNone, kNone, 0, 0);
    const ClipRect first{10, 20, 110, 70};
    // The third number is smaller than the first, 5 against 10. It is expected back as given, not
    // put in order or refused.
    const ClipRect second{10, 20, 5, 25};
    ASSERT_EQ(0, SS_Track_InsertClipItem(project, illustration, 0, placedFirst, 0));
    // The clip is already in the track here, so its handle must still reach the clip where it now
    // is.
    EXPECT_EQ(0, SS_VideoClip_SetRectPos(placedFirst, &first));
    EXPECT_EQ(0, SS_VideoClip_SetRectPos(placedAfter, &first));
    // Replaces the rectangle set one line earlier. The saved clip must have this one, {10, 20, 5,
    // 25}.
    EXPECT_EQ(0, SS_VideoClip_SetRectPos(placedAfter, &second));
    ASSERT_EQ(0, SS_Track_InsertClipItem(project, illustration, 1, placedAfter, 0));
    EXPECT_EQ(0, SS_VideoClip_SetRectPos(scene, &first));
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 0, scene));
    Project expected;
    expected.scenes = {VideoScene{Media("s.avi", kNone, kNone, Rect{10, 20, 110, 70})}};
    expected.illustrationTrack = {{Media("a.png", kNone, kNone, Rect{10, 20, 110, 70}), 0.0},
                                  {Media("b.png", kNone, kNone, Rect{10, 20, 5, 25}), 0.0}};
    EXPECT_EQ(expected, Saved(project));
}

// With no project open the data manager holds no clip: none is made, and
// the clips that were never placed go when the last project closes.
TEST_F(DataManagerTest, NoClipIsMadeWhileNoProjectIsOpen) {
    // Opens nothing, and relies on the tests before it having closed their projects in this
    // process.
    EXPECT_EQ(0u, SS_VideoClip_New("v.avi", kNone, kNone, 0, 0));
    // The track index is a plain number because there is no open project to ask for one.
    EXPECT_EQ(0u, SS_AudioClip_New("a.mp3", kNone, kNone, 3));
}

TEST_F(DataManagerTest, UnplacedClipsGoWhenTheLastProjectCloses) {
    // Opened without the help of the fixture, since the test closes both projects itself.
    const ProjectHandle first = SS_CreateNewProject();
    const ProjectHandle second = SS_CreateNewProject();
    const ClipHandle keptOpen = SS_VideoClip_New("kept.avi", kNone, kNone, 0, 0);
    const ClipHandle dropped = SS_VideoClip_New("dropped.avi", kNone, kNone, 0, 0);
    const ClipRect rect{1, 2, 3, 4};
    // One of two projects closes. A clip that is not placed belongs to neither, so it has to
    // survive until the other one closes too.
    ASSERT_EQ(0, SS_CloseProject(first));
    EXPECT_EQ(0,
              SS_Track_InsertClipItem(second, SS_EffectTrack_GetTrackIndex(second), 0, keptOpen, 0))
        << "a project is still open";
    ASSERT_EQ(0, SS_CloseProject(second));
    // With a project open again, the refusals below can only be due to the clip, not to the lack
    // of a project to put it in.
    const ProjectHandle third = Open();
    EXPECT_NE(0, SS_VideoClip_SetRectPos(dropped, &rect));
    EXPECT_NE(0,
              SS_Track_InsertClipItem(third, SS_EffectTrack_GetTrackIndex(third), 0, dropped, 0));
    // The dropped clip must not turn up in a project opened afterwards, even though its handle was
    // used on it.
    EXPECT_EQ(Project{}, Saved(third));
}

// The clips' memory goes back when the last project closes: the clips of
// the projects after it keep their paths, short, long and longer than any
// block the memory shares, as before.
TEST_F(DataManagerTest, ClipsMadeAfterTheLastProjectClosedKeepTheirPaths) {
    // Lengths of 5, 64, 100004 and 49 characters, mixed so that a long path is followed by a
    // shorter one.
    const std::string paths[] = {"a.avi", std::string(60, 'v') + ".avi",
                                 std::string(100000, 'w') + ".avi",
                                 "Z:\\" + std::string(40, 'd') + "\\v.avi"};
    // From the second round on, the clips are made after a close has given back the memory of the
    // round before.
    for (int round = 0; round < 3; ++round) {
        const ProjectHandle project = SS_CreateNewProject();
        ASSERT_NE(0u, project);
        Project expected;
        for (const std::string& path : paths) {
            const ClipHandle clip = SS_VideoClip_New(path.c_str(), 1.0, 2.0, 0, 0);
            // The number of scenes so far, which serves as the scene's index, the clip's position
            // in the music track and its start time: 0, 1, 2 and 3 in each round.
            const auto index = static_cast<int32_t>(expected.scenes.size());
            ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, index, clip));
            const TrackIndex track = SS_MusicTrack_GetTrackIndex(project);
            // The same path a second time in another kind of clip, so that both kinds have to keep
            // it.
            const ClipHandle music = SS_AudioClip_New(path.c_str(), kNone, 3.0, track);
            ASSERT_EQ(0, SS_Track_InsertClipItem(project, track, index, music, index));
            expected.scenes.push_back(VideoScene{Media(path, 1.0, 2.0)});
            expected.musicTrack.push_back({Media(path, kNone, 3.0), static_cast<double>(index)});
        }
        // Leaves the close below a clip that belongs to no project. It must not appear in the
        // project saved on the next line.
        EXPECT_NE(0u, SS_VideoClip_New("never placed.avi", kNone, kNone, 0, 0));
        EXPECT_EQ(expected, Saved(project));
        // This is the last open project, so closing it is what gives the memory back. A project
        // left open elsewhere would keep that from being tried.
        ASSERT_EQ(0, SS_CloseProject(project));
    }
}

TEST_F(DataManagerTest, ClosingAProjectDropsItsClips) {
    const ProjectHandle closing = SS_CreateNewProject();
    // Stays open throughout, so the clips go because their own project closed and not because it
    // was the last one.
    const ProjectHandle staying = Open();
    const ClipHandle inTrack = SS_VideoClip_New("fx.avi", kNone, kNone, 0, 0);
    const ClipHandle asScene = SS_VideoClip_New("scene.avi", kNone, kNone, 0, 0);
    ASSERT_EQ(
        0, SS_Track_InsertClipItem(closing, SS_EffectTrack_GetTrackIndex(closing), 0, inTrack, 0));
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(closing, 0, asScene));
    ASSERT_EQ(0, SS_CloseProject(closing));
    const ClipRect rect{1, 2, 3, 4};
    EXPECT_NE(0, SS_VideoClip_SetRectPos(inTrack, &rect));
    EXPECT_NE(0, SS_VideoClip_SetRectPos(asScene, &rect));
    // Placing in the open project is refused as well: the closed project does not set its clip
    // free for others.
    EXPECT_NE(0, SS_MainVideoTrack_InsertScene(staying, 0, asScene));
}

// A project filled the way the converter fills one, saved and read back.
TEST_F(DataManagerTest, AConvertedProjectIsSavedAsItWasBuilt) {
    const ProjectHandle project = Open();
    const BackgroundInfo image = ImageRecord("Z:\\app\\back.jpg");
    ASSERT_EQ(0, SS_Project_SetBackColorInfo(project, &image));
    // Two template clips, at index 0 and 1. The images below go to slots 0 and 1 of the first and
    // slot 0 of the second.
    AddPhotoScene(project, 0, {"Z:\\app\\Themes\\a", "Z:\\app\\Themes\\b"});
    EXPECT_EQ(0, InsertImage(project, 0, 0, 0, "Z:\\img\\1.jpg"));
    EXPECT_EQ(0, InsertImage(project, 0, 0, 1, "Z:\\img\\2.jpg"));
    EXPECT_EQ(0, InsertImage(project, 0, 1, 0, "Z:\\img\\3.jpg"));
    const ClipHandle video = SS_VideoClip_New("Z:\\media\\intro.avi", 0.25, 12.5, 0, 0);
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 1, video));
    const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project);
    const TrackIndex illustration = SS_IllutionTrack_GetTrackIndex(project);
    const TrackIndex music = SS_MusicTrack_GetTrackIndex(project);
    const TrackIndex text = SS_TextTrack_GetTrackIndex(project);
    EXPECT_EQ(0,
              SS_Track_InsertClipItem(project, effect, 0,
                                      SS_VideoClip_New("Z:\\fx\\a.avi", kNone, kNone, 0, 0), 3.5));
    // Kept in a variable, unlike the effect clip, because its rectangle is set after it is placed.
    const ClipHandle logo = SS_VideoClip_New("Z:\\ill\\logo.png", 1.0, 2.0, 0, 0);
    EXPECT_EQ(0, SS_Track_InsertClipItem(project, illustration, 0, logo, 0.0));
    const ClipRect rect{10, 20, 110, 70};
    EXPECT_EQ(0, SS_VideoClip_SetRectPos(logo, &rect));
    EXPECT_EQ(
        0, SS_Track_InsertClipItem(project, music, 0,
                                   SS_AudioClip_New("Z:\\m\\song.mp3", kNone, 180.0, music), 0.0));
    EXPECT_EQ(
        0, SS_Track_InsertClipItem(project, text, 0,
                                   SS_VideoClip_New("Z:\\t\\title.txt", kNone, kNone, 0, 0), 1.0));
    // Written out by hand and not taken from the calls above, with at least one entry for each
    // part of a project: background, both kinds of scene and all four tracks.
    Project expected;
    expected.background = {0, 0, 0, "Z:\\app\\back.jpg"};
    expected.scenes = {
        Photo({Template("Z:\\app\\Themes\\a", {{0, {"Z:\\img\\1.jpg"}}, {1, {"Z:\\img\\2.jpg"}}}),
               Template("Z:\\app\\Themes\\b", {{0, {"Z:\\img\\3.jpg"}}})}),
        VideoScene{Media("Z:\\media\\intro.avi", 0.25, 12.5)}};
    expected.effectTrack = {{Media("Z:\\fx\\a.avi"), 3.5}};
    expected.illustrationTrack = {
        {Media("Z:\\ill\\logo.png", 1.0, 2.0, Rect{10, 20, 110, 70}), 0.0}};
    expected.musicTrack = {{Media("Z:\\m\\song.mp3", kNone, 180.0), 0.0}};
    expected.textTrack = {{Media("Z:\\t\\title.txt"), 1.0}};
    EXPECT_EQ(expected, Saved(project));
    // Read before the next save, which writes over the same file. Equal bytes show more than equal
    // projects would: nothing that changes from one save to the next gets into the file.
    const std::string first = ReadBytes(scratch_ / "saved.ztpj");
    Saved(project);
    EXPECT_EQ(first, ReadBytes(scratch_ / "saved.ztpj")) << "the same project gives the same bytes";
}

// Paths that share a long directory, which the project keeps once, are
// saved as given, byte for byte as a whole project's text has them, and
// counted as files once each, beside clips of the same paths: alternating
// directories, a directory alone, a shorter or a partly shared one, bytes
// that are no UTF-8 or are on either side of the shared part, both
// separators, a path longer than the part of the last one remembered, many
// directories one after the other.
TEST_F(DataManagerTest, PathsThatShareALongDirectoryAreSavedAsGiven) {
    // A directory of 53 bytes: 7 before the run of d, 40 in it and 6 after, with a letter of two
    // bytes in UTF-8 near its end.
    const std::string deep = "Z:\\opt\\" + std::string(40, 'd') + "\\\xC3\x84pp\\";
    // Mixes both separators, a backslash after the drive and slashes after that, so a directory
    // may end in either.
    const std::string other = "Z:\\srv/" + std::string(36, 'o') + "/";
    // The order matters, since sharing depends on the path before. The directories alternate, a
    // cut of 20 bytes ends inside the run of d, and "X" leaves the shared directory after 48
    // bytes. One name is given twice in a row, and its bytes C4 E9 are not valid UTF-8, while E4
    // B8 AD further down is one valid character.
    std::vector<std::string> paths = {
        deep + "Themes\\t.swf",
        deep + "Themes\\t.ini",
        deep + "Photos\\1.jpg",
        other + "a.jpg",
        deep + "Photos\\2.jpg",
        other + "b\xC4\xE9.jpg",
        other + "b\xC4\xE9.jpg",
        deep,
        deep.substr(0, 20),
        deep + "\xE4\xB8\xAD.jpg",
        "Z:\\opt\\" + std::string(40, 'd') + "\\X\\1.jpg",
        deep + std::string(1500, 'L') + "\\1.jpg",
        deep + std::string(1500, 'L') + "\\2.jpg",
        "Z:\\x.jpg",
        deep + "Photos\\3.jpg",
    };
    // Adds 160 paths in 80 directories. The two files of a directory follow each other, so each
    // directory is new once and shared once.
    for (int k = 0; k < 80; ++k)
        for (const char* name : {"a.jpg", "b.jpg"})
            paths.push_back("Z:\\many\\" + std::string(40, 'm') + std::to_string(k) + "\\" + name);
    const ProjectHandle project = Open();
    AddPhotoScene(project, 0);
    const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project);
    Project expected;
    PhotoScene photo;
    // The files the save is expected to report: each once, in the order in which the saved project
    // first names them.
    std::vector<std::string> files;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // Index of the template clip and position in the effect track alike, so both lists keep
        // the order of the paths.
        const auto at = static_cast<int32_t>(i);
        // The second path is the first with an "i" added, and the clip below adds a "v". Each path
        // is thus followed by others that differ from it in their last byte.
        ASSERT_EQ(0, SS_MainVideoTrack_InsertSwfImageClipToScene(project, 0, at, path.c_str(),
                                                                 (path + "i").c_str()));
        // The image has the same path as the first file of the template clip. It is saved in its
        // slot but adds no file to the list.
        ASSERT_EQ(0, InsertImage(project, 0, at, 0, path.c_str()));
        const ClipHandle clip = SS_VideoClip_New((path + "v").c_str(), kNone, kNone, 0, 0);
        ASSERT_EQ(0, SS_Track_InsertClipItem(project, effect, at, clip, 0.0));
        photo.templates.push_back({path, path + "i", {{0, {path}}}});
        expected.effectTrack.push_back({Media(path + "v"), 0.0});
        // The image needs no entry of its own here, as its path has just been looked up.
        for (const std::string& file : {path, path + "i"})
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    // A loop of its own, because the save comes to the effect track after all the scenes. Adding
    // these names in the loop above would give another order.
    for (const std::string& path : paths)
        if (std::find(files.begin(), files.end(), path + "v") == files.end())
            files.push_back(path + "v");
    expected.scenes = {photo};

    // Must be on before the save, because the list of files is put together while the project is
    // written.
    ztdatamanager::KeepSavedFiles(true);
    EXPECT_EQ(expected, Saved(project));
    // Applies to later saves on this thread. The account of the save just made keeps its files,
    // which are compared below.
    ztdatamanager::KeepSavedFiles(false);
    // Reading the project back could hide a difference that the loader evens out, so the bytes are
    // compared with the text made from the whole project at once.
    EXPECT_EQ(ztdatamanager::FormatProjectText(expected), ReadBytes(scratch_ / "saved.ztpj"));
    ASSERT_NE(nullptr, ztdatamanager::LastSavedProject());
    EXPECT_EQ(files, ztdatamanager::LastSavedProject()->files);
}

// The account a save takes as it writes, with the files it names only on a
// thread that asked for them, and nothing kept of a save that failed.
TEST_F(DataManagerTest, EachThreadKeepsTheAccountOfItsLastSave) {
    const ProjectHandle project = Open();
    const BackgroundInfo image = ImageRecord("Z:\\img\\1.jpg");
    ASSERT_EQ(0, SS_Project_SetBackColorInfo(project, &image));
    // Two template clips of the same two files: they count as two clips, but their files are
    // listed once.
    AddPhotoScene(project, 0, {"Z:\\t\\a", "Z:\\t\\a"});
    AddPhotoScene(project, 1);
    // One image is given twice and another is also the background, so the counts and the list of
    // files have to differ.
    const char* images[] = {"Z:\\img\\2.jpg", "Z:\\img\\1.jpg", "Z:\\img\\2.jpg"};
    ASSERT_EQ(0, SS_MainVideoTrack_InsertImagesToClip(project, 0, 0, 0, images, 3));
    ASSERT_EQ(0, InsertImage(project, 0, 1, 2, "Z:\\img\\3.jpg"));
    ASSERT_EQ(0, SS_MainVideoTrack_InsertScene(project, 2,
                                               SS_VideoClip_New("Z:\\v.avi", kNone, kNone, 0, 0)));
    const TrackIndex music = SS_MusicTrack_GetTrackIndex(project);
    // Two music clips of the file that is also the video scene, which makes three uses of one
    // path.
    for (int32_t at = 0; at < 2; ++at)
        ASSERT_EQ(0, SS_Track_InsertClipItem(project, music, at,
                                             SS_AudioClip_New("Z:\\v.avi", kNone, kNone, music),
                                             at * 1.0));
    const std::string path = scratch_ / "p.ztpj";
    // Puts the five numbers in one list, so that one comparison covers them and a failure prints
    // them all.
    const auto counts = [](const ztdatamanager::SavedProject& saved) {
        return std::vector<std::size_t>{saved.scenes, saved.videoScenes, saved.templateClips,
                                        saved.images, saved.trackClips};
    };
    // Three scenes, one of them video; two template clips; 3 + 1 = 4 images with repeats counted
    // and the background left out; and two clips in tracks.
    const std::vector<std::size_t> expected = {3, 1, 2, 4, 2};

    ASSERT_EQ(0, SS_SaveProject(project, path.c_str()));
    ASSERT_NE(nullptr, ztdatamanager::LastSavedProject());
    EXPECT_EQ(expected, counts(*ztdatamanager::LastSavedProject()));
    // Expects that nothing earlier on this thread has left the list of files switched on.
    EXPECT_TRUE(ztdatamanager::LastSavedProject()->files.empty()) << "none asked for";

    ztdatamanager::KeepSavedFiles(true);
    ASSERT_EQ(0, SS_SaveProject(project, path.c_str()));
    // Kept to be compared after the other thread has saved, so it must still point to this
    // thread's account then.
    const ztdatamanager::SavedProject* saved = ztdatamanager::LastSavedProject();
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(expected, counts(*saved));
    // The background comes first, then the template files, the images and the video. "1.jpg" is
    // not repeated among the images, since the background has already named it.
    EXPECT_EQ((std::vector<std::string>{"Z:\\img\\1.jpg", "Z:\\t\\a.swf", "Z:\\t\\a.ini",
                                        "Z:\\img\\2.jpg", "Z:\\img\\3.jpg", "Z:\\v.avi"}),
              saved->files);

    // A new thread starts without an account and without the request for files made on this one.
    // Its save writes the same project to the same path, and the join comes before anything else
    // is read.
    std::thread([&] {
        EXPECT_EQ(nullptr, ztdatamanager::LastSavedProject());
        EXPECT_EQ(0, SS_SaveProject(project, path.c_str()));
        ASSERT_NE(nullptr, ztdatamanager::LastSavedProject());
        EXPECT_TRUE(ztdatamanager::LastSavedProject()->files.empty()) << "this thread asked none";
    }).join();
    EXPECT_EQ(saved, ztdatamanager::LastSavedProject()) << "another thread's save";
    // The files are still there, so the other thread's save, which listed none, did not write into
    // this account.
    EXPECT_EQ(6u, saved->files.size());

    // The directory does not exist, so the file cannot be made. The failure also ends the account
    // held until now, and saved is not used after this line.
    EXPECT_NE(0, SS_SaveProject(project, (scratch_ / "no/such/dir/p.ztpj").c_str()));
    EXPECT_EQ(nullptr, ztdatamanager::LastSavedProject()) << "a failed save";
    ztdatamanager::KeepSavedFiles(false);
}

// Files far beyond the first few hundred, each named twice, are each kept
// once in the order first named.
TEST_F(DataManagerTest, TheFilesOfABigProjectAreEachKeptOnce) {
    const ProjectHandle project = Open();
    const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project);
    constexpr int32_t kFiles = 5000;
    std::vector<std::string> expected;
    // Goes through the names twice: clips 0 and 5000 both name "0.avi". All the repeats come after
    // the last new name, so each is looked up among the full 5000.
    for (int32_t clip = 0; clip < 2 * kFiles; ++clip) {
        const std::string path = "Z:\\fx\\" + std::to_string(clip % kFiles) + ".avi";
        // The first pass alone adds to the expected list, which gives the order in which the files
        // are first named.
        if (clip < kFiles) expected.push_back(path);
        ASSERT_EQ(0,
                  SS_Track_InsertClipItem(project, effect, clip,
                                          SS_VideoClip_New(path.c_str(), kNone, kNone, 0, 0), 0.0));
    }
    ztdatamanager::KeepSavedFiles(true);
    ASSERT_EQ(0, SS_SaveProject(project, (scratch_ / "p.ztpj").c_str()));
    // Switched off before the checks, so that a failed assertion below cannot leave it on for the
    // tests that follow.
    ztdatamanager::KeepSavedFiles(false);
    ASSERT_NE(nullptr, ztdatamanager::LastSavedProject());
    // All 10000 clips are counted, although they name 5000 files between them.
    EXPECT_EQ(2u * kFiles, ztdatamanager::LastSavedProject()->trackClips);
    EXPECT_EQ(expected, ztdatamanager::LastSavedProject()->files);
}

}  // namespace
