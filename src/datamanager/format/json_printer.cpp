#include "datamanager/format/json_printer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "datamanager/format/string_escapes.h"

namespace ztdatamanager {

namespace {

constexpr std::size_t kIndent = 2;
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::size_t kLongestEscape = 6;  // \u001f

// The escape of a byte that JSON does not take as it is, or nullptr: each
// of them two characters.
const char* ShortEscape(unsigned char byte) {
    switch (byte) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: return nullptr;
    }
}
constexpr std::size_t kShortEscapeLength = 2;

bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// Writes byte to out as a string's text has it, escaped where it must be;
// the end of what was written. Paths have a backslash every few bytes, so
// the short escapes are copied at their known length.
char* AppendByte(char* out, unsigned char byte) {
    if (!NeedsEscape(byte)) {
        *out = static_cast<char>(byte);
        return out + 1;
    }
    if (const char* escape = ShortEscape(byte)) {
        std::memcpy(out, escape, kShortEscapeLength);
        return out + kShortEscapeLength;
    }
    const char unicode[] = {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    static_assert(sizeof unicode == kLongestEscape);
    std::memcpy(out, unicode, sizeof unicode);
    return out + sizeof unicode;
}

// Writes a byte that needs an escape, as AppendByte: a path's backslashes,
// the most of them by far, without a call.
inline char* AppendEscape(char* out, unsigned char byte) {
    if (byte != '\\') return AppendByte(out, byte);
    std::memcpy(out, "\\\\", kShortEscapeLength);
    return out + kShortEscapeLength;
}

// Writes text to out as a string's text has it, escaped where it must be,
// into room for kLongestEscape bytes a byte; the end of what was written.
char* WriteEscaped(char* out, std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    // A block at a time up to the first byte that needs an escape (paths have
    // a backslash every few bytes): copied whole, then looked at.
    while (static_cast<std::size_t>(end - at) >= kBlockBytes) {
        const std::size_t plain = PlainBytesOfBlock(at);
        std::memcpy(out, at, kBlockBytes);
        out += plain;
        at += plain;
        if (plain < kBlockBytes) out = AppendEscape(out, static_cast<unsigned char>(*at++));
    }
    // A plain rest of a word or more as two words that overlap, else byte by byte.
    constexpr std::size_t kWord = sizeof(uint64_t);
    const auto rest = static_cast<std::size_t>(end - at);
    if (rest >= kWord && (EscapeMask(WordAt(at)) | EscapeMask(WordAt(end - kWord))) == 0) {
        std::memcpy(out, at, kWord);
        std::memcpy(out + rest - kWord, end - kWord, kWord);
        return out + rest;
    }
    for (; at < end; ++at) out = AppendByte(out, static_cast<unsigned char>(*at));
    return out;
}

// A line's start after an item, then the indent of up to kMaxSpaces.
constexpr char kLineStart[] = ",\n                                                                ";
constexpr std::size_t kMaxSpaces = sizeof kLineStart - 3;
// The bytes copied for a short line start, from either of kLineStart's
// first two places.
constexpr std::size_t kShortLineStart = 32;
static_assert(1 + kShortLineStart <= sizeof kLineStart);

// The digits of value's shortest round-trip form and the place of the
// decimal point after the digits' start: value = 0.DIGITS x 10^point.
struct Decimal {
    char digits[24];
    int count = 0;
    int point = 0;
};

Decimal ShortestDecimal(double positive) {
    char scientific[40];  // d[.ddd]e±xx
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, positive,
                                    std::chars_format::scientific)
                          .ptr;
    Decimal decimal;
    const char* p = scientific;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') decimal.digits[decimal.count++] = *p;
    int exponent = 0;
    const char* digits = p + 1;
    if (digits < end && *digits == '+') ++digits;
    std::from_chars(digits, end, exponent);
    decimal.point = exponent + 1;
    return decimal;
}

// Writes into a buffer that is large enough for any double's spelling.
class Spelling {
public:
    explicit Spelling(char* out) : start_(out), end_(out) {}

