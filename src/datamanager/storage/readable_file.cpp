/*
 * Opens a path through the platform layer and keeps the descriptor only once it is known to be a
 * regular file. The size taken at that moment bounds the later reads. Failures are not thrown:
 * their cause is left in problem_.
 */
#include "datamanager/storage/readable_file.h"

#include "platform/file_system.h"

namespace ztdatamanager {

using platform::LastCause;

ReadableFile::ReadableFile(const std::string& path) {
    const int descriptor = platform::OpenForReading(path);
    if (descriptor < 0) {
        problem_ = "cannot open the file: " + LastCause();
        return;
    }
    platform::OpenedFile file;
    if (!platform::LookAtOpened(descriptor, file)) {
        problem_ = "cannot read the file: " + LastCause();
    } else if (!file.regular) {
        problem_ = std::string("cannot read it: it is ") + file.kind + ", not a project file";
    } else {
        descriptor_ = descriptor;
        size_ = file.size;
        return;
    }
    // Only the two failures get here, with descriptor_ still -1, so the destructor does not close
    // the descriptor again.
    platform::CloseFile(descriptor);
}

ReadableFile::~ReadableFile() {
    if (descriptor_ >= 0) platform::CloseFile(descriptor_);
}

long ReadableFile::Read(char* into, std::size_t count) {
    // With size_ 10 and position_ 8, a count of 4 becomes 2; once both are read, the next call
    // returns 0 without a system read.
    const uint64_t left = size_ - position_;
    if (left < count) count = static_cast<std::size_t>(left);
    if (count == 0) return 0;
    const long got = platform::ReadSome(descriptor_, into, count);
    if (got < 0) {
        problem_ = "cannot read the file: " + LastCause();
        return -1;
    }
    position_ += static_cast<uint64_t>(got);
    return got;
}

bool ReadableFile::Rewind() {
    if (!platform::SeekToStart(descriptor_)) {
        problem_ = "cannot read the file: " + LastCause();
        return false;
    }
    position_ = 0;
    return true;
}

}  // namespace ztdatamanager
