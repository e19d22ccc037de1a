// The one way text is copied into the converter's fixed-size buffers.
#ifndef XMLTOZTPJ_COMMON_BOUNDED_COPY_H
#define XMLTOZTPJ_COMMON_BOUNDED_COPY_H

#include <cstddef>
#include <string_view>

namespace xmltoztpj {

// Writes first followed by second, terminated, into dest when the whole
// text fits in capacity characters with its terminator. Otherwise returns
// false and leaves dest untouched: a shortened path would name another file.
inline bool CopyBounded(char* dest, std::size_t capacity, std::string_view first,
                        std::string_view second = {}) {
    if (first.size() + second.size() >= capacity) return false;
    first.copy(dest, first.size());
    second.copy(dest + first.size(), second.size());
    dest[first.size() + second.size()] = '\0';
    return true;
}

}  // namespace xmltoztpj

#endif
