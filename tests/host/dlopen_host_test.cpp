// A host that loads the shipped converter library at run time, as hosts do:
// dlopen, the decorated name through dlsym, and a conversion against
// whichever data manager library the loader finds (here the recording one).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ConvertFunction = int (*)(char*, char*);
using TranscriptFunction = const char* (*)();

// This test program's directory in the converter's path form (Z:\...\).
std::string HostDirectory() {
    std::string path = "Z:";
    for (char c : std::filesystem::canonical("/proc/self/exe").parent_path().string())
        path += c == '/' ? '\\' : c;
    return path + "\\";
}

TEST(DlopenHostTest, ConvertsThroughTheDecoratedName) {
    void* library = dlopen(XMLTOZTPJ_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(dlsym(library, "ConvertXmlToZtpj"), nullptr);  // no plain name
    const auto convert =
        reinterpret_cast<ConvertFunction>(dlsym(library, "_Z16ConvertXmlToZtpjPcS_"));
    ASSERT_NE(convert, nullptr) << dlerror();
    // The data manager the loader found for the converter: the recording one.
    void* dataManager = dlopen("libztdatamanager.so.1", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(dataManager, nullptr) << dlerror();
    const auto transcript =
        reinterpret_cast<TranscriptFunction>(dlsym(dataManager, "RecordingDataManager_Transcript"));
    ASSERT_NE(transcript, nullptr) << "the converter did not load the recording data manager";

    const std::string script = testing::TempDir() + "dlopen_host.xml";
    std::ofstream(script) << "<Slideshow><BackgroundColor R=\"1\" G=\"2\" B=\"3\"/>"
                             "<EffectTrack><c FileName=\"fx\\a.avi\"/></EffectTrack></Slideshow>";
    std::string scriptPath = script;
    std::string projectPath = "out.ztpj";
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    EXPECT_EQ(convert(scriptPath.data(), projectPath.data()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(transcript()),
              "SS_CreateNewProject() = 1\n"
              "SS_Project_SetBackColorInfo(1, {1, 2, 3, \"\"}) = 0\n"
              "SS_EffectTrack_GetTrackIndex(1) = 10\n"
              "SS_VideoClip_New(\"" +
                  HostDirectory() +
                  "fx\\a.avi\", -1, -1, 0, 0) = 2\n"
                  "SS_Track_InsertClipItem(1, 10, 0, 2, 0) = 0\n"
                  "SS_SaveProject(1, \"out.ztpj\") = 0\n"
                  "SS_CloseProject(1) = 0\n");
    std::remove(script.c_str());
    dlclose(dataManager);
    dlclose(library);
}

}  // namespace