    void Put(char c) { *end_++ = c; }
    void Put(const char* text, std::size_t count) {
        std::memcpy(end_, text, count);
        end_ += count;
    }
    void Zeros(int count) {
        for (int i = 0; i < count; ++i) Put('0');
    }
    // A decimal exponent as 'e' is followed in the file: a sign and at least two digits.
    void Exponent(int exponent) {
        Put('e');
        Put(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) Put('0');
        end_ = std::to_chars(end_, end_ + 4, magnitude).ptr;
    }
    void Digits(uint64_t value) { end_ = std::to_chars(end_, end_ + 20, value).ptr; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - start_); }

private:
    char* start_;
    char* end_;
};

constexpr std::size_t kDoubleSpellingSize = 32;

// Spells a magnitude below 2^30 that is a whole number of sixteenths, as
// times given with a few decimals often are (12.25, 7.5), from its
// integer: whole part, point, up to four digits, its exact value. That is
// the shortest form that reads back as the same double: a decimal with
// fewer digits after the point lies at least 0.0001 from it, far beyond
// half the gap between doubles there (at most 2^-23). False otherwise.
bool SpellSixteenths(double magnitude, Spelling& text) {
    constexpr double kLimit = 1 << 30;
    const double sixteenths = magnitude * 16;  // exact: a power of two
    if (!(magnitude < kLimit) || sixteenths != std::floor(sixteenths)) return false;
    const auto count = static_cast<uint64_t>(sixteenths);
    text.Digits(count >> 4);
    text.Put('.');
    const unsigned fraction = static_cast<unsigned>(count & 15) * 625;  // ten-thousandths
    const char digits[] = {
        static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
        static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
    std::size_t length = sizeof digits;
    while (length > 1 && digits[length - 1] == '0') --length;
    text.Put(digits, length);
    return true;
}

// The spelling of a finite double in the file, written to out; its length.
std::size_t SpellDouble(double value, char (&out)[kDoubleSpellingSize]) {
    Spelling text(out);
    if (std::signbit(value)) text.Put('-');
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        text.Put("0.0", 3);
        return text.size();
    }
    if (SpellSixteenths(magnitude, text)) return text.size();
    // Fixed notation for points from -3 to 15, scientific beyond.
    constexpr int kLowestFixedPoint = -3;
    constexpr int kHighestFixedPoint = 15;
    const Decimal d = ShortestDecimal(magnitude);
    const auto digits = [&d](int from, int to) {
        return std::string_view(d.digits + from, static_cast<std::size_t>(to - from));
    };
    const auto put = [&text](std::string_view part) { text.Put(part.data(), part.size()); };
    if (d.count <= d.point && d.point <= kHighestFixedPoint) {  // 1234000.0
        put(digits(0, d.count));
        text.Zeros(d.point - d.count);
        text.Put(".0", 2);
    } else if (0 < d.point && d.point <= kHighestFixedPoint) {  // 12.34
        put(digits(0, d.point));
        text.Put('.');
        put(digits(d.point, d.count));
    } else if (kLowestFixedPoint <= d.point && d.point <= 0) {  // 0.001234
        text.Put("0.", 2);
        text.Zeros(-d.point);
        put(digits(0, d.count));
    } else {  // 1.234e+21
        text.Put(d.digits[0]);
        if (d.count > 1) {
            text.Put('.');
            put(digits(1, d.count));
        }
        text.Exponent(d.point - 1);
    }
    return text.size();
}

}  // namespace

std::string QuotedText(std::string_view text) {
    std::string quoted(1, '"');
    for (const char byte : text) {
        char spelled[kLongestEscape];
        quoted.append(spelled, AppendByte(spelled, static_cast<unsigned char>(byte)));
    }
    quoted += '"';
    return quoted;
}

JsonPrinter::JsonPrinter(const ContentSink& sink)
    : sink_(sink),
      text_(new char[kCapacity + kSharedRoom]) {}  // not zeroed: only what is written is read

void JsonPrinter::BeginObject() { Begin('{'); }
void JsonPrinter::EndObject() { End('}'); }
void JsonPrinter::BeginArray() { Begin('['); }
void JsonPrinter::EndArray() { End(']'); }

void JsonPrinter::Key(std::string_view key) {
    NextItem();
    Append('"');
    Append(key.data(), key.size());
    Append("\": ", 3);
    afterKey_ = true;
}

void JsonPrinter::String(std::string_view value) {
    BeforeValue();
    Append('"');
    AppendEscaped(value);
    Append('"');
}

