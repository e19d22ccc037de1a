/*
 * Reads the file piece by piece into one reused buffer; a failed read also ends the input.
 */
#include "datamanager/format/file_input_stream.h"

namespace ztdatamanager {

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
    // At the end last_ equals current_, so Take() calls Refill() again instead of stepping past
    // the NUL.
    last_ = atEnd_ ? current_ : current_ + filled_ - 1;
}

}  // namespace ztdatamanager
