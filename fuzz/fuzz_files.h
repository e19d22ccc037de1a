// Scratch files for the fuzz targets: each input is written to a file,
// since the code under test reads files by path.
#ifndef XMLTOZTPJ_FUZZ_FUZZ_FILES_H
#define XMLTOZTPJ_FUZZ_FUZZ_FILES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// A private directory for this process's files, with a final slash.
inline const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/xmltoztpj-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern) + "/";
    }();
    return directory;
}

inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, size, 1, file) != 1)) std::abort();
    std::fclose(file);
}

inline void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, text.data(), text.size());
}

}  // namespace fuzz

#endif
