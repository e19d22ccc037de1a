#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace xmltoztpj {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* text) {
    while (IsSpace(*text)) ++text;
    return text;
}

const char* SkipDigits(const char* text) {
    while (IsDigit(*text)) ++text;
    return text;
}

// The value of a decimal number that a double cannot hold: infinity when
// its decimal order of magnitude is positive, 0.0 when it is negative.
double OutOfRange(const char* number, const char* integerEnd, const char* end) {
    long order = 0;
    const char* p = number;
    while (p < integerEnd && *p == '0') ++p;
    order += integerEnd - p;
    if (order == 0 && *integerEnd == '.')
        for (p = integerEnd + 1; p < end && *p == '0'; ++p) --order;
    const char* exponent =
        std::find_if(integerEnd, end, [](char c) { return c == 'e' || c == 'E'; });
    if (exponent != end) {
        const bool negativeExponent = exponent[1] == '-';
        long value = 0;
        for (p = exponent + 1; p < end; ++p)
            if (IsDigit(*p) && value < 100000000) value = value * 10 + (*p - '0');
        order += negativeExponent ? -value : value;
    }
    return order > 0 ? HUGE_VAL : 0.0;
}

// The value of a number digits[.digits] without exponent, by one division,
// when it has at most 15 digits: the digits' integer and the power of ten are
// then both exact doubles and the division rounds once, to the same value
// from_chars gives. False, value untouched, for a longer number.
bool ShortDecimal(const char* number, const char* integerEnd, const char* end, double& value) {
    static constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t kMaxDigits = 15;  // 10^15 < 2^53
    const std::ptrdiff_t fractionDigits = end == integerEnd ? 0 : end - integerEnd - 1;
    if ((integerEnd - number) + fractionDigits > kMaxDigits) return false;
    uint64_t digits = 0;
    for (const char* p = number; p < end; ++p)
        if (*p != '.') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    value = static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
    return true;
}

}  // namespace

int32_t ConvertInteger(const char* text, const char** end) {
    const char* p = SkipSpace(text);
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    uint32_t magnitude = 0;
    for (; IsDigit(*p); ++p) magnitude = magnitude * 10u + static_cast<uint32_t>(*p - '0');
    if (end) *end = p == digits ? text : p;
    const uint32_t result = negative ? 0u - magnitude : magnitude;
    return static_cast<int32_t>(result);
}

double ConvertReal(const char* text, const char** numberEnd) {
    const char* start = SkipSpace(text);
    const bool negative = *start == '-';
    const char* number = (*start == '+' || *start == '-') ? start + 1 : start;
    // The longest prefix of the form digits[.digits][e[sign]digits].
    const char* integerEnd = SkipDigits(number);
    const char* end = integerEnd;
    if (*end == '.') end = SkipDigits(end + 1);
    if (numberEnd) *numberEnd = text;
    if (end - number == (*integerEnd == '.' ? 1 : 0)) return 0.0;  // no digits
    const char* fractionEnd = end;
    if (*end == 'e' || *end == 'E') {
        const char* exponent = end + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (IsDigit(*exponent)) end = SkipDigits(exponent);
    }
    double value = 0.0;
    const bool converted = end == fractionEnd && ShortDecimal(number, integerEnd, end, value);
    if (!converted && std::from_chars(number, end, value, std::chars_format::general).ec ==
                          std::errc::result_out_of_range)
        value = OutOfRange(number, integerEnd, end);
    if (numberEnd) *numberEnd = end;
    return negative ? -value : value;
}

}  // namespace xmltoztpj
