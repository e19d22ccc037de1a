// Text read as UTF-8 whatever its bytes: a script's Latin-1 bytes, or a
// value a "&#...;" left as one byte, read as U+FFFD where they are not
// UTF-8, so that messages that must be UTF-8 (JSON, the language server's)
// can carry them.
#ifndef XMLTOZTPJ_PRINTABLE_UTF8_TEXT_H
#define XMLTOZTPJ_PRINTABLE_UTF8_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// A character of the text, or a stretch of bytes that is not one and reads
// as one U+FFFD.
struct Utf8Character {
    std::size_t bytes = 1;  // at least one
    bool replaced = false;  // not UTF-8: read as U+FFFD
};

// The character that text, which is not empty, starts with. Bytes that are
// not UTF-8 are replaced as far as they begin a character the next byte
// breaks off, or else one by one: the replacement Unicode recommends, which
// browsers' decoders and the JSON library's writer make too.
Utf8Character FirstCharacter(std::string_view text);

// Whether text is UTF-8 throughout: no byte that starts no character, no
// character cut short, overlong, a surrogate or beyond U+10FFFF.
bool IsUtf8(std::string_view text);

// text with each stretch that is not UTF-8 written as U+FFFD.
std::string ValidUtf8(std::string_view text);

#endif
