// The whole conversion of a script: ConvertXmlToZtpj with the recording data
// manager, the host in a scratch directory that holds a few template
// settings files, and the attribute trace sent to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_host_path.h"
#include "fuzz_files.h"
#include "recording_datamanager.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

// The scratch directory as the converter sees it: Z:\tmp\...\ (Z: is the root).
std::string ConverterPath(const std::string& native) {
    std::string path = "Z:";
    for (char c : native) path += c == '/' ? '\\' : c;
    return path;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    const std::string& scratch = fuzz::ScratchDirectory();
    fake_host::SetExecutablePath((ConverterPath(scratch) + "host.exe").c_str());
    // Templates the seed scripts name: Themes\two.swf holds 2 images, one.swf 1,
    // none.swf gives no capacity, and the default theme.
    if (std::system(("mkdir -p " + scratch + "Themes").c_str()) != 0) std::abort();
    fuzz::WriteFile(scratch + "Themes/two.ini", "[SWFINOF]\nnNumImages=2\n");
    fuzz::WriteFile(scratch + "Themes/one.ini", "[SWFINOF]\r\nnNumImages=1\r\n");
    fuzz::WriteFile(scratch + "Themes/none.ini", "[OTHER]\nx=1\n");
    fuzz::WriteFile(scratch + "Themes/default.ini", "[SWFINOF]\nnNumImages=1\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script = fuzz::ScratchDirectory() + "script.xml";
    std::string project = fuzz::ScratchDirectory() + "project.ztpj";
    fuzz::WriteFile(script, data, size);
    recording::Reset();
    const int result = ConvertXmlToZtpj(script.data(), project.data());

    // Every run opens a project first and closes it last; it saves only
    // when it succeeds.
    const std::vector<std::string> calls = recording::CallTexts();
    if (result != 0 && result != -1) std::abort();
    if (calls.size() < 2 || !StartsWith(calls.front(), "SS_CreateNewProject(") ||
        !StartsWith(calls.back(), "SS_CloseProject("))
        std::abort();
    const bool saved = StartsWith(calls[calls.size() - 2], "SS_SaveProject(");
    if (saved != (result == 0)) std::abort();
    return 0;
}
