// The .ztpj reader on arbitrary files. A file reads as the same bytes read
// from memory do. A file it accepts must come back from the writer as a
// file that it accepts again and that writes the same bytes: reading and
// writing lose nothing of what the reader took in.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "ztdatamanager/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchDirectory() + "project.ztpj";
    fuzz::WriteFile(path, data, size);
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(path);
    // The file is read in pieces, its strings decoded in the file's buffer:
    // the same bytes in memory must give the same project or refusal.
    const ztdatamanager::LoadResult fromText = ztdatamanager::ParseProjectText(
        std::string(reinterpret_cast<const char*>(data), size), path);
    if (fromText.error != loaded.error || fromText.ok() != loaded.ok()) std::abort();
    if (!loaded.ok()) {
        if (loaded.error.empty()) std::abort();  // a refusal says why
        return 0;
    }
    const std::string written = ztdatamanager::FormatProjectText(*loaded.project);
    if (ztdatamanager::FormatProjectText(*fromText.project) != written) std::abort();
    const ztdatamanager::LoadResult again = ztdatamanager::ParseProjectText(written, "written");
    if (!again.ok() || ztdatamanager::FormatProjectText(*again.project) != written) std::abort();
    return 0;
}
