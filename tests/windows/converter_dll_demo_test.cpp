// The shipped DLLs together: a host loads xmltoztpj.dll from its own
// directory, beside the real ztdatamanager.dll, the default theme and the
// demo, converts the demo script, and the project file it gets is read back
// with the data manager's reader.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "host_program.h"
#include "ztdatamanager/project_file.h"

namespace {

namespace zt = ztdatamanager;

// Marks a start or end that the expected clip leaves open.
constexpr double kNotGiven = zt::kTimeNotGiven;

// Makes a clip without a rectangle; the two illustrations get theirs afterwards.
zt::MediaClip Clip(const std::string& path, double start, double end) {
    return zt::MediaClip{path, start, end, std::nullopt};
}

// The demo script's project, its paths anchored at the host's directory.
zt::Project DemoProject(const std::string& host) {
    // The parts are appended directly, so host must end in a backslash.
    const std::string media = host + "demo\\media\\";
    const std::string templates = host + "demo\\templates\\";
    // A template is two files with one stem: duo gives duo.swf and duo.ini. Its slots start empty
    // and are filled below.
    const auto templ = [](const std::string& stem) {
        return zt::TemplateClip{stem + ".swf", stem + ".ini", {}};
    };
    zt::TemplateClip duo = templ(templates + "duo");
    // Slots are numbered from 0 and here hold one image each, so duo takes two photos and trio
    // three.
    duo.slots = {{0, {media + "beach.png"}}, {1, {media + "lake.png"}}};
    zt::TemplateClip trio = templ(templates + "trio");
    trio.slots = {
        {0, {media + "forest.png"}}, {1, {media + "city.png"}}, {2, {media + "snow.png"}}};
    // This template lies in the host's Themes directory, not among the demo's own, and takes the
    // one photo that is left.
    zt::TemplateClip fallback = templ(host + "Themes\\default");
    fallback.slots = {{0, {media + "sunset.png"}}};

    zt::Project project;
    project.background = {0, 0, 0, media + "sky.png"};
    // One photo scene with all three templates is expected between the two video scenes, not a
    // scene for each template.
    project.scenes = {zt::VideoScene{Clip(media + "intro.avi", 0, 4.5)},
                      zt::PhotoScene{{duo, trio, fallback}},
                      zt::VideoScene{Clip(media + "outro.avi", 1.5, kNotGiven)}};
    // The number after a clip is separate from the clip's own times: sparkles has 0 and 2 in the
    // clip and 1 beside it.
    project.effectTrack = {{Clip(media + "sparkles.avi", 0, 2), 1},
                           {Clip(media + "confetti.avi", kNotGiven, kNotGiven), 9.5}};
    zt::MediaClip balloon = Clip(media + "balloon.avi", kNotGiven, kNotGiven);
    balloon.rect = zt::Rect{40, 30, 360, 270};
    zt::MediaClip logo = Clip(media + "logo.png", kNotGiven, 12);
    logo.rect = zt::Rect{1100, 600, 1220, 680};
    // The balloon comes first although its number, 3, is larger than the logo's 0: the expected
    // list is not sorted by time.
    project.illustrationTrack = {{balloon, 3}, {logo, 0}};
    project.textTrack = {{Clip(media + "caption.avi", kNotGiven, kNotGiven), 2}};
    project.musicTrack = {{Clip(media + "theme.wav", 0, 2), 0},
                          {Clip(media + "applause.wav", kNotGiven, kNotGiven), 11}};
    return project;
}

TEST(ConverterDllDemo, ConvertsTheDemoScriptIntoARealProject) {
    // Given a bare name, Windows looks in the running program's own directory, where the library
    // lies.
    const HMODULE converter = LoadLibraryA("xmltoztpj.dll");
    ASSERT_NE(converter, nullptr) << "cannot load xmltoztpj.dll, error " << GetLastError();
    const auto convert =
        host_program::Bind<host_program::ConvertFunction>(converter, host_program::kMicrosoftName);
    ASSERT_NE(convert, nullptr);

    const std::string host = host_program::Directory();
    // Neither this string nor project is const, because convert is given mutable character
    // pointers.
    std::string script = host + "demo\\demo.xml";
    // The process number in the name keeps test programs that run at the same time from writing to
    // one file.
    const std::filesystem::path projectFile =
        std::filesystem::temp_directory_path() /
        ("xmltoztpj-demo-" + std::to_string(GetCurrentProcessId()) + ".ztpj");
    std::string project = projectFile.string();

    ASSERT_EQ(convert(script.data(), project.data()), 0);
    // The project is read into memory first, so the file and the converter can go before the
    // checks, and a failed check leaves no file behind.
    const zt::LoadResult loaded = zt::LoadProjectFile(project);
    std::filesystem::remove(projectFile);
    FreeLibrary(converter);

    // The next line dereferences the project, so a failed load has to end the test here.
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // The whole project is compared at once; a mismatch reports only that the two differ, not
    // where.
    EXPECT_TRUE(*loaded.project == DemoProject(host));
}

}  // namespace
