#include "driver/attributes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tinyxml.h>

#include "driver/bounded_copy.h"

namespace xmltoztpj {

namespace {

constexpr char kIndentText[] = "+";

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
    const char* exponent = std::find_if(integerEnd, end, [](char c) { return c == 'e' || c == 'E'; });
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

// One lookup's trace text, gathered in a fixed buffer and handed to standard
// output as one write when it fits (a longer text goes in buffer-sized
// writes, a piece longer than the buffer on its own). Everything appended is
// handed to stdout by the time the TraceLine goes out of scope, so the trace
// keeps its place among whatever else writes to stdout between lookups.
class TraceLine {
public:
    TraceLine() = default;
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;
    ~TraceLine() { Flush(); }

    void Append(std::string_view text) {
        if (text.size() > sizeof buffer_ - used_) {
            Flush();
            if (text.size() > sizeof buffer_) {
                std::fwrite(text.data(), 1, text.size(), stdout);
                return;
            }
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }

    // "<indent><name>: value=[<value>]", checked for room once when it fits.
    void AppendEntry(std::string_view indent, std::string_view name, std::string_view value) {
        constexpr std::string_view kOpen = ": value=[";
        const std::size_t size = indent.size() + name.size() + kOpen.size() + value.size() + 1;
        if (size > sizeof buffer_ - used_) {
            Append(indent);
            Append(name);
            Append(kOpen);
            Append(value);
            Append("]");
            return;
        }
        char* out = buffer_ + used_;
        out = Put(out, indent);
        out = Put(out, name);
        out = Put(out, kOpen);
        out = Put(out, value);
        *out = ']';
        used_ += size;
    }

private:
    static char* Put(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

    void Flush() {
        if (used_ != 0) std::fwrite(buffer_, 1, used_, stdout);
        used_ = 0;
    }

    char buffer_[kTraceBufferCapacity];
    std::size_t used_ = 0;
};

}  // namespace

const char* TraceIndent(int depth) {
    static const std::size_t indentLength = std::strlen(kIndentText);
    const std::size_t wanted = depth > 0 ? 2 * static_cast<std::size_t>(depth) : 0;
    const std::size_t n = wanted < indentLength ? wanted : indentLength;
    return kIndentText + (indentLength - n);
}

bool FindAttribute(const TiXmlElement* element, const char* name, char* value,
                   std::size_t capacity, int depth) {
    if (!element) return false;
    const std::string_view indent(TraceIndent(depth));
    const std::string_view wanted = name ? name : std::string_view();
    TraceLine trace;
    trace.Append("\n");
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        // A value ends at its first NUL (a "&#0;" reference puts one in); a
        // name holds name characters only, so its stored length is its length.
        const std::string& attributeName = attribute->NameTStr();
        const std::string_view attributeValue(attribute->Value());
        trace.AppendEntry(indent, attributeName, attributeValue);
        if (name && attributeName == wanted) return CopyBounded(value, capacity, attributeValue);
    }
    return false;
}

bool FindSetAttribute(const TiXmlElement* element, const char* name, char* value,
                      std::size_t capacity, int depth) {
    return FindAttribute(element, name, value, capacity, depth) && value[0] != '\0';
}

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

int32_t IntegerAttribute(const TiXmlElement* element, const char* name, char* buffer,
                         std::size_t capacity, int depth, int32_t fallback) {
    return FindSetAttribute(element, name, buffer, capacity, depth) ? ConvertInteger(buffer)
                                                                    : fallback;
}

double RealAttribute(const TiXmlElement* element, const char* name, char* buffer,
                     std::size_t capacity, int depth, double fallback) {
    return FindSetAttribute(element, name, buffer, capacity, depth) ? ConvertReal(buffer)
                                                                    : fallback;
}

}  // namespace xmltoztpj
