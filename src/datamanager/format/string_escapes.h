// Bytes of a JSON text looked at 8 at a time: those of a string that do not
// stand for themselves (the printer escapes them, the reader decodes what
// comes between them at once), and the first of 8 that differs from a byte.
#ifndef ZTDATAMANAGER_STRING_ESCAPES_H
#define ZTDATAMANAGER_STRING_ESCAPES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ztdatamanager {

// The high bit of each of the 8 bytes in word that is below 0x20, a quote
// or a backslash, and of no other: no carry crosses from byte to byte.
inline uint64_t EscapeMask(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kLowBits = 0x7F * kOnes;
    constexpr uint64_t kHighBits = 0x80 * kOnes;
    const auto zeros = [](uint64_t x) { return ~(((x & kLowBits) + kLowBits) | x) & kHighBits; };
    const uint64_t controls = ~(((word & kLowBits) + (0x80 - 0x20) * kOnes) | word) & kHighBits;
    return controls | zeros(word ^ ('"' * kOnes)) | zeros(word ^ ('\\' * kOnes));
}

// The place in its word of the first byte that is not zero in a non-zero
// mask, such as one that EscapeMask gives.
inline std::size_t FirstMarked(uint64_t mask) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<std::size_t>(__builtin_clzll(mask)) / 8;
#else
    return static_cast<std::size_t>(__builtin_ctzll(mask)) / 8;
#endif
}

// The 8 bytes from at, in the order of the machine's words.
inline uint64_t WordAt(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A word of 8 bytes that are all byte.
constexpr uint64_t Repeated(unsigned char byte) { return byte * 0x0101010101010101u; }

}  // namespace ztdatamanager

#endif
