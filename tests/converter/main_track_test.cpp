// "MainTrack" scene numbering and "VideoScene" clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_fixture.h"
#include "recording_datamanager.h"

namespace {

using MainTrackTest = ConverterTest;
using CallList = std::vector<std::string>;

// The scenes go in as raw XML, so a test can also pass comments, unknown tags or nothing.
std::string MainTrack(const std::string& scenes) {
    return Script("<MainTrack>" + scenes + "</MainTrack>");
}

TEST_F(MainTrackTest, EmptyMainTrackInsertsNothing) {
    EXPECT_EQ(Convert(MainTrack("")), 0);
    EXPECT_EQ(HandlerCalls(), CallList{});
}

// A position is used up by each node whose value is VideoScene or PhotoScene, and TinyXML gives a
// comment its text as value. Positions here: VideoScene without FileName 0, PhotoScene 1, v.avi 2,
// the two comments 3 and 4, w.avi 5. The PhotoScene comment is even inserted, as handle 4, while
// positions 0 and 4 stay without a call. Transition, Other and lower-case videoscene take no
// position, although the last has a FileName.
TEST_F(MainTrackTest, SceneIndexCountsEverySceneElementWhetherOrNotItInserted) {
    EXPECT_EQ(Convert(MainTrack("<VideoScene/>"
                                "<PhotoScene/>"
                                "<Transition/><videoscene FileName=\"x.avi\"/><Other/>"
                                "<VideoScene FileName=\"v.avi\"/>"
                                "<!--PhotoScene--><!--VideoScene-->"
                                "<VideoScene FileName=\"w.avi\"/>")),
              0);
    EXPECT_EQ(HandlerCalls(), (CallList{
                                  "SS_MainVideoTrack_NewScene(1) = 2",
                                  "SS_MainVideoTrack_InsertScene(1, 1, 2) = 0",
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\v.avi\", -1, -1, 0, 0) = 3",
                                  "SS_MainVideoTrack_InsertScene(1, 2, 3) = 0",
                                  "SS_MainVideoTrack_NewScene(1) = 4",
                                  "SS_MainVideoTrack_InsertScene(1, 3, 4) = 0",
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\w.avi\", -1, -1, 0, 0) = 5",
                                  "SS_MainVideoTrack_InsertScene(1, 5, 5) = 0",
                              }));
}

// Only the position restarts. Handles run on from 2 to 4 over both tracks and the first argument
// stays 1, so c.avi goes to position 0, where a.avi went before.
TEST_F(MainTrackTest, EachMainTrackNumbersItsScenesFromZero) {
    EXPECT_EQ(Convert(Script("<MainTrack><VideoScene FileName=\"a.avi\"/>"
                             "<VideoScene FileName=\"b.avi\"/></MainTrack>"
                             "<MainTrack><VideoScene FileName=\"c.avi\"/></MainTrack>")),
              0);
    EXPECT_EQ(HandlerCalls(), (CallList{
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\a.avi\", -1, -1, 0, 0) = 2",
                                  "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0",
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\b.avi\", -1, -1, 0, 0) = 3",
                                  "SS_MainVideoTrack_InsertScene(1, 1, 3) = 0",
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\c.avi\", -1, -1, 0, 0) = 4",
                                  "SS_MainVideoTrack_InsertScene(1, 0, 4) = 0",
                              }));
}

// A missing or empty time becomes -1. Other text gives the number it starts with, or 0: abc is 0
// and 3s is 3. An end before the start, as with 9 and 2, is passed on unchanged. A path with a
// drive is kept; others are appended to the host directory without dropping a leading backslash,
// which leaves two in a row.
TEST_F(MainTrackTest, VideoSceneTimesAndPaths) {
    const struct {
        const char* attributes;
        const char* clip;
    } cases[] = {
        {"FileName=\"a.avi\" EndTimeInFile=\"12.5\"", "\"D:\\Apps\\Host\\a.avi\", -1, 12.5"},
        {"FileName=\"a.avi\" StartTimeInFile=\"\"", "\"D:\\Apps\\Host\\a.avi\", -1, -1"},
        {"FileName=\"a.avi\" StartTimeInFile=\"abc\" EndTimeInFile=\"3s\"",
         "\"D:\\Apps\\Host\\a.avi\", 0, 3"},
        {"FileName=\"a.avi\" StartTimeInFile=\"9\" EndTimeInFile=\"2\"",
         "\"D:\\Apps\\Host\\a.avi\", 9, 2"},
        {"FileName=\"D:\\media\\clip.avi\"", "\"D:\\media\\clip.avi\", -1, -1"},
        {"FileName=\"media\\clip.avi\"", "\"D:\\Apps\\Host\\media\\clip.avi\", -1, -1"},
        {"FileName=\"\\media\\clip.avi\"", "\"D:\\Apps\\Host\\\\media\\clip.avi\", -1, -1"},
    };
    for (const auto& c : cases) {
        // Clears the handles and calls of the previous row, so each row's clip is handle 2 again.
        recording::Reset();
        EXPECT_EQ(Convert(MainTrack(std::string("<VideoScene ") + c.attributes + "/>")), 0);
        EXPECT_EQ(HandlerCalls(), (CallList{
                                      std::string("SS_VideoClip_New(") + c.clip + ", 0, 0) = 2",
                                      "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0",
                                  }))
            << c.attributes;
    }
}

// Each trace line repeats what the one before it held. The third adds nothing, as the scene has no
// EndTimeInFile.
TEST_F(MainTrackTest, VideoSceneTraceAtDepthFour) {
    EXPECT_EQ(Convert(MainTrack("<VideoScene FileName=\"a.avi\" StartTimeInFile=\"2.5\"/>")), 0);
    EXPECT_EQ(trace,
              "\n+FileName: value=[a.avi]"
              "\n+FileName: value=[a.avi]+StartTimeInFile: value=[2.5]"
              "\n+FileName: value=[a.avi]+StartTimeInFile: value=[2.5]");
}

// A clip handle of 0 means refusal: a.avi gets no InsertScene call but still uses up position 0,
// so b.avi goes to 1. The conversion goes on and returns 0.
TEST_F(MainTrackTest, RefusedVideoClipIsNotInserted) {
    recording::FailOperation("SS_VideoClip_New", 1);
    EXPECT_EQ(
        Convert(MainTrack("<VideoScene FileName=\"a.avi\"/><VideoScene FileName=\"b.avi\"/>")), 0);
    EXPECT_EQ(HandlerCalls(), (CallList{
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\a.avi\", -1, -1, 0, 0) = 0",
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\b.avi\", -1, -1, 0, 0) = 2",
                                  "SS_MainVideoTrack_InsertScene(1, 1, 2) = 0",
                              }));
}

TEST_F(MainTrackTest, FileNameThatDoesNotFitSkipsTheScene) {
    // 255-character buffers: a value of 254 characters fits, 255 do not; a
    // value of 241 resolves to 254 characters under D:\Apps\Host\, 242 to 255.
    const struct {
        std::string fileName;
        bool converted;
    } cases[] = {
        {"E:\\" + std::string(251, 'v'), true},
        {"E:\\" + std::string(252, 'v'), false},
        {std::string(241, 'v'), true},
        {std::string(242, 'v'), false},
    };
    for (const auto& c : cases) {
        recording::Reset();
        EXPECT_EQ(Convert(MainTrack("<VideoScene FileName=\"" + c.fileName + "\"/>")), 0);
        // A converted scene makes two calls, the new clip and its insertion; a skipped one makes
        // none. The message gives the length, which tells the rows apart.
        EXPECT_EQ(HandlerCalls().size(), c.converted ? 2u : 0u) << c.fileName.size();
    }
}

}  // namespace
