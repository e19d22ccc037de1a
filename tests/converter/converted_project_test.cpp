// Scripts converted by the shipped library with the real data manager into
// project files, loaded back with the reader and compared with the model
// they must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#  include <windows.h>
#endif

#include "scratch.h"
#include "xmltoztpj/xmltoztpj.h"
#include "ztdatamanager/project_file.h"

namespace {

namespace fs = std::filesystem;
using ztdatamanager::Project;

// The directory of this program as the converter names it, with its final
// backslash; on POSIX drive Z: is the root.
std::string HostDirectory() {
#ifdef _WIN32
    char path[MAX_PATH];
    const std::string executable(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    return executable.substr(0, executable.rfind('\\') + 1);
#else
    std::string host = "Z:";
    for (char c : fs::canonical("/proc/self/exe").parent_path().string())
        host += c == '/' ? '\\' : c;
    return host + '\\';
#endif
}

class ConvertedProjectTest : public ::testing::Test {
protected:
    void SetUp() override { host = HostDirectory(); }

    // Converts script into a project file and reads it back.
    Project Convert(const std::string& script) {
        std::string scriptPath = scratch.Write("script.xml", script);
        std::string projectPath = scratch / "project.ztpj";
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        const int result = ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 0);
        const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(projectPath);
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        return loaded.ok() ? *loaded.project : Project{};
    }

    ScratchDirectory scratch;
    std::string host;  // the directory of this program, where relative paths go
};

TEST_F(ConvertedProjectTest, EveryKindOfElementReachesTheFile) {
    const Project project = Convert(
        "<Slideshow><BackgroundColor R=\"1\" G=\"2\" B=\"3\"/>"
        "<MainTrack>"
        "<VideoScene FileName=\"v.avi\" StartTimeInFile=\"1.25\"/>"
        "<PhotoScene><image name=\"a.png\"/><image name=\"E:\\b.png\"/></PhotoScene>"
        "</MainTrack>"
        "<EffectTrack><c FileName=\"fx.avi\" StartTimeInTrack=\"2\"/></EffectTrack>"
        "<IllustrateTrack><c FileName=\"i.png\" x=\"1\" y=\"2\" Width=\"3\" Height=\"4\"/>"
        "</IllustrateTrack>"
        "<MusicTrack><c FileName=\"m.wav\" EndTimeInFile=\"9\"/></MusicTrack>"
        "<TextTrack><c FileName=\"t.avi\"/></TextTrack>"
        "</Slideshow>");

    Project expected;
    expected.background = {1, 2, 3, ""};
    expected.scenes.push_back(ztdatamanager::VideoScene{{host + "v.avi", 1.25, -1.0, {}}});
    ztdatamanager::PhotoScene photo;
    const std::string defaultTemplate = host + "Themes\\default.swf";
    const std::string defaultSettings = host + "Themes\\default.ini";
    photo.templates.push_back({defaultTemplate, defaultSettings, {{0, {host + "a.png"}}}});
    photo.templates.push_back({defaultTemplate, defaultSettings, {{0, {"E:\\b.png"}}}});
    expected.scenes.push_back(photo);
    expected.effectTrack.push_back({{host + "fx.avi", -1.0, -1.0, {}}, 2.0});
    expected.illustrationTrack.push_back(
        {{host + "i.png", -1.0, -1.0, ztdatamanager::Rect{1, 2, 4, 6}}, 0.0});
    expected.musicTrack.push_back({{host + "m.wav", -1.0, 9.0, {}}, 0.0});
    expected.textTrack.push_back({{host + "t.avi", -1.0, -1.0, {}}, 0.0});
    EXPECT_EQ(project, expected);
}

TEST_F(ConvertedProjectTest, EveryPathByteRoundTrips) {
    // Bytes 0x01 to 0xFF in file names, in two clips to keep each path
    // within its 254 characters. Markup and control characters are written
    // as character references, which the parser turns back into the bytes
    // (a raw carriage return would be read as a line end).
    std::string clips;
    std::string names[2];
    for (int byte = 1; byte <= 0xFF; ++byte) {
        std::string& name = names[byte < 0x80 ? 0 : 1];
        name += static_cast<char>(byte);
        if (byte < 0x20 || byte == '"' || byte == '&' || byte == '<' || byte == '>' || byte == 0x7F)
            clips += "&#" + std::to_string(byte) + ";";
        else
            clips += static_cast<char>(byte);
        if (byte == 0x7F || byte == 0xFF) clips += "\"/><c FileName=\"E:\\";
    }
    const Project project = Convert("<Slideshow><EffectTrack><c FileName=\"E:\\" + clips +
                                    "\"/></EffectTrack></Slideshow>");
    ASSERT_EQ(project.effectTrack.size(), 3u);
    EXPECT_EQ(project.effectTrack[0].clip.path, "E:\\" + names[0]);
    EXPECT_EQ(project.effectTrack[1].clip.path, "E:\\" + names[1]);
    EXPECT_EQ(project.effectTrack[2].clip.path, "E:\\");
}

TEST_F(ConvertedProjectTest, WindowsCodePageNamesAreKeptByteForByte) {
    // "\xC4\xE9" is Ä é in Windows-1252; "\xCE\xC4\xBC\xFE" is GBK for 文件.
    const Project project = Convert(
        "<Slideshow><BackImage FileName=\"Fotos\\\xC4\xE9.jpg\"/>"
        "<MusicTrack><c FileName=\"\xCE\xC4\xBC\xFE.wav\"/></MusicTrack></Slideshow>");
    EXPECT_EQ(project.background.imagePath, host + "Fotos\\\xC4\xE9.jpg");
    ASSERT_EQ(project.musicTrack.size(), 1u);
    EXPECT_EQ(project.musicTrack[0].clip.path, host + "\xCE\xC4\xBC\xFE.wav");
}

}  // namespace
