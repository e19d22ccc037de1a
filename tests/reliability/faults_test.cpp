// The recording data manager refuses each of the 16 operations in turn, at
// its first call or at every call, on a script that uses every element
// kind; the run goes on as the converter's behaviour says. The expected
// calls are built step by step below, each step stating what a refusal
// there leads to; every row also names calls that must follow one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "converter_fixture.h"
#include "recording_datamanager.h"

namespace {

constexpr char kScript[] =
    "<Slideshow>"
    "<BackgroundColor R=\"1\" G=\"2\" B=\"3\"/>"
    "<BackImage FileName=\"sky.png\"/>"
    "<MainTrack>"
    "<VideoScene FileName=\"v.avi\"/>"
    "<PhotoScene><SwfAction FileName=\"Themes\\one.swf\"/>"
    "<image name=\"a1.png\"/><image name=\"a2.png\"/></PhotoScene>"
    "<PhotoScene><SwfAction FileName=\"Themes\\one.swf\"/><image name=\"b.png\"/></PhotoScene>"
    "<VideoScene FileName=\"w.avi\"/>"
    "</MainTrack>"
    "<EffectTrack><c FileName=\"e1.avi\"/><c FileName=\"e2.avi\"/></EffectTrack>"
    "<IllustrateTrack><c FileName=\"i.png\" x=\"1\" y=\"2\" Width=\"3\" "
    "Height=\"4\"/></IllustrateTrack>"
    "<TextTrack><c FileName=\"t.avi\"/></TextTrack>"
    "<MusicTrack><c FileName=\"m1.wav\"/><c FileName=\"m2.wav\"/></MusicTrack>"
    "</Slideshow>";

// The calls of one run in which one operation is refused, and the results
// the recorder gives: fresh handles from 1 (a refused call takes none),
// status 0, the recorder's track indices.
class ExpectedRun {
public:
    ExpectedRun(std::string refused, bool everyCall)
        : refused_(std::move(refused)), every_(everyCall) {}

    uint32_t Handle(const std::string& operation, const std::string& arguments) {
        const uint32_t handle = Refuses(operation) ? 0 : next_++;
        Add(operation, arguments, std::to_string(handle));
        return handle;
    }
    int Status(const std::string& operation, const std::string& arguments) {
        const int status = Refuses(operation) ? 1 : 0;
        Add(operation, arguments, std::to_string(status));
        return status;
    }
    int Track(const std::string& operation, int index) {
        const int track = Refuses(operation) ? -1 : index;
        Add(operation, "1", std::to_string(track));
        return track;
    }

    std::vector<std::string> calls;

private:
    bool Refuses(const std::string& operation) {
        return operation == refused_ && (every_ || ++counts_[operation] == 1);
    }
    void Add(const std::string& operation, const std::string& arguments,
             const std::string& result) {
        calls.push_back(operation + "(" + arguments + ") = " + result);
    }

    std::string refused_;
    bool every_;
    uint32_t next_ = 1;
    std::map<std::string, int> counts_;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class FaultsTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        HostInScratch();
        WriteFile("Themes/one.ini", "[SWFINOF]\nnNumImages=1\n");
        host = ScratchAsConverterPath();
    }

    // A video scene: refused clip, no scene; the index is used up all the same.
    void VideoScene(ExpectedRun& run, int index, const std::string& file) const {
        const uint32_t clip =
            run.Handle("SS_VideoClip_New", Quoted(host + file) + ", -1, -1, 0, 0");
        if (clip)
            run.Status("SS_MainVideoTrack_InsertScene",
                       "1, " + std::to_string(index) + ", " + std::to_string(clip));
    }

