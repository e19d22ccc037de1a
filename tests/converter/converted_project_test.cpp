// Scripts converted by the shipped library with the real data manager into
// project files, loaded back with the reader and compared with the model
// they must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#ifdef _WIN32
#  include <windows.h>
#endif

#include "media_files.h"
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

// What the command's summary counts in a project read from its file, and
// the files it names as "ztpj check" looks them up: each once.
std::string AccountOfFile(const Project& project) {
    std::size_t videoScenes = 0;
    std::size_t templateClips = 0;
    std::size_t images = 0;
    for (const ztdatamanager::Scene& scene : project.scenes) {
        const auto* photo = std::get_if<ztdatamanager::PhotoScene>(&scene);
        videoScenes += photo ? 0 : 1;
        if (!photo) continue;
        templateClips += photo->templates.size();
        for (const ztdatamanager::TemplateClip& clip : photo->templates)
            for (const auto& slot : clip.slots) images += slot.second.size();
    }
    const std::size_t trackClips = project.effectTrack.size() + project.illustrationTrack.size() +
                                   project.musicTrack.size() + project.textTrack.size();
    std::string account = std::to_string(project.scenes.size()) + " scenes, " +
                          std::to_string(videoScenes) + " video, " + std::to_string(templateClips) +
                          " template clips, " + std::to_string(images) + " images, " +
                          std::to_string(trackClips) + " track clips; files:";
    std::set<std::string> named;
    for (const ztpj::MediaUse& use : ztpj::MediaUses(project))
        if (named.insert(use.path).second) account += " " + use.path;
    return account;
}

// The same of the account the save took as it wrote the file.
std::string AccountOfSave(const ztdatamanager::SavedProject& saved) {
    std::string account = std::to_string(saved.scenes) + " scenes, " +
                          std::to_string(saved.videoScenes) + " video, " +
                          std::to_string(saved.templateClips) + " template clips, " +
                          std::to_string(saved.images) + " images, " +
                          std::to_string(saved.trackClips) + " track clips; files:";
    for (const std::string& file : saved.files) account += " " + file;
    return account;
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

// The account a conversion's save takes of what it writes is what reading
// the file back gives: the summary's counts, and each file the project
// names once, in the order the project first names it.
TEST_F(ConvertedProjectTest, TheSaveAccountsForWhatTheFileHolds) {
    const std::string tracks =
        "<EffectTrack><c FileName=\"fx.avi\"/><c FileName=\"fx.avi\"/></EffectTrack>"
        "<IllustrateTrack/><MusicTrack></MusicTrack>"
        "<TextTrack><c FileName=\"a.png\"/></TextTrack>";
    const std::string scripts[] = {
        "<Slideshow/>",
        "<Slideshow><BackImage FileName=\"a.png\"/><MainTrack>"
        "<VideoScene FileName=\"v.avi\"/><VideoScene FileName=\"v.avi\"/>"
        "<PhotoScene><image name=\"a.png\"/><image name=\"a.png\"/></PhotoScene>"
        "</MainTrack>" +
            tracks + "</Slideshow>",
        // A template without a settings file takes no image; the default
        // template takes one, and each further image has a clip of its own.
        "<Slideshow><MainTrack><PhotoScene/><PhotoScene><SwfAction FileName=\"none.swf\"/>"
        "</PhotoScene><PhotoScene><SwfAction FileName=\"Themes\\default.swf\"/>"
        "<image name=\"b.png\"/><image name=\"c.png\"/><image name=\"b.png\"/></PhotoScene>"
        "<PhotoScene><SwfAction FileName=\"none.swf\"/></PhotoScene></MainTrack></Slideshow>",
        "<Slideshow><MainTrack><VideoScene FileName=\"E:\\\xC4\xE9.avi\"/></MainTrack>" + tracks +
            "</Slideshow>",
    };
    ztdatamanager::KeepSavedFiles(true);
    for (const std::string& script : scripts) {
        const Project project = Convert(script);
        const ztdatamanager::SavedProject* saved = ztdatamanager::LastSavedProject();
        ASSERT_NE(nullptr, saved) << script;
        EXPECT_EQ(AccountOfFile(project), AccountOfSave(*saved)) << script;
    }
    ztdatamanager::KeepSavedFiles(false);
}

}  // namespace
