// "PhotoScene": template clips, their capacities, and where each image goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter_fixture.h"
#include "recording_datamanager.h"

namespace {

using CallList = std::vector<std::string>;

// Templates and their settings files live in the host directory, which is
// the scratch directory.
class PhotoSceneTest : public ConverterTest {
protected:
    // host must match the directory the converter resolves against, as the expected calls are
    // built from it.
    void SetUp() override {
        ConverterTest::SetUp();
        HostInScratch();
        host = ScratchAsConverterPath();
    }

    void WriteCapacity(const std::string& settingsName, const std::string& capacity) {
        WriteFile(settingsName, "[SWFINOF]\r\nnNumImages=" + capacity + "\r\n");
    }

    // Reads scene when it is called, so a test for a later scene must set scene before it builds
    // its expected list.
    std::string Template(int clip, const std::string& name, const std::string& settings) {
        return "SS_MainVideoTrack_InsertSwfImageClipToScene(1, " + std::to_string(scene) + ", " +
               std::to_string(clip) + ", \"" + host + name + "\", \"" + host + settings + "\") = 0";
    }
    std::string Template(int clip, const std::string& stem) {
        return Template(clip, stem + ".swf", stem + ".ini");
    }
    std::string Default(int clip) {
        return Template(clip, "Themes\\default.swf", "Themes\\default.ini");
    }
    std::string Image(int clip, int slot, const std::string& name) {
        return ImagePath(clip, slot, host + name);
    }
    std::string ImagePath(int clip, int slot, const std::string& path) {
        return "SS_MainVideoTrack_InsertImagesToClip(1, " + std::to_string(scene) + ", " +
               std::to_string(clip) + ", " + std::to_string(slot) + ", [\"" + path + "\"], 1) = 0";
    }

    // Converts one photo scene and returns the calls after its set-up.
    CallList ConvertScene(const std::string& children) {
        // Handles and calls start afresh, so a test can convert several scenes and the new scene
        // is handle 2 in each.
        recording::Reset();
        EXPECT_EQ(
            Convert(Script("<MainTrack><PhotoScene>" + children + "</PhotoScene></MainTrack>")), 0);
        CallList calls = HandlerCalls();
        // With fewer than two calls, begin() + 2 would lie past the end.
        if (calls.size() < 2) return calls;
        EXPECT_EQ(calls[0], "SS_MainVideoTrack_NewScene(1) = 2");
        EXPECT_EQ(calls[1], "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0");
        return CallList(calls.begin() + 2, calls.end());
    }

    static std::string Swf(const std::string& name) {
        return "<SwfAction FileName=\"" + name + "\"/>";
    }
    static std::string Img(const std::string& name) { return "<image name=\"" + name + "\"/>"; }
    static std::string Images(int first, int last) {
        std::string images;
        for (int i = first; i <= last; ++i) images += Img("p" + std::to_string(i));
        return images;
    }

