#include "datamanager/storage/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

namespace ztdatamanager {

namespace {

#ifdef _WIN32
using FileStatus = struct _stati64;
int OpenForReading(const std::string& path) { return _open(path.c_str(), _O_RDONLY | _O_BINARY); }
int StatusOf(int descriptor, FileStatus& status) { return _fstati64(descriptor, &status); }
long ReadSome(int descriptor, char* into, std::size_t count) {
    constexpr std::size_t kLargestRead = 1u << 30;
    return _read(descriptor, into,
                 static_cast<unsigned>(count < kLargestRead ? count : kLargestRead));
}
bool SeekToStart(int descriptor) { return _lseeki64(descriptor, 0, SEEK_SET) == 0; }
void Close(int descriptor) { _close(descriptor); }
#else
using FileStatus = struct stat;
// Without blocking: opening a FIFO that has no writer would wait for one.
int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int StatusOf(int descriptor, FileStatus& status) { return fstat(descriptor, &status); }
long ReadSome(int descriptor, char* into, std::size_t count) {
    ssize_t got;
    do got = read(descriptor, into, count);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}
bool SeekToStart(int descriptor) { return lseek(descriptor, 0, SEEK_SET) == 0; }
void Close(int descriptor) { close(descriptor); }
#endif

std::string ErrnoText() { return std::generic_category().message(errno); }

// What a file that is not a regular file is, for the message that refuses it.
const char* KindOf(unsigned mode) {
    if ((mode & S_IFMT) == S_IFDIR) return "a directory";
    if ((mode & S_IFMT) == S_IFCHR) return "a device";
#ifdef S_IFIFO
    if ((mode & S_IFMT) == S_IFIFO) return "a FIFO (a named pipe)";
#endif
#ifdef S_IFBLK
    if ((mode & S_IFMT) == S_IFBLK) return "a device";
#endif
#ifdef S_IFSOCK
    if ((mode & S_IFMT) == S_IFSOCK) return "a socket";
#endif
    return "not a regular file";
}

}  // namespace

ReadableFile::ReadableFile(const std::string& path) {
    const int descriptor = OpenForReading(path);
    if (descriptor < 0) {
        problem_ = "cannot open the file: " + ErrnoText();
        return;
    }
    FileStatus status;
    if (StatusOf(descriptor, status) != 0) {
        problem_ = "cannot read the file: " + ErrnoText();
    } else if ((status.st_mode & S_IFMT) != S_IFREG) {
        problem_ =
            std::string("cannot read it: it is ") + KindOf(status.st_mode) + ", not a project file";
    } else {
        descriptor_ = descriptor;
        size_ = static_cast<uint64_t>(status.st_size);
        return;
    }
    Close(descriptor);
}

ReadableFile::~ReadableFile() {
    if (descriptor_ >= 0) Close(descriptor_);
}

long ReadableFile::Read(char* into, std::size_t count) {
    const uint64_t left = size_ - position_;
    if (left < count) count = static_cast<std::size_t>(left);
    if (count == 0) return 0;
    const long got = ReadSome(descriptor_, into, count);
    if (got < 0) {
        problem_ = "cannot read the file: " + ErrnoText();
        return -1;
    }
    position_ += static_cast<uint64_t>(got);
    return got;
}

bool ReadableFile::Rewind() {
    if (!SeekToStart(descriptor_)) {
        problem_ = "cannot read the file: " + ErrnoText();
        return false;
    }
    position_ = 0;
    return true;
}

FileInputStream::FileInputStream(ReadableFile& file)
    : file_(file), buffer_(new Ch[kPieceSize + 1]), current_(buffer_.get()), last_(current_) {
    Refill();
}

void FileInputStream::Refill() {
    if (atEnd_) return;  // stays on the '\0' after the last byte
    consumed_ += filled_;
    const long got = file_.Read(buffer_.get(), kPieceSize);
    failed_ = got < 0;
    filled_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    current_ = buffer_.get();
    buffer_[filled_] = '\0';
    atEnd_ = filled_ == 0;
    last_ = atEnd_ ? current_ : current_ + filled_ - 1;
}

}  // namespace ztdatamanager
