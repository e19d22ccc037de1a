/*
 * Cuts a byte stream into frames. Feed appends to one buffer and Next is called until it returns
 * nothing; NextHeader leaves the body's length in length_, and Next then waits for that many
 * bytes. read_ marks how much of the buffer is used up, and that part is erased at the next Feed,
 * or as soon as a message empties the buffer. A length over the limit stops the reader for good,
 * and later input is dropped.
 */
#include "lsp/message_reader.h"

#include <cctype>
#include <charconv>

namespace lsp {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The length a header block gives, or none when it gives none, or one
// that is no decimal number.
std::optional<std::size_t> ContentLength(std::string_view headers) {
    std::optional<std::size_t> length;
    while (!headers.empty()) {
        const std::size_t end = headers.find('\n');
        const std::string_view line = headers.substr(0, end);
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            !EqualIgnoringCase(Trimmed(line.substr(0, colon)), "Content-Length"))
            continue;
        const std::string_view digits = Trimmed(line.substr(colon + 1));
        std::size_t value = 0;
        const auto [rest, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole trimmed text must be the number: "12a" leaves rest short of the end, "-5" and
        // a value too large for size_t give an error, and either one voids the block even after a
        // good line.
        if (error != std::errc() || rest != digits.data() + digits.size() || digits.empty())
            return std::nullopt;
        // No return here, so the last of several such headers counts.
        length = value;
    }
    return length;
}

}  // namespace

void MessageReader::Feed(std::string_view bytes) {
    if (stopped_) return;
    if (read_ > 0) {
        buffer_.erase(0, read_);
        read_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<Frame> MessageReader::NextHeader() {
    const std::string_view rest = std::string_view(buffer_).substr(read_);
    std::size_t end = rest.find("\r\n\r\n");
    std::size_t separator = 4;
    if (end == std::string_view::npos) {  // a client that ends its lines with LF alone
        end = rest.find("\n\n");
        separator = 2;
    }
    if (end == std::string_view::npos) {
        if (rest.size() <= kMaxHeaderLength) return std::nullopt;
        read_ = buffer_.size();  // no header ends here: nothing of it can be used
        return Frame{Frame::Kind::kBadHeader, {}};
    }
    const std::optional<std::size_t> length = ContentLength(rest.substr(0, end));
    // Moved on before the length is judged, so that after a bad header the next call starts behind
    // it.
    read_ += end + separator;
    if (!length) return Frame{Frame::Kind::kBadHeader, {}};
    if (*length > kMaxMessageLength) {
        stopped_ = true;
        buffer_.clear();
        read_ = 0;
        return Frame{Frame::Kind::kTooLong, {}};
    }
    length_ = *length;
    // Returning none means two things, header read or header incomplete; Next tells them apart by
    // length_.
    return std::nullopt;
}

std::optional<Frame> MessageReader::Next() {
    if (stopped_) return std::nullopt;
    if (!length_) {
        if (std::optional<Frame> refused = NextHeader()) return refused;
        if (!length_) return std::nullopt;
    }
    // length_ stays set while the body is short, so the next call resumes here without looking for
    // a header.
    if (buffer_.size() - read_ < *length_) return std::nullopt;
    Frame frame{Frame::Kind::kMessage, buffer_.substr(read_, *length_)};
    read_ += *length_;
    length_.reset();
    if (read_ == buffer_.size()) {
        buffer_.clear();
        read_ = 0;
    }
    return frame;
}

}  // namespace lsp