    // A photo scene: the one-image template's clip and the first image,
    // then a default template clip for each further image. A refused scene
    // makes no further call; no other result is looked at.
    void PhotoScene(ExpectedRun& run, int index, const std::vector<std::string>& images) const {
        const uint32_t scene = run.Handle("SS_MainVideoTrack_NewScene", "1");
        if (!scene) return;
        const std::string at = "1, " + std::to_string(index) + ", ";
        run.Status("SS_MainVideoTrack_InsertScene", at + std::to_string(scene));
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::string stem = host + "Themes\\" + (i == 0 ? "one" : "default");
            run.Status("SS_MainVideoTrack_InsertSwfImageClipToScene",
                       at + std::to_string(i) + ", " + Quoted(stem + ".swf") + ", " +
                           Quoted(stem + ".ini"));
            run.Status("SS_MainVideoTrack_InsertImagesToClip",
                       at + std::to_string(i) + ", 0, [" + Quoted(host + images[i]) + "], 1");
        }
    }

    // A clip track: a refused clip is skipped; a refused insertion leaves the
    // position for the next clip; the track index is used unchecked.
    void ClipTrack(ExpectedRun& run, const std::string& indexOperation, int index,
                   const std::vector<std::string>& files, bool audio = false,
                   bool placed = false) const {
        const int track = run.Track(indexOperation, index);
        int position = 0;
        for (const std::string& file : files) {
            const uint32_t clip =
                audio ? run.Handle("SS_AudioClip_New",
                                   Quoted(host + file) + ", -1, -1, " + std::to_string(track))
                      : run.Handle("SS_VideoClip_New", Quoted(host + file) + ", -1, -1, 0, 0");
            if (!clip) continue;
            if (run.Status("SS_Track_InsertClipItem", "1, " + std::to_string(track) + ", " +
                                                          std::to_string(position) + ", " +
                                                          std::to_string(clip) + ", 0") == 0)
                ++position;
            if (placed)
                run.Status("SS_VideoClip_SetRectPos", std::to_string(clip) + ", {1, 2, 4, 6}");
        }
    }

    // The whole run; returns its result. A refused project ends it at once;
    // a refused save makes it fail, and the project is closed all the same.
    int Expect(ExpectedRun& run) const {
        if (!run.Handle("SS_CreateNewProject", "")) return -1;
        run.Status("SS_Project_SetBackColorInfo", "1, {1, 2, 3, \"\"}");
        run.Status("SS_Project_SetBackColorInfo", "1, {0, 0, 0, " + Quoted(host + "sky.png") + "}");
        VideoScene(run, 0, "v.avi");
        PhotoScene(run, 1, {"a1.png", "a2.png"});
        PhotoScene(run, 2, {"b.png"});
        VideoScene(run, 3, "w.avi");
        ClipTrack(run, "SS_EffectTrack_GetTrackIndex", recording::kEffectTrack,
                  {"e1.avi", "e2.avi"});
        ClipTrack(run, "SS_IllutionTrack_GetTrackIndex", recording::kIllustrationTrack, {"i.png"},
                  false, true);
        ClipTrack(run, "SS_TextTrack_GetTrackIndex", recording::kTextTrack, {"t.avi"});
        ClipTrack(run, "SS_MusicTrack_GetTrackIndex", recording::kMusicTrack, {"m1.wav", "m2.wav"},
                  true);
        const int saved = run.Status("SS_SaveProject", "1, " + Quoted(scratch + "project.ztpj"));
        run.Status("SS_CloseProject", "1");
        return saved == 0 ? 0 : -1;
    }

    std::string host;  // the scratch directory as the converter sees it
};

bool FollowOneAnother(const std::vector<std::string>& calls, const std::vector<std::string>& run) {
    return std::search(calls.begin(), calls.end(), run.begin(), run.end()) != calls.end();
}

TEST_F(FaultsTest, NoRefusal) {
    ExpectedRun run("", false);
    EXPECT_EQ(Convert(kScript), Expect(run));
    EXPECT_EQ(Calls(), run.calls);
    EXPECT_EQ(Calls().size(), 36u);
}

