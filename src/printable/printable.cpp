#include "printable/printable.h"

#include <cstdint>
#include <cstring>
#include <iostream>

namespace {

constexpr unsigned char kC1Lead = 0xC2;  // UTF-8's first byte of U+0080 to U+00BF

bool IsC0OrDelete(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The length of the control character at text[at], 0 when there is none.
std::size_t ControlLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsC0OrDelete(byte)) return 1;
    if (byte != kC1Lead || at + 1 >= text.size()) return 0;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    return next >= 0x80 && next <= 0x9F ? 2 : 0;
}

// Whether any of the 8 bytes from at may begin a control character: most
// text has none, and is looked through 8 bytes at a time (no carry crosses
// from byte to byte).
bool MayHoldControl(const char* at) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kLowBits = 0x7F * kOnes;
    constexpr uint64_t kHighBits = 0x80 * kOnes;
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    // A high bit for each byte that is 0 in bytes.
    const auto zeros = [&](uint64_t bytes) {
        return ~(((bytes & kLowBits) + kLowBits) | bytes) & kHighBits;
    };
    const uint64_t below = ~(((word & kLowBits) + (0x80 - 0x20) * kOnes) | word) & kHighBits;
    return (below | zeros(word ^ kLowBits) | zeros(word ^ (kC1Lead * kOnes))) != 0;
}

// Bytes written at a place that has room for them.
struct Cursor {
    char* at;
    void append(const char* bytes, std::size_t count) {
        std::memcpy(at, bytes, count);
        at += count;
    }
};

template <typename Out>
void AppendEscape(Out& out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    static_assert(sizeof escape == kPrintableBytesPerByte);
    out.append(escape, sizeof escape);
}

// Printable(text) appended to out, a string or a cursor.
template <typename Out>
void PutPrintable(Out& out, std::string_view text) {
    std::size_t plain = 0;  // the first byte not yet put in out
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.size() - at >= sizeof(uint64_t) && !MayHoldControl(text.data() + at)) {
            at += sizeof(uint64_t);
            continue;
        }
        const std::size_t length = ControlLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        out.append(text.data() + plain, at - plain);
        for (std::size_t i = 0; i < length; ++i)
            AppendEscape(out, static_cast<unsigned char>(text[at + i]));
        at += length;
        plain = at;
    }
    out.append(text.data() + plain, text.size() - plain);
}

}  // namespace

void AppendPrintable(std::string& out, std::string_view text) { PutPrintable(out, text); }

char* WritePrintable(char* out, std::string_view text) {
    Cursor cursor{out};
    PutPrintable(cursor, text);
    return cursor.at;
}

std::string Printable(std::string_view text) {
    std::string out;
    AppendPrintable(out, text);
    return out;
}

std::string QuotedPrintable(std::string_view text) {
    std::string out = "\"";
    AppendPrintable(out, text);
    return out += '"';
}

void Tell(std::string_view program, std::string_view message) {
    std::string line(program);
    line += ": ";
    AppendPrintable(line, message);
    line += '\n';
    std::cerr << line << std::flush;
}

void WritePrintable(std::FILE* file, const char* text) {
    const std::string_view all(text);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t length = ControlLength(all, at);
        if (length == 0) {
            std::fputc(all[at++], file);
            continue;
        }
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(all[at + i]);
            std::fprintf(file, "\\x%02X", byte);
        }
        at += length;
    }
}
