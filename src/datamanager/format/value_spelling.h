// How the .ztpj file spells values that a JSON document cannot hold as they
// are: paths that are not UTF-8 text, and times that are not finite.
#ifndef ZTDATAMANAGER_VALUE_SPELLING_H
#define ZTDATAMANAGER_VALUE_SPELLING_H

#include <string>
#include <string_view>

namespace ztdatamanager {

// A path that is UTF-8 is a JSON string; any other is an object whose one
// member (keys::kBytes) gives each byte as two lowercase hexadecimal digits.

// Well-formed UTF-8: no stray continuation bytes, overlong forms,
// surrogates or code points beyond U+10FFFF.
bool IsUtf8(std::string_view text);

std::string ToHex(std::string_view bytes);

// The bytes of hexadecimal text (digits in either case); false unless the
// text is whole pairs of hexadecimal digits.
bool FromHex(std::string_view hex, std::string& bytes);

// Times that are not finite are the strings "inf", "-inf" and "nan".
inline constexpr char kInfinity[] = "inf";
inline constexpr char kMinusInfinity[] = "-inf";
inline constexpr char kNotANumber[] = "nan";

}  // namespace ztdatamanager

#endif
