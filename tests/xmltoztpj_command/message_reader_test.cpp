// The language server's input framing, whatever pieces the bytes come in,
// and the places it converts between the check's columns and the protocol's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/message_reader.h"
#include "lsp/text_positions.h"

namespace {

using lsp::Frame;

// The frames of input fed in pieces of size bytes: "message:BODY" or the refusal.
std::vector<std::string> FramesOf(const std::string& input, std::size_t size) {
    lsp::MessageReader reader;
    std::vector<std::string> frames;
    for (std::size_t at = 0; at < input.size(); at += size) {
        reader.Feed(input.substr(at, size));
        while (std::optional<Frame> frame = reader.Next())
            frames.push_back(frame->kind == Frame::Kind::kMessage   ? "message:" + frame->body
                             : frame->kind == Frame::Kind::kTooLong ? "too long"
                                                                    : "bad header");
    }
    if (reader.Pending()) frames.push_back("pending");
    return frames;
}

TEST(MessageReaderTest, FramesAreTheSameWhateverPiecesTheBytesComeIn) {
    const struct {
        std::string input;
        std::vector<std::string> frames;
    } cases[] = {
        {"Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"message:{}", "message:[1]"}},
        {"content-length:2\r\nContent-Type: x\r\n\r\n{}", {"message:{}"}},
        {"Content-Length: 2\n\n{}", {"message:{}"}},
        {"Content-Length: 0\r\n\r\n", {"message:"}},
        {"Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\n1", {"bad header", "message:1"}},
        {"Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n1", {"bad header", "message:1"}},
        {"Content-Length: 5\r\n\r\n{}", {"pending"}},
        {"Content-Len", {"pending"}},
        {"Content-Length: 99999999999999\r\n\r\nContent-Length: 1\r\n\r\n1", {"too long"}},
        {std::string(lsp::kMaxHeaderLength + 1, 'x'), {"bad header"}},
    };
    for (const auto& c : cases)
        for (const std::size_t size :
             {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.input.size()})
            EXPECT_EQ(FramesOf(c.input, size), c.frames) << c.input << " in pieces of " << size;
}

TEST(TextPositionsTest, ChecksColumnsAndTheProtocolsUnitsMeetAtTheSameBytes) {
    // "é" is two bytes, one character and one UTF-16 unit; "😀" four bytes,
    // one character and two units; a CR LF ends one line.
    const std::string text = "ab\r\n\xC3\xA9x\xF0\x9F\x98\x80y\nz";
    const lsp::TextPositions utf8(text, true);
    const struct {
        std::size_t offset;
        script_check::Position check;
        lsp::TextPosition protocol;
    } places[] = {
        {0, {1, 1}, {0, 0}}, {2, {1, 3}, {0, 2}},  {4, {2, 1}, {1, 0}},  {6, {2, 2}, {1, 1}},
        {7, {2, 3}, {1, 2}}, {11, {2, 4}, {1, 4}}, {13, {3, 1}, {2, 0}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(utf8.OffsetOf(p.check), p.offset) << p.offset;
        EXPECT_EQ(utf8.OffsetOf(p.protocol), p.offset) << p.offset;
        const lsp::TextPosition at = utf8.At(p.offset);
        EXPECT_EQ(at.line, p.protocol.line) << p.offset;
        EXPECT_EQ(at.character, p.protocol.character) << p.offset;
    }
    // Read as bytes, as the parser reads a script that is not UTF-8: column 3 of line 2 is its
    // third byte.
    EXPECT_EQ(lsp::TextPositions(text, false).OffsetOf(script_check::Position{2, 3}), 6u);
    // A place past a line's end stays on it.
    EXPECT_EQ(utf8.OffsetOf(lsp::TextPosition{0, 40}), 2u);
}

}  // namespace
