// The demo script, which uses every element of the vocabulary, converted
// through the exported function: every data manager call, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_fixture.h"
#include "fake_host_path.h"

namespace {

using EndToEndTest = ConverterTest;

// Projects, clips and scenes draw their handles from one counter: the project is 1, the intro clip
// 2, the photo scene 3, and the last music clip 11. One call more or less that creates something
// shifts all later handles.
TEST_F(EndToEndTest, DemoScriptGivesEveryCallInOrder) {
    // The host lives in examples/, so demo\... paths reach the demo's files.
    std::string host = "Z:";
    // Writes the source path the converter's way: /src/examples/ becomes Z:\src\examples\.
    for (char c : std::string(XMLTOZTPJ_SOURCE_DIR "/examples/")) host += c == '/' ? '\\' : c;
    // Must precede the conversion, which takes the directory from this path and drops the file
    // name.
    fake_host::SetExecutablePath((host + "host.exe").c_str());
    const std::string demo = host + "demo\\";

    // The script is opened by its native path, while the recorded calls name media in the drive Z:
    // form.
    ASSERT_EQ(ConvertFile(XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml", "demo.ztpj"), 0);
    // The scene is named by its position, 1, and not by its handle, 3. Template and settings file
    // share directory and stem.
    const auto templ = [&](int clip, const std::string& stem, const std::string& dir) {
        return "SS_MainVideoTrack_InsertSwfImageClipToScene(1, 1, " + std::to_string(clip) +
               ", \"" + dir + stem + ".swf\", \"" + dir + stem + ".ini\") = 0";
    };
    // Slots count from 0 within each template clip, and each call passes a list of one image.
    const auto image = [&](int clip, int slot, const std::string& name) {
        return "SS_MainVideoTrack_InsertImagesToClip(1, 1, " + std::to_string(clip) + ", " +
               std::to_string(slot) + ", [\"" + demo + "media\\" + name + ".png\"], 1) = 0";
    };
    const std::string media = demo + "media\\";
    // Calls follow the script's order and not the track indices: the text track, 40, comes before
    // the music track, 30. The six images fill two slots of duo, three of trio and one of the
    // default template. Rectangles hold edges, so {40, 30, 360, 270} is 320 wide and 240 high.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{
                  "SS_CreateNewProject() = 1",
                  "SS_Project_SetBackColorInfo(1, {16, 24, 48, \"\"}) = 0",
                  "SS_Project_SetBackColorInfo(1, {0, 0, 0, \"" + media + "sky.png\"}) = 0",
                  "SS_VideoClip_New(\"" + media + "intro.avi\", 0, 4.5, 0, 0) = 2",
                  "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0",
                  "SS_MainVideoTrack_NewScene(1) = 3",
                  "SS_MainVideoTrack_InsertScene(1, 1, 3) = 0",
                  templ(0, "duo", demo + "templates\\"),
                  image(0, 0, "beach"),
                  image(0, 1, "lake"),
                  templ(1, "trio", demo + "templates\\"),
                  image(1, 0, "forest"),
                  image(1, 1, "city"),
                  image(1, 2, "snow"),
                  templ(2, "default", host + "Themes\\"),
                  image(2, 0, "sunset"),
                  "SS_VideoClip_New(\"" + media + "outro.avi\", 1.5, -1, 0, 0) = 4",
                  "SS_MainVideoTrack_InsertScene(1, 2, 4) = 0",
                  "SS_EffectTrack_GetTrackIndex(1) = 10",
                  "SS_VideoClip_New(\"" + media + "sparkles.avi\", 0, 2, 0, 0) = 5",
                  "SS_Track_InsertClipItem(1, 10, 0, 5, 1) = 0",
                  "SS_VideoClip_New(\"" + media + "confetti.avi\", -1, -1, 0, 0) = 6",
                  "SS_Track_InsertClipItem(1, 10, 1, 6, 9.5) = 0",
                  "SS_IllutionTrack_GetTrackIndex(1) = 20",
                  "SS_VideoClip_New(\"" + media + "balloon.avi\", -1, -1, 0, 0) = 7",
                  "SS_Track_InsertClipItem(1, 20, 0, 7, 3) = 0",
                  "SS_VideoClip_SetRectPos(7, {40, 30, 360, 270}) = 0",
                  "SS_VideoClip_New(\"" + media + "logo.png\", -1, 12, 0, 0) = 8",
                  "SS_Track_InsertClipItem(1, 20, 1, 8, 0) = 0",
                  "SS_VideoClip_SetRectPos(8, {1100, 600, 1220, 680}) = 0",
                  "SS_TextTrack_GetTrackIndex(1) = 40",
                  "SS_VideoClip_New(\"" + media + "caption.avi\", -1, -1, 0, 0) = 9",
                  "SS_Track_InsertClipItem(1, 40, 0, 9, 2) = 0",
                  "SS_MusicTrack_GetTrackIndex(1) = 30",
                  "SS_AudioClip_New(\"" + media + "theme.wav\", 0, 2, 30) = 10",
                  "SS_Track_InsertClipItem(1, 30, 0, 10, 0) = 0",
                  "SS_AudioClip_New(\"" + media + "applause.wav\", -1, -1, 30) = 11",
                  "SS_Track_InsertClipItem(1, 30, 1, 11, 11) = 0",
                  "SS_SaveProject(1, \"demo.ztpj\") = 0",
                  "SS_CloseProject(1) = 0",
              }));
}

}  // namespace