TEST_F(FaultsTest, EachOperationRefusedInTurn) {
    const std::string v = Quoted(host + "v.avi");
    const std::string m2 = Quoted(host + "m2.wav");
    const struct {
        const char* operation;
        int result;
        std::vector<std::string> following;  // calls that follow one another
    } rows[] = {
        {"SS_CreateNewProject", -1, {"SS_CreateNewProject() = 0"}},
        {"SS_SaveProject",
         -1,
         {"SS_SaveProject(1, " + Quoted(scratch + "project.ztpj") + ") = 1",
          "SS_CloseProject(1) = 0"}},
        {"SS_CloseProject", 0, {"SS_CloseProject(1) = 1"}},
        {"SS_Project_SetBackColorInfo",
         0,
         {"SS_Project_SetBackColorInfo(1, {1, 2, 3, \"\"}) = 1",
          "SS_Project_SetBackColorInfo(1, {0, 0, 0, " + Quoted(host + "sky.png") + "}) = 0"}},
        {"SS_MainVideoTrack_NewScene",
         0,
         {"SS_MainVideoTrack_NewScene(1) = 0", "SS_MainVideoTrack_NewScene(1) = 3",
          "SS_MainVideoTrack_InsertScene(1, 2, 3) = 0"}},
        {"SS_MainVideoTrack_InsertScene",
         0,
         {"SS_MainVideoTrack_InsertScene(1, 0, 2) = 1", "SS_MainVideoTrack_NewScene(1) = 3"}},
        {"SS_MainVideoTrack_InsertSwfImageClipToScene",
         0,
         {"SS_MainVideoTrack_InsertImagesToClip(1, 1, 0, 0, [" + Quoted(host + "a1.png") +
          "], 1) = 0"}},
        {"SS_MainVideoTrack_InsertImagesToClip",
         0,
         {"SS_MainVideoTrack_InsertImagesToClip(1, 1, 0, 0, [" + Quoted(host + "a1.png") +
          "], 1) = 1"}},
        {"SS_VideoClip_New",
         0,
         {"SS_VideoClip_New(" + v + ", -1, -1, 0, 0) = 0", "SS_MainVideoTrack_NewScene(1) = 2",
          "SS_MainVideoTrack_InsertScene(1, 1, 2) = 0"}},
        {"SS_AudioClip_New",
         0,
         {"SS_AudioClip_New(" + Quoted(host + "m1.wav") + ", -1, -1, 30) = 0",
          "SS_AudioClip_New(" + m2 + ", -1, -1, 30) = 10",
          "SS_Track_InsertClipItem(1, 30, 0, 10, 0) = 0"}},
        {"SS_Track_InsertClipItem",
         0,
         {"SS_Track_InsertClipItem(1, 10, 0, 6, 0) = 1",
          "SS_VideoClip_New(" + Quoted(host + "e2.avi") + ", -1, -1, 0, 0) = 7",
          "SS_Track_InsertClipItem(1, 10, 0, 7, 0) = 0"}},
        {"SS_VideoClip_SetRectPos",
         0,
         {"SS_VideoClip_SetRectPos(8, {1, 2, 4, 6}) = 1", "SS_TextTrack_GetTrackIndex(1) = 40"}},
        {"SS_TextTrack_GetTrackIndex",
         0,
         {"SS_TextTrack_GetTrackIndex(1) = -1",
          "SS_VideoClip_New(" + Quoted(host + "t.avi") + ", -1, -1, 0, 0) = 9",
          "SS_Track_InsertClipItem(1, -1, 0, 9, 0) = 0"}},
        {"SS_EffectTrack_GetTrackIndex", 0, {"SS_EffectTrack_GetTrackIndex(1) = -1"}},
        {"SS_IllutionTrack_GetTrackIndex",
         0,
         {"SS_IllutionTrack_GetTrackIndex(1) = -1",
          "SS_VideoClip_New(" + Quoted(host + "i.png") + ", -1, -1, 0, 0) = 8",
          "SS_Track_InsertClipItem(1, -1, 0, 8, 0) = 0",
          "SS_VideoClip_SetRectPos(8, {1, 2, 4, 6}) = 0"}},
        {"SS_MusicTrack_GetTrackIndex",
         0,
         {"SS_MusicTrack_GetTrackIndex(1) = -1",
          "SS_AudioClip_New(" + Quoted(host + "m1.wav") + ", -1, -1, -1) = 10"}},
    };
    for (const auto& row : rows) {
        for (const bool every : {false, true}) {
            const std::string what =
                std::string(row.operation) + (every ? ", every call" : ", first call");
            recording::Reset();
            recording::FailOperation(row.operation, every ? 0 : 1);
            ExpectedRun run(row.operation, every);
            const int expected = Expect(run);
            EXPECT_EQ(expected, row.result) << what;
            EXPECT_EQ(Convert(kScript), row.result) << what;
            EXPECT_EQ(Calls(), run.calls) << what;
            if (!every) {
                EXPECT_TRUE(FollowOneAnother(Calls(), row.following)) << what;
            }
        }
    }
}

}  // namespace