void JsonPrinter::String(std::string_view shared, std::string_view rest) {
    BeforeValue();
    Append('"');
    if (!shared.empty()) AppendShared(shared);
    AppendEscaped(rest);
    Append('"');
}

void JsonPrinter::AppendShared(std::string_view shared) {
    char* const kept = text_.get() + kCapacity;
    if (shared.data() != shared_.data() || shared.size() != shared_.size()) {
        if (kLongestEscape * shared.size() > kSharedRoom) return AppendEscaped(shared);
        shared_ = shared;
        sharedEscapedSize_ = static_cast<std::size_t>(WriteEscaped(kept, shared) - kept);
    }
    Append(kept, sharedEscapedSize_);
}

void JsonPrinter::AppendEscaped(std::string_view value) {
    // Escaped in stretches that fit the capacity however many bytes grow
    // into an escape: each byte is written straight into the text.
    constexpr std::size_t kStretch = kCapacity / (2 * kLongestEscape);
    for (std::size_t from = 0; from < value.size(); from += kStretch) {
        const std::string_view stretch = value.substr(from, kStretch);
        if (kLongestEscape * stretch.size() > kCapacity - size_) PassOn();
        char* const out = WriteEscaped(text_.get() + size_, stretch);
        size_ = static_cast<std::size_t>(out - text_.get());
    }
}

void JsonPrinter::Integer(int64_t value) {
    BeforeValue();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Append(digits, static_cast<std::size_t>(end - digits));
}

void JsonPrinter::Double(double value) {
    BeforeValue();
    char spelled[kDoubleSpellingSize];
    Append(spelled, SpellDouble(value, spelled));
}

void JsonPrinter::Null() {
    BeforeValue();
    Append("null", 4);
}

bool JsonPrinter::Finish() {
    Append('\n');
    PassOn();
    return taken_;
}

// Values in an array start a line of their own; a member's value follows its key.
void JsonPrinter::BeforeValue() {
    if (afterKey_)
        afterKey_ = false;
    else if (!itemCounts_.empty())
        NextItem();
}

void JsonPrinter::NextItem() {
    const bool afterItem = itemCounts_.back()++ > 0;
    StartLine(afterItem, itemCounts_.size());
}

void JsonPrinter::Begin(char open) {
    BeforeValue();
    Append(open);
    itemCounts_.push_back(0);
}

void JsonPrinter::End(char close) {
    const bool empty = itemCounts_.back() == 0;
    itemCounts_.pop_back();
    if (!empty) StartLine(false, itemCounts_.size());
    Append(close);
    if (size_ >= kPieceSize) PassOn();
}

// ",\n" after an item (else "\n") and the indent of level. A line start
// of up to kShortLineStart bytes, as all of a project's are, is copied at
// that fixed size, which the compiler makes two moves; a copy of the exact
// length is a string instruction whose start costs more than the copy. What
// it copies beyond the line start is written over by what follows.
void JsonPrinter::StartLine(bool afterItem, std::size_t level) {
    const char* start = afterItem ? kLineStart : kLineStart + 1;
    const std::size_t ending = afterItem ? 2 : 1;
    std::size_t spaces = level * kIndent;
    if (ending + spaces <= kShortLineStart && kCapacity - size_ >= kShortLineStart) {
        std::memcpy(text_.get() + size_, start, kShortLineStart);
        size_ += ending + spaces;
        return;
    }
    const std::size_t first = std::min(spaces, kMaxSpaces);
    Append(start, ending + first);
    for (spaces -= first; spaces > 0;) {  // deeper than any project goes
        const std::size_t count = std::min(spaces, kMaxSpaces);
        Append(kLineStart + 2, count);
        spaces -= count;
    }
}

void JsonPrinter::PassOn() {
    if (taken_) taken_ = sink_(std::string_view(text_.get(), size_));
    size_ = 0;
}

// A piece that does not fit the rest of the capacity: what is held is handed
// on first, and a piece larger than the capacity itself goes on at once.
void JsonPrinter::AppendBeyondCapacity(const char* bytes, std::size_t count) {
    PassOn();
    if (count >= kCapacity) {
        if (taken_) taken_ = sink_(std::string_view(bytes, count));
        return;
    }
    std::memcpy(text_.get(), bytes, count);
    size_ = count;
}

}  // namespace ztdatamanager
