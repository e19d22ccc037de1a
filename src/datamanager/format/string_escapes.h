// Bytes of a JSON text looked at 8 or 16 at a time: those of a string that do
// not stand for themselves (the printer escapes them, the reader decodes what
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

constexpr std::size_t kBlockBytes = 16;

// How many of the kBlockBytes bytes from at come before the first that
// EscapeMask marks; kBlockBytes where none is. A machine with 16-byte
// vectors compares all of them at once; elsewhere they are two words.
inline std::size_t PlainBytesOfBlock(const char* at) {
    uint64_t marks[2];
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
    using Bytes = unsigned char __attribute__((vector_size(kBlockBytes)));
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    const auto marked = (bytes < 0x20) | (bytes == '"') | (bytes == '\\');  // 0xFF or 0 a byte
    static_assert(sizeof marked == sizeof marks);
    std::memcpy(marks, &marked, sizeof marks);
#else
    marks[0] = EscapeMask(WordAt(at));
    marks[1] = EscapeMask(WordAt(at + sizeof(uint64_t)));
#endif
    if (marks[0] != 0) return FirstMarked(marks[0]);
    if (marks[1] != 0) return sizeof(uint64_t) + FirstMarked(marks[1]);
    return kBlockBytes;
}

// A word of 8 bytes that are all byte.
constexpr uint64_t Repeated(unsigned char byte) { return byte * 0x0101010101010101u; }

}  // namespace ztdatamanager

#endif
