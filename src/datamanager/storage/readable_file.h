// Files opened for reading as project files: opened without blocking (a FIFO
// or a device in place of a project never holds a reader up) and taken only
// when the open descriptor is a regular file, which is then read up to the
// size it had when it was opened, never more.
#ifndef ZTDATAMANAGER_READABLE_FILE_H
#define ZTDATAMANAGER_READABLE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace ztdatamanager {

class ReadableFile {
public:
    // Opens path; when that fails, or the file is not a regular file,
    // isOpen() is false and problem() says why.
    explicit ReadableFile(const std::string& path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    const std::string& problem() const { return problem_; }
    uint64_t size() const { return size_; }

    // Reads on from where the last read ended, up to count bytes and never
    // beyond size(); 0 at the end, -1 on a read error (problem() says it).
    long Read(char* into, std::size_t count);
    // Starts reading again from the first byte; false on a failure.
    bool Rewind();

private:
    int descriptor_ = -1;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    std::string problem_;
};

}  // namespace ztdatamanager

#endif
