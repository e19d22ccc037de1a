// The reader's input: a RapidJSON input stream over a ReadableFile.
#ifndef ZTDATAMANAGER_FILE_INPUT_STREAM_H
#define ZTDATAMANAGER_FILE_INPUT_STREAM_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "datamanager/format/string_escapes.h"
#include "datamanager/storage/readable_file.h"

namespace ztdatamanager {

// A RapidJSON input stream over a ReadableFile, read in pieces: the bytes
// of the file with '\0' after the last (RapidJSON's end of input).
class FileInputStream {
public:
    using Ch = char;

    explicit FileInputStream(ReadableFile& file);

    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        if (current_ != last_)
            ++current_;
        else
            Refill();
        return c;
    }
    // Takes the blanks that come now (what RapidJSON skips between tokens).
    // Indentation is runs of spaces: 8 are taken at a time.
    void SkipWhitespace() {
        for (;;) {
            Ch* at = current_;
            for (;;) {
                if (last_ - at >= static_cast<std::ptrdiff_t>(sizeof(uint64_t))) {
                    const uint64_t others = WordAt(at) ^ Repeated(' ');
                    if (others == 0) {
                        at += sizeof(uint64_t);
                        continue;
                    }
                    at += FirstMarked(others);
                }
                if (at == last_ || !IsBlank(*at)) break;
                ++at;
            }
            current_ = at;
            if (at != last_ || !IsBlank(*at)) return;
            Refill();
        }
    }
    // The bytes from the one that comes now to the piece's last, which is
    // left out: taking up to all of them never needs a refill.
    const Ch* Ahead(std::size_t& count) const {
        count = static_cast<std::size_t>(last_ - current_);
        return current_;
    }
    // Takes count of the bytes Ahead() gave.
    void Skip(std::size_t count) { current_ += count; }
    std::size_t Tell() const {
        return consumed_ + static_cast<std::size_t>(current_ - buffer_.get());
    }
    // Whether the byte that comes now is a NUL of the file, not the end.
    bool AtNulByte() const { return *current_ == '\0' && !atEnd_; }
    // Whether a read of the file failed.
    bool failed() const { return failed_; }

    // Writing is for in-place parsing, which this stream does not offer.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

private:
    static constexpr std::size_t kPieceSize = 1 << 16;

    static bool IsBlank(Ch c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void Refill();

    ReadableFile& file_;
    std::unique_ptr<Ch[]> buffer_;
    Ch* current_;
    Ch* last_;                  // the last byte of the piece in the buffer
    std::size_t consumed_ = 0;  // bytes of the pieces before the one in the buffer
    std::size_t filled_ = 0;    // bytes of the piece in the buffer
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace ztdatamanager

#endif
