// A host that loads the converter DLL the way applications do and binds
// ConvertXmlToZtpj by its decorated names. The DLL sits in a directory of
// its own beside the recording data manager built as ztdatamanager.dll.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host_program.h"

namespace {

using host_program::Bind;
using host_program::ConvertFunction;
using host_program::kGnuName;
using host_program::kMicrosoftName;
using TranscriptFunction = const char* (*)();

// The names in a loaded module's export table, in the table's order.
std::vector<std::string> ExportedNames(HMODULE module) {
    // A loaded module's handle is the address its image is mapped at, so adding a relative address
    // from the headers to base gives a readable pointer.
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::string> names;
    // Without an export directory the entry's address means nothing, and following it would read
    // other bytes of the image as a name table.
    if (entry.Size == 0) return names;
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    // AddressOfNames leads to an array of 32-bit offsets from base, each to a null-terminated
    // name. A function exported by ordinal alone has no entry here and is not listed.
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + nameOffsets[i]));
    return names;
}

// Splits at line feeds. A final line feed adds no empty line, and empty text gives an empty
// vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Loads the converter before each test and releases it afterwards, with a work directory of the
// test's own below the host directory.
class ConverterDllHost : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dll = host_program::Directory() + "recording\\xmltoztpj.dll";
        // The DLL's own directory is searched first for its ztdatamanager.dll.
        converter = LoadLibraryExA(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(converter, nullptr) << "cannot load " << dll << ", error " << GetLastError();
        // This looks only among modules already loaded and takes no reference, so TearDown has no
        // FreeLibrary to match it.
        dataManager = GetModuleHandleA("ztdatamanager.dll");
        ASSERT_NE(dataManager, nullptr);
        std::random_device random;
        work = host_program::Directory() + "dll-host-test-" + std::to_string(random()) + "\\";
        std::filesystem::create_directories(work);
    }

    void TearDown() override {
        std::filesystem::remove_all(work);
        // Googletest calls TearDown even after an ASSERT in SetUp has failed, so converter can
        // still be null here.
        if (converter) FreeLibrary(converter);
    }

    // Writes a file below the work directory and returns its path.
    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = work + name;
        // The name may hold subdirectories, as T\two.ini does, and opening a stream does not
        // create them.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the given line ends; text mode would write "\r\n" as "\r\r\n". The
        // temporary stream closes at the end of the statement, so the file is complete before its
        // path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::vector<std::string> Transcript() {
        const auto transcript =
            Bind<TranscriptFunction>(dataManager, "RecordingDataManager_Transcript");
        EXPECT_NE(transcript, nullptr);
        // The check above is an EXPECT because ASSERT cannot be used in a function that returns a
        // value, so a null function must be handled here.
        return transcript ? Lines(transcript()) : std::vector<std::string>{};
    }

    HMODULE converter = nullptr;
    HMODULE dataManager = nullptr;
    std::string work;  // below the host directory, with a final backslash
};

TEST_F(ConverterDllHost, BindsConvertXmlToZtpjByEitherDecoratedName) {
    const auto gnu = Bind<ConvertFunction>(converter, kGnuName);
    const auto microsoft = Bind<ConvertFunction>(converter, kMicrosoftName);
    // Without this check two failed lookups would compare equal below and pass as one function.
    ASSERT_NE(gnu, nullptr);
    EXPECT_EQ(microsoft, gnu);
    EXPECT_EQ(Bind<ConvertFunction>(converter, "ConvertXmlToZtpj"), nullptr);
}

TEST_F(ConverterDllHost, ExportsNothingButConvertXmlToZtpj) {
    // Linkers sort the export name table by byte value for the loader's binary search, so the name
    // starting with '?' (0x3F) comes before the one starting with '_' (0x5F).
    EXPECT_EQ(ExportedNames(converter), (std::vector<std::string>{kMicrosoftName, kGnuName}));
}

// The media paths are anchored at the host program's directory, not at the
// DLL's; the template's settings file is read with CR LF line ends.
TEST_F(ConverterDllHost, ConvertsAScriptThroughTheDataManagerBesideIt) {
    const std::string relative = work.substr(host_program::Directory().size());
    WriteFile("T\\two.ini", "[SWFINOF]\r\nnNumImages=2\r\n");
    // The text stops inside the FileName attribute, so that head + relative + tail names the
    // template below this run's work directory.
    const std::string head = R"(<?xml version="1.0"?>
<Slideshow>
  <BackgroundColor R="1" G="2" B="3"/>
  <MainTrack>
    <VideoScene FileName="clips\a.avi" StartTimeInFile="1.5" EndTimeInFile="4"/>
    <PhotoScene>
      <SwfAction FileName=")";
    const std::string tail = R"(T\two.swf"/>
      <image name="p\1.jpg"/>
      <image name="p\2.jpg"/>
      <image name="p\3.jpg"/>
    </PhotoScene>
  </MainTrack>
</Slideshow>
)";
    // Both strings are non-const because the function takes char*, and data() then gives writable,
    // null-terminated text.
    std::string script = WriteFile("script.xml", head + relative + tail);
    std::string project = work + "project.ztpj";
    const auto convert = Bind<ConvertFunction>(converter, kMicrosoftName);
    ASSERT_NE(convert, nullptr);

    ASSERT_EQ(convert(script.data(), project.data()), 0);

    const std::string host = host_program::Directory();
    // Ends in the dot, so that the expected calls can add "swf" or "ini" to it.
    const std::string templates = host + relative + "T\\two.";
    // The recorder numbers what it creates: project 1, video clip 2, photo scene 3. The settings
    // file gives two.swf two images, so p\1.jpg and p\2.jpg fill places 0 and 1 of clip 0, and
    // p\3.jpg goes to place 0 of a second clip made from the default theme.
    EXPECT_EQ(
        Transcript(),
        (std::vector<std::string>{
            "SS_CreateNewProject() = 1",
            "SS_Project_SetBackColorInfo(1, {1, 2, 3, \"\"}) = 0",
            "SS_VideoClip_New(\"" + host + "clips\\a.avi\", 1.5, 4, 0, 0) = 2",
            "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0",
            "SS_MainVideoTrack_NewScene(1) = 3",
            "SS_MainVideoTrack_InsertScene(1, 1, 3) = 0",
            "SS_MainVideoTrack_InsertSwfImageClipToScene(1, 1, 0, \"" + templates + "swf\", \"" +
                templates + "ini\") = 0",
            "SS_MainVideoTrack_InsertImagesToClip(1, 1, 0, 0, [\"" + host + "p\\1.jpg\"], 1) = 0",
            "SS_MainVideoTrack_InsertImagesToClip(1, 1, 0, 1, [\"" + host + "p\\2.jpg\"], 1) = 0",
            "SS_MainVideoTrack_InsertSwfImageClipToScene(1, 1, 1, \"" + host +
                "Themes\\default.swf\", \"" + host + "Themes\\default.ini\") = 0",
            "SS_MainVideoTrack_InsertImagesToClip(1, 1, 1, 0, [\"" + host + "p\\3.jpg\"], 1) = 0",
            "SS_SaveProject(1, \"" + project + "\") = 0",
            "SS_CloseProject(1) = 0",
        }));
}

}  // namespace
