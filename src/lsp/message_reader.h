// The language server's input: messages framed by a "Content-Length"
// header, as they arrive in pieces of any size.
#ifndef XMLTOZTPJ_LSP_MESSAGE_READER_H
#define XMLTOZTPJ_LSP_MESSAGE_READER_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lsp {

// The largest message taken: a script of a few hundred thousand scenes.
constexpr std::size_t kMaxMessageLength = 256u << 20;
// The largest header block: a few lines of a few words each.
constexpr std::size_t kMaxHeaderLength = 8192;

struct Frame {
    enum class Kind {
        kMessage,    // body holds one message's bytes
        kBadHeader,  // a header block without a usable length: passed over
        kTooLong,    // a length above kMaxMessageLength: the input cannot be followed further
    };
    Kind kind;
    std::string body;
};

class MessageReader {
public:
    // Takes the next bytes of the input.
    void Feed(std::string_view bytes);

    // The next whole frame, when the bytes fed hold one.
    std::optional<Frame> Next();

    // Whether bytes of a frame not yet whole are waiting: at the input's
    // end, a message that is cut short.
    bool Pending() const { return buffer_.size() > read_ || length_.has_value(); }

private:
    std::optional<Frame> NextHeader();

    std::string buffer_;
    std::size_t read_ = 0;               // bytes of buffer_ already handed out
    std::optional<std::size_t> length_;  // of the body awaited, its header read
    bool stopped_ = false;               // after kTooLong
};

}  // namespace lsp

#endif
