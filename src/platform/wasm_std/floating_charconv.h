// Floating-point std::to_chars and std::from_chars for the browser build,
// whose C++ library has them for integers only. Included before every source
// there, so that the converter, the data manager and the commands are
// compiled from the same sources as everywhere else and spell and read
// numbers byte for byte alike: the shortest digits come from {fmt} and the
// reading from fast_float, the algorithms the native libraries use.
#ifndef XMLTOZTPJ_WASM_STD_FLOATING_CHARCONV_H
#define XMLTOZTPJ_WASM_STD_FLOATING_CHARCONV_H

#ifdef __cplusplus

#  include <charconv>
#  include <cstdlib>
#  include <cmath>
#  include <cstdio>
#  include <cstring>
#  include <system_error>

#  define FMT_HEADER_ONLY
#  include <fast_float/fast_float.h>
#  include <fmt/format.h>

namespace std {

namespace wasm_charconv {

// A finite positive value's shortest round-trip digits (no leading or
// trailing zeros) and the place of the decimal point: value = 0.DIGITS x 10^point.
struct Decimal {
    char digits[24];
    int count = 0;
    int point = 0;
};

inline Decimal ShortestDecimal(double positive) {
    char text[48];
    const char* end = fmt::format_to(text, "{}", positive);
    Decimal decimal;
    bool afterPoint = false;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (decimal.count == 0 && *p == '0') {
            if (afterPoint) --decimal.point;
        } else {
            decimal.digits[decimal.count++] = *p;
            if (!afterPoint) ++decimal.point;
        }
    }
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
    if (p < end) {
        int exponent = 0;
        const char* digits = p + 1 + (p[1] == '+');
        std::from_chars(digits, end, exponent);
        decimal.point += exponent;
    }
    if (decimal.count == 0) decimal = Decimal{{'0'}, 1, 1};
    return decimal;
}

// d[.ddd]e±XX, as printf's %e writes the digits.
inline int SpellScientific(const Decimal& decimal, char* out) {
    int n = 0;
    out[n++] = decimal.digits[0];
    if (decimal.count > 1) {
        out[n++] = '.';
        for (int i = 1; i < decimal.count; ++i) out[n++] = decimal.digits[i];
    }
    const int exponent = decimal.digits[0] == '0' ? 0 : decimal.point - 1;
    return n + std::snprintf(out + n, 8, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
}

// The value with the decimal point in place, as printf's %f writes it: an
// integer too big for its shortest digits has its exact digits written.
inline int SpellFixed(const Decimal& decimal, double positive, char* out) {
    if (decimal.point >= decimal.count) return std::snprintf(out, 340, "%.0f", positive);
    int n = 0;
    if (decimal.point <= 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -decimal.point; ++i) out[n++] = '0';
        for (int i = 0; i < decimal.count; ++i) out[n++] = decimal.digits[i];
        return n;
    }
    for (int i = 0; i < decimal.count; ++i) {
        if (i == decimal.point) out[n++] = '.';
        out[n++] = decimal.digits[i];
    }
    return n;
}

inline to_chars_result Spell(char* first, char* last, double value, chars_format format) {
    char text[400];
    int n = 0;
    if (std::signbit(value)) text[n++] = '-';
    if (std::isnan(value)) {
        n += std::snprintf(text + n, 4, "nan");
    } else if (std::isinf(value)) {
        n += std::snprintf(text + n, 4, "inf");
    } else {
        const double positive = std::fabs(value);
        const Decimal decimal = ShortestDecimal(positive);
        char fixed[340];  // 0.000…ddd for the smallest values
        const int fixedLength = SpellFixed(decimal, positive, fixed);
        char scientific[40];
        const int scientificLength = SpellScientific(decimal, scientific);
        // Without a format, the shorter form; fixed when both are as long.
        const bool useFixed = format == chars_format::fixed ||
                              (format == chars_format::general && fixedLength <= scientificLength);
        const char* form = useFixed ? fixed : scientific;
        const int length = useFixed ? fixedLength : scientificLength;
        std::memcpy(text + n, form, static_cast<size_t>(length));
        n += length;
    }
    if (last - first < n) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(n));
    return {first + n, errc()};
}

}  // namespace wasm_charconv

inline to_chars_result to_chars(char* first, char* last, double value) {
    return wasm_charconv::Spell(first, last, value, chars_format::general);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return wasm_charconv::Spell(first, last, value, format);
}

// As the native libraries read: a value beyond the range of double (one
// that would read as infinity, or as 0 from digits that are not all 0) is
// result_out_of_range, with value left as it was.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    double read = 0;
    const fast_float::chars_format form = format == chars_format::fixed ? fast_float::fixed
                                          : format == chars_format::scientific
                                              ? fast_float::scientific
                                              : fast_float::general;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, read, form);
    if (result.ec != errc()) return {result.ptr, result.ec};
    bool someDigitNonZero = false;
    for (const char* p = first; p < result.ptr && *p != 'e' && *p != 'E'; ++p)
        someDigitNonZero = someDigitNonZero || (*p >= '1' && *p <= '9');
    if (std::isinf(read) || (read == 0 && someDigitNonZero))
        return {result.ptr, errc::result_out_of_range};
    value = read;
    return {result.ptr, errc()};
}

}  // namespace std

#endif
#endif
