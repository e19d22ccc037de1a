// ReadIniValue on arbitrary settings files, with the photo scene builder's
// section and key and with buffers from roomy to one character.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "settings/ini_reader.h"

namespace {

// The value must be a terminated text within the buffer, and empty when not found.
void Read(const char* path, const char* key, std::size_t capacity) {
    char value[256];
    std::memset(value, 'x', sizeof value);
    const bool found = xmltoztpj::ReadIniValue(path, "SWFINOF", key, value, capacity);
    const void* end = std::memchr(value, '\0', capacity);
    if (!end) std::abort();
    if (!found && value[0] != '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchDirectory() + "settings.ini";
    fuzz::WriteFile(path, data, size);
    for (const std::size_t capacity : {std::size_t{255}, std::size_t{8}, std::size_t{1}}) {
        Read(path.c_str(), "nNumImages", capacity);
        Read(path.c_str(), "", capacity);
    }
    return 0;
}
