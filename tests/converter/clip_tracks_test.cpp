// "EffectTrack", "IllustrateTrack", "MusicTrack" and "TextTrack" clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_fixture.h"
#include "recording_datamanager.h"

namespace {

using ClipTracksTest = ConverterTest;
using CallList = std::vector<std::string>;

// One row per track element, holding what differs between them. The tests run the same script for
// each row and build the expected calls from it with NewClip and Insert, so a new track element
// needs only a new row here.
struct TrackKind {
    const char* element;
    const char* indexCall;  // the track index operation's recorded call
    std::string track;      // the index it gives
    // Chooses the expected clip constructor and its last arguments in NewClip.
    bool audio;
};

// Tests pick rows by position, kTracks[0] for effects and kTracks[1] for illustrations, so the
// order matters. The four indices differ, which makes a clip put on the wrong track show up in the
// recorded text.
const TrackKind kTracks[] = {
    {"EffectTrack", "SS_EffectTrack_GetTrackIndex(1) = 10", "10", false},
    {"IllustrateTrack", "SS_IllutionTrack_GetTrackIndex(1) = 20", "20", false},
    {"MusicTrack", "SS_MusicTrack_GetTrackIndex(1) = 30", "30", true},
    {"TextTrack", "SS_TextTrack_GetTrackIndex(1) = 40", "40", false},
};

// The times go in as ready text, start then end. For "1.5, 0" and handle 2, a video clip ends in
// "1.5, 0, 0, 0) = 2" and a music clip in "1.5, 0, 30) = 2". Handle 0 stands for a failed
// creation.
std::string NewClip(const TrackKind& kind, const std::string& path, const std::string& times,
                    int handle) {
    return std::string(kind.audio ? "SS_AudioClip_New(\"" : "SS_VideoClip_New(\"") + path + "\", " +
           times + (kind.audio ? ", " + kind.track : ", 0, 0") + ") = " + std::to_string(handle);
}

// The leading 1 is the project handle, so this fits only the first project after a reset. A
// nonzero status marks a refused insertion.
std::string Insert(const TrackKind& kind, int position, int handle, const std::string& start,
                   int status = 0) {
    return "SS_Track_InsertClipItem(1, " + kind.track + ", " + std::to_string(position) + ", " +
           std::to_string(handle) + ", " + start + ") = " + std::to_string(status);
}

std::string Track(const TrackKind& kind, const std::string& clips) {
    return Script(std::string("<") + kind.element + ">" + clips + "</" + kind.element + ">");
}

// HandlerCalls leaves out the calls that create, save and close the project, so the index call is
// all that remains.
TEST_F(ClipTracksTest, TrackWithoutClipsOnlyFetchesItsIndex) {
    for (const TrackKind& kind : kTracks) {
        // Handles start again here; without it the next kind's project would get a handle other
        // than 1.
        recording::Reset();
        EXPECT_EQ(Convert(Track(kind, "")), 0);
        EXPECT_EQ(HandlerCalls(), CallList{kind.indexCall}) << kind.element;
        recording::Reset();
        // A comment whose whole text is the element's name is expected to act like an empty track
        // element.
        EXPECT_EQ(Convert(Script(std::string("<!--") + kind.element + "-->")), 0);
        EXPECT_EQ(HandlerCalls(), CallList{kind.indexCall}) << kind.element;
    }
}

// The tag name plays no part. The child without FileName, the comment and the text create no clip
// and use up no position, so the last element lands at position 1.
TEST_F(ClipTracksTest, EveryChildElementWithAFileNameIsAClip) {
    for (const TrackKind& kind : kTracks) {
        recording::Reset();
        EXPECT_EQ(Convert(Track(kind,
                                "<Clip FileName=\"a.avi\" StartTimeInFile=\"1.5\" "
                                "EndTimeInFile=\"abc\" StartTimeInTrack=\"3s\"/>"
                                "<NoFile StartTimeInFile=\"1\"/><!-- a comment -->text"
                                "<anything FileName=\"\\c.avi\"/>")),
                  0);
        // A missing file time becomes -1, while "abc" gives 0 and "3s" gives 3. A missing
        // StartTimeInTrack gives 0. The leading backslash of the second path is not doubled after
        // the host directory.
        EXPECT_EQ(HandlerCalls(), (CallList{
                                      kind.indexCall,
                                      NewClip(kind, "D:\\Apps\\Host\\a.avi", "1.5, 0", 2),
                                      Insert(kind, 0, 2, "3"),
                                      NewClip(kind, "D:\\Apps\\Host\\c.avi", "-1, -1", 3),
                                      Insert(kind, 1, 3, "0"),
                                  }))
            << kind.element;
    }
}

TEST_F(ClipTracksTest, RefusedInsertionKeepsThePosition) {
    for (const TrackKind& kind : kTracks) {
        recording::Reset();
        // The second argument names which call fails, counted from one: here the first insertion
        // and the second creation.
        recording::FailOperation("SS_Track_InsertClipItem", 1);
        recording::FailOperation(kind.audio ? "SS_AudioClip_New" : "SS_VideoClip_New", 2);
        EXPECT_EQ(Convert(Track(kind,
                                "<c FileName=\"a\"/><c FileName=\"b\"/><c FileName=\"c\"/>"
                                "<c FileName=\"d\"/>")),
                  0);
        // Clip a gets handle 2 but is refused at position 0. Clip b is never created, so no
        // insertion follows and no handle is used up. Clip c takes handle 3 and position 0 again,
        // and only then does d move on to position 1.
        EXPECT_EQ(HandlerCalls(), (CallList{
                                      kind.indexCall,
                                      NewClip(kind, "D:\\Apps\\Host\\a", "-1, -1", 2),
                                      Insert(kind, 0, 2, "0", 1),
                                      NewClip(kind, "D:\\Apps\\Host\\b", "-1, -1", 0),
                                      NewClip(kind, "D:\\Apps\\Host\\c", "-1, -1", 3),
                                      Insert(kind, 0, 3, "0"),
                                      NewClip(kind, "D:\\Apps\\Host\\d", "-1, -1", 4),
                                      Insert(kind, 1, 4, "0"),
                                  }))
            << kind.element;
    }
}

// The position belongs to the element and not to the track: both clips go to index 10 at position
// 0, while the handles run on from 2 to 3.
TEST_F(ClipTracksTest, EachTrackElementStartsAgainAtPositionZero) {
    const TrackKind& effect = kTracks[0];
    EXPECT_EQ(Convert(Script("<EffectTrack><c FileName=\"a\"/></EffectTrack>"
                             "<EffectTrack><c FileName=\"b\"/></EffectTrack>")),
              0);
    EXPECT_EQ(HandlerCalls(), (CallList{
                                  effect.indexCall,
                                  NewClip(effect, "D:\\Apps\\Host\\a", "-1, -1", 2),
                                  Insert(effect, 0, 2, "0"),
                                  effect.indexCall,
                                  NewClip(effect, "D:\\Apps\\Host\\b", "-1, -1", 3),
                                  Insert(effect, 0, 3, "0"),
                              }));
}

// The rectangle is {x, y, x + Width, y + Height}, and is set only when Width and Height are both
// nonzero. A negative width is kept, as in 10 - 5 = 5, and 2147483647 + 1 comes out as
// -2147483648. A missing x or y counts as 0.
TEST_F(ClipTracksTest, IllustrationRectangleAfterInsertion) {
    const TrackKind& illustration = kTracks[1];
    const struct {
        const char* placement;
        const char* rect;  // null: no rectangle
    } cases[] = {
        {"x=\"10\" y=\"20\" Width=\"100\" Height=\"50\"", "{10, 20, 110, 70}"},
        {"x=\"10\" y=\"20\" Width=\"100\"", nullptr},
        {"x=\"10\" y=\"20\" Width=\"-5\" Height=\"5\"", "{10, 20, 5, 25}"},
        {"x=\"10\" y=\"20\" Width=\"0\" Height=\"5\"", nullptr},
        {"Width=\"3\" Height=\"4\"", "{0, 0, 3, 4}"},
        {"x=\"2147483647\" y=\"1\" Width=\"1\" Height=\"1\"", "{2147483647, 1, -2147483648, 2}"},
        {"x=\"7px\" y=\"abc\" Width=\"\" Height=\"2\"", nullptr},
    };
    for (const auto& c : cases) {
        // A refused insertion changes only its own status. The clip still exists under handle 2,
        // so the same rectangle call is expected in both passes.
        for (bool refused : {false, true}) {
            recording::Reset();
            if (refused) recording::FailOperation("SS_Track_InsertClipItem");
            EXPECT_EQ(Convert(Track(illustration,
                                    std::string("<c FileName=\"a.png\" ") + c.placement + "/>")),
                      0);
            CallList expected{illustration.indexCall,
                              NewClip(illustration, "D:\\Apps\\Host\\a.png", "-1, -1", 2),
                              Insert(illustration, 0, 2, "0", refused ? 1 : 0)};
            if (c.rect)
                expected.push_back(std::string("SS_VideoClip_SetRectPos(2, ") + c.rect + ") = 0");
            EXPECT_EQ(HandlerCalls(), expected) << c.placement;
        }
    }
}

// Looking up FileName stops at the first attribute, which gives the short line. The seven full
// lines match the three times, x, y, Width and Height: finding the last attribute prints the same
// text as searching in vain.
TEST_F(ClipTracksTest, IllustrationTraceVisitsPlacementAfterTimes) {
    EXPECT_EQ(Convert(Track(kTracks[1], "<c FileName=\"a\" Width=\"4\"/>")), 0);
    const std::string both = "\n+FileName: value=[a]+Width: value=[4]";
    EXPECT_EQ(trace, "\n+FileName: value=[a]" + both + both + both + both + both +
                         "\n+FileName: value=[a]+Width: value=[4]" + both);
}

// The short path comes second, so anything left over from the 200 characters before it would show
// at its end.
TEST_F(ClipTracksTest, BackslashPathsInARowDoNotLeakIntoEachOther) {
    const TrackKind& effect = kTracks[0];
    EXPECT_EQ(Convert(Track(effect, "<c FileName=\"\\" + std::string(200, 'l') +
                                        "\"/><c FileName=\"\\s.avi\"/>")),
              0);
    // Entries 0 to 2 are the index call and the first clip's creation and insertion, so entry 3
    // creates the second clip.
    EXPECT_EQ(HandlerCalls()[3], NewClip(effect, "D:\\Apps\\Host\\s.avi", "-1, -1", 3));
}

// The host directory has 13 characters, so 241 more make 254, which fits, and 242 make 255, which
// does not. The absolute path has 3 + 252 = 255 and is skipped too. Skipped clips use neither
// handle nor position, hence handle 3 at position 1 for the last one.
TEST_F(ClipTracksTest, ValuesAndPathsThatDoNotFitSkipTheClipOrTakeTheDefault) {
    const TrackKind& effect = kTracks[0];
    // The text is a valid number, so only its length can explain the default of -1.
    const std::string longTime = "1" + std::string(254, '0');  // 255 characters
    EXPECT_EQ(Convert(Track(effect, "<c FileName=\"" + std::string(241, 'f') +
                                        "\"/>"
                                        "<c FileName=\"" +
                                        std::string(242, 'f') +
                                        "\"/>"
                                        "<c FileName=\"E:\\" +
                                        std::string(252, 'f') +
                                        "\"/>"
                                        "<c FileName=\"a\" StartTimeInFile=\"" +
                                        longTime + "\"/>")),
              0);
    EXPECT_EQ(HandlerCalls(),
              (CallList{
                  effect.indexCall,
                  NewClip(effect, "D:\\Apps\\Host\\" + std::string(241, 'f'), "-1, -1", 2),
                  Insert(effect, 0, 2, "0"),
                  NewClip(effect, "D:\\Apps\\Host\\a", "-1, -1", 3),
                  Insert(effect, 1, 3, "0"),
              }));
}

}  // namespace