    std::string host;
    int scene = 0;
};

// Capacities 2 and 3 take p1 to p5 in clip order. Each of the two images left over gets a default
// clip of its own, at the next clip positions 2 and 3, and lies in slot 0 there.
TEST_F(PhotoSceneTest, WorkedExampleTemplatesFirst) {
    WriteCapacity("a.ini", "2");
    WriteCapacity("b.ini", "3");
    EXPECT_EQ(ConvertScene(Swf("a.swf") + Swf("b.swf") + Images(1, 7)),
              (CallList{Template(0, "a"), Template(1, "b"), Image(0, 0, "p1"), Image(0, 1, "p2"),
                        Image(1, 0, "p3"), Image(1, 1, "p4"), Image(1, 2, "p5"), Default(2),
                        Image(2, 0, "p6"), Default(3), Image(3, 0, "p7")}));
}

// The places are those of the test above; only the calls come in another order, since each child
// is handled as it is read. Template b is inserted after p2, not ahead of all images.
TEST_F(PhotoSceneTest, WorkedExampleEachTemplateBeforeItsImages) {
    WriteCapacity("a.ini", "2");
    WriteCapacity("b.ini", "3");
    EXPECT_EQ(ConvertScene(Swf("a.swf") + Images(1, 2) + Swf("b.swf") + Images(3, 7)),
              (CallList{Template(0, "a"), Image(0, 0, "p1"), Image(0, 1, "p2"), Template(1, "b"),
                        Image(1, 0, "p3"), Image(1, 1, "p4"), Image(1, 2, "p5"), Default(2),
                        Image(2, 0, "p6"), Default(3), Image(3, 0, "p7")}));
}

TEST_F(PhotoSceneTest, SceneWithoutChildrenIsEmpty) { EXPECT_EQ(ConvertScene(""), CallList{}); }

TEST_F(PhotoSceneTest, ImagesWithoutTemplatesGetADefaultClipEach) {
    EXPECT_EQ(ConvertScene(Images(1, 3)),
              (CallList{Default(0), Image(0, 0, "p1"), Default(1), Image(1, 0, "p2"), Default(2),
                        Image(2, 0, "p3")}));
}

// Names must match exactly, so Image is not image, and a missing or empty file name drops the
// child. The dropped SwfAction elements take no clip position either: after template 0 the default
// clip for p3 is at 1.
TEST_F(PhotoSceneTest, ChildrenThatTakeNoSlot) {
    WriteCapacity("a.ini", "2");
    EXPECT_EQ(ConvertScene(Swf("a.swf") + Img("p1") +
                           "<Transition/><image/><image name=\"\"/>"
                           "<SwfAction/><SwfAction FileName=\"\"/><Image name=\"x\"/>"
                           "<!--image-->" +
                           Img("p2") + Img("p3")),
              (CallList{Template(0, "a"), Image(0, 0, "p1"), Image(0, 1, "p2"), Default(1),
                        Image(1, 0, "p3")}));
}

// The first template is still inserted at clip 0 but gets no image, so p1 starts at clip 1. All
// three texts behave as 0.
TEST_F(PhotoSceneTest, CapacityZeroNegativeOrNotANumberOnTheFirstTemplate) {
    WriteCapacity("b.ini", "2");
    for (const char* capacity : {"0", "-3", "abc"}) {
        WriteCapacity("a.ini", capacity);
        EXPECT_EQ(ConvertScene(Swf("a.swf") + Swf("b.swf") + Images(1, 3)),
                  (CallList{Template(0, "a"), Template(1, "b"), Image(1, 0, "p1"),
                            Image(1, 1, "p2"), Default(2), Image(2, 0, "p3")}))
            << capacity;
    }
}

// Unlike a first template, a later one with capacity 0 is not passed over: once p1 has filled a,
// p2 goes to slot 0 of b, and p3 moves on to c.
TEST_F(PhotoSceneTest, CapacityZeroOnALaterTemplateHoldsExactlyOneImage) {
    WriteCapacity("a.ini", "1");
    WriteCapacity("b.ini", "0");
    WriteCapacity("c.ini", "2");
    EXPECT_EQ(ConvertScene(Swf("a.swf") + Swf("b.swf") + Swf("c.swf") + Images(1, 4)),
              (CallList{Template(0, "a"), Template(1, "b"), Template(2, "c"), Image(0, 0, "p1"),
                        Image(1, 0, "p2"), Image(2, 0, "p3"), Image(2, 1, "p4")}));
}

// Both ways of having no capacity end as 0, and the position decides what that means. x comes
// first and gets no image; y comes second and gets one, p2, before p3 needs a default clip.
TEST_F(PhotoSceneTest, TemplateWithoutCapacityCountsAsCapacityZero) {
    // x.swf has no settings file, y.swf's gives no "nNumImages".
    WriteFile("y.ini", "[SWFINOF]\nother=3\n");
    WriteCapacity("b.ini", "2");
    EXPECT_EQ(ConvertScene(Swf("x.swf") + Swf("b.swf") + Images(1, 3)),
              (CallList{Template(0, "x"), Template(1, "b"), Image(1, 0, "p1"), Image(1, 1, "p2"),
                        Default(2), Image(2, 0, "p3")}));
    WriteCapacity("a.ini", "1");
    EXPECT_EQ(ConvertScene(Swf("a.swf") + Swf("y.swf") + Images(1, 3)),
              (CallList{Template(0, "a"), Template(1, "y"), Image(0, 0, "p1"), Image(1, 0, "p2"),
                        Default(2), Image(2, 0, "p3")}));
}

// Default clips and templates share one count of clip positions. The default clip for p1 takes 0,
// so a is at 1 and takes p2 and p3.
TEST_F(PhotoSceneTest, TemplateAfterADefaultClipGetsTheImagesThatFollow) {
    WriteCapacity("a.ini", "2");
    EXPECT_EQ(ConvertScene(Img("p1") + Swf("a.swf") + Images(2, 4)),
              (CallList{Default(0), Image(0, 0, "p1"), Template(1, "a"), Image(1, 0, "p2"),
                        Image(1, 1, "p3"), Default(2), Image(2, 0, "p4")}));
    WriteCapacity("b.ini", "1");
    EXPECT_EQ(ConvertScene(Swf("b.swf") + Images(1, 2) + Swf("a.swf") + Images(3, 5)),
              (CallList{Template(0, "b"), Image(0, 0, "p1"), Default(1), Image(1, 0, "p2"),
                        Template(2, "a"), Image(2, 0, "p3"), Image(2, 1, "p4"), Default(3),
                        Image(3, 0, "p5")}));
}

// The dot is not looked for. Cutting three characters from x.jpeg leaves x.j, so its settings are
// in x.jini, while clip.flv gives clip.ini.
TEST_F(PhotoSceneTest, SettingsPathReplacesTheLastThreeCharacters) {
    WriteCapacity("intro.ini", "1");
    WriteCapacity("clip.ini", "1");
    WriteCapacity("x.jini", "1");
    EXPECT_EQ(ConvertScene(Swf("intro.swf") + Swf("clip.flv") + Swf("x.jpeg") + Images(1, 3)),
              (CallList{Template(0, "intro.swf", "intro.ini"), Template(1, "clip.flv", "clip.ini"),
                        Template(2, "x.jpeg", "x.jini"), Image(0, 0, "p1"), Image(1, 0, "p2"),
                        Image(2, 0, "p3")}));
}

// The leading backslash is dropped before the host directory goes in front. p1 and p2 in clip 0
// show that the settings were found too; with capacity 0 a first template would get no image.
TEST_F(PhotoSceneTest, TemplatePathsAreAlwaysBelowTheHostDirectory) {
    WriteCapacity("t/a.ini", "2");
    EXPECT_EQ(ConvertScene(Swf("\\t\\a.swf") + Images(1, 3)),
              (CallList{Template(0, "t\\a"), Image(0, 0, "p1"), Image(0, 1, "p2"), Default(1),
                        Image(1, 0, "p3")}));
}

// The first scene leaves capacity 3 unused. Were it still in force in the second, p2 would go to
// slot 1 of b's clip and not to a default clip.
TEST_F(PhotoSceneTest, EachSceneStartsWithItsOwnCapacities) {
    WriteCapacity("a.ini", "3");
    WriteCapacity("b.ini", "1");
    recording::Reset();
    EXPECT_EQ(Convert(Script("<MainTrack><PhotoScene>" + Swf("a.swf") +
                             "</PhotoScene>"
                             "<PhotoScene>" +
                             Swf("b.swf") + Images(1, 2) +
                             "</PhotoScene>"
                             "</MainTrack>")),
              0);
    const CallList calls = HandlerCalls();
    scene = 1;
    EXPECT_EQ(CallList(calls.end() - 4, calls.end()),
              (CallList{Template(0, "b"), Image(0, 0, "p1"), Default(1), Image(1, 0, "p2")}));
}

// Template a has room for 2 images each time it is used: clip 2 takes p4 and p5 although clip 0 is
// already full, and the next scene starts again from empty clips.
TEST_F(PhotoSceneTest, TemplateUsedAgainInARunKeepsItsCapacity) {
    WriteCapacity("a.ini", "2");
    WriteCapacity("b.ini", "1");
    recording::Reset();
    EXPECT_EQ(
        Convert(Script("<MainTrack><PhotoScene>" + Swf("a.swf") + Swf("b.swf") + Swf("a.swf") +
                       Images(1, 6) + "</PhotoScene><PhotoScene>" + Swf("b.swf") + Swf("a.swf") +
                       Images(1, 4) + "</PhotoScene></MainTrack>")),
        0);
    const CallList calls = HandlerCalls();
    // First scene: 2 set-up calls, 3 templates, 6 images and 1 default clip make 12. Second scene:
    // 2, 2, 4 and 1 make 9. The ASSERT stops the test before iterators based on these numbers
    // could run past the end.
    ASSERT_EQ(calls.size(), 21u);
    EXPECT_EQ(CallList(calls.begin() + 2, calls.begin() + 12),
              (CallList{Template(0, "a"), Template(1, "b"), Template(2, "a"), Image(0, 0, "p1"),
                        Image(0, 1, "p2"), Image(1, 0, "p3"), Image(2, 0, "p4"), Image(2, 1, "p5"),
                        Default(3), Image(3, 0, "p6")}));
    scene = 1;
    EXPECT_EQ(CallList(calls.begin() + 14, calls.end()),
              (CallList{Template(0, "b"), Template(1, "a"), Image(0, 0, "p1"), Image(1, 0, "p2"),
                        Image(1, 1, "p3"), Default(2), Image(2, 0, "p4")}));
}

// A value remembered from an earlier run would change the places: p2 moves from a default clip to
// slot 1 once the file says 2. With the file gone the capacity is 0, so a, as first template, gets
// neither image.
TEST_F(PhotoSceneTest, SettingsChangedBetweenRunsAreReadAnew) {
    const std::string children = Swf("a.swf") + Images(1, 2);
    WriteCapacity("a.ini", "1");
    EXPECT_EQ(ConvertScene(children),
              (CallList{Template(0, "a"), Image(0, 0, "p1"), Default(1), Image(1, 0, "p2")}));
    WriteCapacity("a.ini", "2");
    EXPECT_EQ(ConvertScene(children),
              (CallList{Template(0, "a"), Image(0, 0, "p1"), Image(0, 1, "p2")}));
    std::filesystem::remove(scratch + "a.ini");
    EXPECT_EQ(ConvertScene(children), (CallList{Template(0, "a"), Default(1), Image(1, 0, "p1"),
                                                Default(2), Image(2, 0, "p2")}));
}

// A scene handle of 0 ends the first scene before its children: p1 is in neither the calls nor the
// trace. Position 0 is used up all the same, so the second scene goes to 1.
TEST_F(PhotoSceneTest, RefusedSceneReadsNoChildren) {
    recording::FailOperation("SS_MainVideoTrack_NewScene", 1);
    EXPECT_EQ(Convert(Script("<MainTrack><PhotoScene>" + Img("p1") +
                             "</PhotoScene>"
                             "<PhotoScene>" +
                             Img("p2") + "</PhotoScene></MainTrack>")),
              0);
    scene = 1;
    EXPECT_EQ(
        HandlerCalls(),
        (CallList{"SS_MainVideoTrack_NewScene(1) = 0", "SS_MainVideoTrack_NewScene(1) = 2",
                  "SS_MainVideoTrack_InsertScene(1, 1, 2) = 0", Default(0), Image(0, 0, "p2")}));
    EXPECT_EQ(trace, "\n+name: value=[p2]");
}

TEST_F(PhotoSceneTest, TraceAtDepthFour) {
    WriteCapacity("a.ini", "1");
    ConvertScene("<SwfAction Duration=\"2\" FileName=\"a.swf\"/><image name=\"p1\"/>");
    EXPECT_EQ(trace, "\n+Duration: value=[2]+FileName: value=[a.swf]\n+name: value=[p1]");
}

// Limits measured against the host D:\Apps\Host\ (13 characters): a
// resolved path must fit 254 characters.
class PhotoSceneLimitsTest : public PhotoSceneTest {
protected:
    // Calls the set-up of ConverterTest, not of PhotoSceneTest, which would move the host to the
    // scratch directory and upset the lengths counted below.
    void SetUp() override {
        ConverterTest::SetUp();
        host = "D:\\Apps\\Host\\";
    }
};

// A path of 255 characters drops its child entirely: the second template takes no clip position,
// and neither long image gets a default clip. So the two images that fit land at clips 1 and 2.
TEST_F(PhotoSceneLimitsTest, TemplateAndImagePathsMustFit) {
    const std::string fits(241 - 4, 't');     // with ".swf", resolves to 254 characters
    const std::string crosses(242 - 4, 't');  // resolves to 255
    const std::string image(241, 'i');
    const std::string absolute = "E:\\" + std::string(251, 'i');  // 254 characters
    // The template that fits has no settings file here: capacity 0, so the
    // images go to default clips.
    EXPECT_EQ(ConvertScene(Swf(fits + ".swf") + Swf(crosses + ".swf") + Img(image) +
                           Img(image + "i") + Img(absolute) + Img(absolute + "i")),
              (CallList{Template(0, fits), Default(1), Image(1, 0, image), Default(2),
                        ImagePath(2, 0, absolute)}));
}

}  // namespace
