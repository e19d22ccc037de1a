// Attribute lookup with its trace, and the number conversions.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <tinyxml.h>

#include "common/numbers.h"
#include "converter_fixture.h"
#include "driver/attributes.h"

namespace {

using xmltoztpj::FindAttribute;

// An element parsed from text, and what a lookup on it writes.
class AttributeLookupTest : public ::testing::Test {
protected:
    // The element belongs to document, and the next Parse clears that, so a pointer from an
    // earlier call must not be used afterwards.
    const TiXmlElement* Parse(const char* xml) {
        document.Clear();
        document.Parse(xml);
        return document.RootElement();
    }

    // Standard output is captured around the one call, so trace holds what this lookup wrote and
    // nothing from earlier ones. The default depth of 4 gives entries the + mark.
    bool Lookup(const TiXmlElement* element, const char* name, char* value, std::size_t capacity,
                int depth = 4) {
        testing::internal::CaptureStdout();
        const bool found = FindAttribute(element, name, value, capacity, depth);
        trace = testing::internal::GetCapturedStdout();
        return found;
    }

    TiXmlDocument document;
    std::string trace;
};

// The depth only decides whether there is a mark: 0 gives none, and 1, 3 and 4 give the same
// single +.
TEST(TraceIndentTest, IsAtMostTheOneIndentCharacter) {
    EXPECT_STREQ(xmltoztpj::TraceIndent(0), "");
    EXPECT_STREQ(xmltoztpj::TraceIndent(1), "+");
    EXPECT_STREQ(xmltoztpj::TraceIndent(3), "+");
    EXPECT_STREQ(xmltoztpj::TraceIndent(4), "+");
}

// A lookup writes a line feed, then an entry for each attribute in document order until the name
// matches. FileName comes first and gives one entry, StartTimeInFile gives two, and a name that is
// absent lists them all.
TEST_F(AttributeLookupTest, TraceListsTheAttributesVisitedUpToTheOneFound) {
    const TiXmlElement* scene = Parse("<VideoScene FileName=\"a.avi\" StartTimeInFile=\"2.5\"/>");
    char value[255];
    EXPECT_TRUE(Lookup(scene, "FileName", value, sizeof value));
    EXPECT_STREQ(value, "a.avi");
    EXPECT_EQ(trace, "\n+FileName: value=[a.avi]");
    EXPECT_TRUE(Lookup(scene, "StartTimeInFile", value, sizeof value));
    EXPECT_STREQ(value, "2.5");
    EXPECT_EQ(trace, "\n+FileName: value=[a.avi]+StartTimeInFile: value=[2.5]");
    // A known text in the buffer shows that a failed lookup writes nothing to it.
    std::strcpy(value, "untouched");
    EXPECT_FALSE(Lookup(scene, "EndTimeInFile", value, sizeof value));
    EXPECT_STREQ(value, "untouched");
    EXPECT_EQ(trace, "\n+FileName: value=[a.avi]+StartTimeInFile: value=[2.5]");
    // A null name matches no attribute, so all are listed, here without the + because the depth is
    // 0.
    EXPECT_FALSE(Lookup(scene, nullptr, value, sizeof value, 0));
    EXPECT_EQ(trace, "\nFileName: value=[a.avi]StartTimeInFile: value=[2.5]");
}

TEST_F(AttributeLookupTest, NamesAreCaseSensitive) {
    const TiXmlElement* element = Parse("<c filename=\"a.avi\"/>");
    char value[255] = "untouched";
    EXPECT_FALSE(Lookup(element, "FileName", value, sizeof value));
    EXPECT_EQ(trace, "\n+filename: value=[a.avi]");
    EXPECT_STREQ(value, "untouched");
}

// FindAttribute counts an empty value as found and copies it; FindSetAttribute returns false for
// the same attribute.
TEST_F(AttributeLookupTest, EmptyValueIsFoundButNotSet) {
    const TiXmlElement* element = Parse("<c FileName=\"\"/>");
    char value[255] = "untouched";
    EXPECT_TRUE(Lookup(element, "FileName", value, sizeof value));
    EXPECT_STREQ(value, "");
    EXPECT_EQ(trace, "\n+FileName: value=[]");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xmltoztpj::FindSetAttribute(element, "FileName", value, sizeof value, 4));
    testing::internal::GetCapturedStdout();
}

// A null element leaves no trace at all, while an element without attributes still gets its line
// feed.
TEST_F(AttributeLookupTest, NoElementAndNoAttributes) {
    char value[255] = "untouched";
    EXPECT_FALSE(Lookup(nullptr, "FileName", value, sizeof value));
    EXPECT_EQ(trace, "");
    EXPECT_FALSE(Lookup(Parse("<c/>"), "FileName", value, sizeof value));
    EXPECT_EQ(trace, "\n");
    EXPECT_STREQ(value, "untouched");
}

// The capacity includes the terminator: with 255, a value of 254 characters fits and one of 255
// does not. A value that is too long makes the lookup fail, yet the trace shows it in full.
TEST_F(AttributeLookupTest, ValueMustFitTheBufferWithItsTerminator) {
    for (std::size_t capacity : {255u, 512u}) {
        const std::string fits(capacity - 1, 'v');
        const std::string tooLong(capacity, 'v');
        // Filled with x up to the capacity, so that a partial copy would show in the comparison
        // below.
        std::string buffer(capacity, 'x');
        EXPECT_TRUE(
            Lookup(Parse(("<c A=\"" + fits + "\"/>").c_str()), "A", buffer.data(), capacity));
        EXPECT_EQ(std::string(buffer.c_str()), fits);
        buffer.assign(capacity, 'x');
        EXPECT_FALSE(
            Lookup(Parse(("<c A=\"" + tooLong + "\"/>").c_str()), "A", buffer.data(), capacity));
        EXPECT_EQ(buffer, std::string(capacity, 'x'));  // untouched
        EXPECT_EQ(trace, "\n+A: value=[" + tooLong + "]");
    }
}

TEST_F(AttributeLookupTest, LongTraceLinesComeOutWhole) {
    // Lines around and beyond the trace buffer: one long value (a line of
    // 14 + value size characters: exactly the buffer, one more, ...), or many
    // attributes whose entries together overrun it.
    constexpr std::size_t kBuffer = xmltoztpj::kTraceBufferCapacity;
    // The 14 are the line feed, the +, the two characters of a0, the nine of ": value=[" and the
    // closing bracket. With kBuffer - 14 the line thus has exactly kBuffer characters, and with
    // kBuffer - 13 one more.
    const struct {
        int attributes;
        std::size_t valueSize;
    } cases[] = {
        {1, kBuffer - 14}, {1, kBuffer - 13}, {1, kBuffer}, {1, kBuffer + 1}, {1, 3 * kBuffer},
        {2, kBuffer - 10}, {3, kBuffer + 7},  {300, 5},     {120, 25},
    };
    for (const auto& c : cases) {
        TiXmlElement element("c");
        std::string expected = "\n";
        std::string last;
        for (int i = 0; i < c.attributes; ++i) {
            const std::string name = "a" + std::to_string(i);
            // Each attribute repeats a letter of its own, from a to z and round again, so entries
            // that were lost or swapped show in the comparison.
            last.assign(c.valueSize, static_cast<char>('a' + i % 26));
            element.SetAttribute(name, last);
            expected += "+" + name + ": value=[" + last + "]";
        }
        // Larger than the longest value, 3 * kBuffer, so that the lookup is not refused for its
        // size.
        std::string value(4 * kBuffer, 'x');
        // Looking for the last attribute makes the lookup pass all the others, which puts each of
        // them in the trace.
        const std::string wanted = "a" + std::to_string(c.attributes - 1);
        EXPECT_TRUE(Lookup(&element, wanted.c_str(), value.data(), value.size()));
        EXPECT_EQ(value.c_str(), last);
        EXPECT_EQ(trace, expected) << c.attributes << " x " << c.valueSize;
    }
}

// The reference &#0; becomes a nul character in the value, where both the copy and the trace entry
// stop: x remains of "x&#0;y". The attribute after it is still found.
TEST_F(AttributeLookupTest, ValueEndsAtAnEncodedNul) {
    const TiXmlElement* element = Parse("<c A=\"x&#0;y\" B=\"2\"/>");
    char value[255];
    EXPECT_TRUE(Lookup(element, "A", value, sizeof value));
    EXPECT_STREQ(value, "x");
    EXPECT_TRUE(Lookup(element, "B", value, sizeof value));
    EXPECT_EQ(trace, std::string("\n+A: value=[x]+B: value=[2]"));
}

// Each lookup is made twice, with the trace on and off, and must agree in result and buffer. The
// cases cover a wrong case, an empty value, an encoded nul, an absent name and a null name; Long
// has ten digits, so it fits 11 characters but not 10.
TEST_F(AttributeLookupTest, RunsWithoutTheTraceFindWhatTracedRunsFind) {
    const TiXmlElement* element = Parse("<c A=\"1\" b=\"\" B=\"x&#0;y\" Long=\"0123456789\"/>");
    const struct {
        const char* name;
        std::size_t capacity;
    } lookups[] = {{"A", 255},   {"a", 255},   {"b", 255}, {"B", 255},
                   {"Long", 11}, {"Long", 10}, {"C", 255}, {nullptr, 255}};
    for (const auto& lookup : lookups) {
        char traced[255] = "untouched";
        char untraced[255] = "untouched";
        const bool found = Lookup(element, lookup.name, traced, lookup.capacity);
        xmltoztpj::TraceRuns(false);
        xmltoztpj::StartTrace();
        const bool foundUntraced = Lookup(element, lookup.name, untraced, lookup.capacity);
        // The setting outlives the lookup, so it is turned on again here; the next round's traced
        // lookup and later tests depend on it.
        xmltoztpj::TraceRuns(true);
        xmltoztpj::StartTrace();
        const std::string name = lookup.name ? lookup.name : "no name";
        EXPECT_EQ(foundUntraced, found) << name << " in " << lookup.capacity;
        EXPECT_STREQ(untraced, traced) << name << " in " << lookup.capacity;
        EXPECT_EQ(trace, "") << name;
    }
}

// Values wrap modulo 2 to the 32nd: 2147483648 becomes INT32_MIN and 4294967297 becomes 1. Leading
// white space and a sign count as consumed once digits follow, so six blanks and "42" make 8, but
// a lone sign consumes nothing.
TEST(NumberConversionTest, Integers) {
    // consumed: the length of the number's text, as the end position tells.
    const struct {
        const char* text;
        int32_t value;
        std::ptrdiff_t consumed;
    } cases[] = {
        {"12", 12, 2},
        {"12px", 12, 2},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"+", 0, 0},
        {"-1", -1, 2},
        {"+7", 7, 2},
        {" \t\n\v\f\r42", 42, 8},
        {"4 2", 4, 1},
        {"- 5", 0, 0},
        {"300", 300, 3},
        {"2147483647", 2147483647, 10},
        {"2147483648", INT32_MIN, 10},
        {"4294967296", 0, 10},
        {"4294967297", 1, 10},
        {"-2147483648", INT32_MIN, 11},
        {"0x10", 0, 1},
        {"1e3", 1, 1},
        {"  ", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmltoztpj::ConvertInteger(c.text), c.value) << c.text;
        // The end position is optional: the call above leaves it out, this one asks for it.
        const char* end = nullptr;
        xmltoztpj::ConvertInteger(c.text, &end);
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

// Only decimal notation with a point is read: "2,5" stops at the comma, "0x1p3" after the 0, and
// inf and nan are no numbers. An exponent without digits is left unread, so "1e+" consumes 1.
// Overflow gives HUGE_VAL with its sign and underflow gives 0, both with the whole text consumed.
TEST(NumberConversionTest, Reals) {
    const struct {
        const char* text;
        double value;
        std::ptrdiff_t consumed;
    } cases[] = {
        {"2.5", 2.5, 3},        {"3s", 3.0, 1},
        {"abc", 0.0, 0},        {"", 0.0, 0},
        {"-1", -1.0, 2},        {"+.5", 0.5, 3},
        {"5.", 5.0, 2},         {".", 0.0, 0},
        {"-.e3", 0.0, 0},       {" \t12.5", 12.5, 6},
        {"1e3", 1000.0, 3},     {"1E-2x", 0.01, 4},
        {"1e", 1.0, 1},         {"1e+", 1.0, 1},
        {"2,5", 2.0, 1},        {"0x1p3", 0.0, 1},
        {"inf", 0.0, 0},        {"nan", 0.0, 0},
        {"1e400", HUGE_VAL, 5}, {"-1e400", -HUGE_VAL, 6},
        {"1e-400", 0.0, 6},     {"123e-500", 0.0, 8},
        {"0.1", 0.1, 3},        {"12345678901234567890", 12345678901234567890.0, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmltoztpj::ConvertReal(c.text), c.value) << c.text;
        const char* end = nullptr;
        xmltoztpj::ConvertReal(c.text, &end);
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

TEST(NumberConversionTest, RealsRoundAsFromChars) {
    // Numbers of 1 to 18 digits with the point at every place, around the
    // 15 digits a double holds exactly, against the library's conversion.
    const std::string digits = "987654321234567891";
    // Takes the last length digits and moves the point through them: for 3 these are .891, 8.91,
    // 89.1 and 891. with the point at the end.
    for (std::size_t length = 1; length <= digits.size(); ++length)
        for (std::size_t point = 0; point <= length; ++point) {
            std::string text = digits.substr(digits.size() - length);
            text.insert(point, ".");
            double expected = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            // Exact equality is meant: a result one rounding step away from that of
            // std::from_chars fails.
            EXPECT_EQ(xmltoztpj::ConvertReal(text.c_str()), expected) << text;
            EXPECT_EQ(xmltoztpj::ConvertReal(("-" + text).c_str()), -expected) << text;
        }
}

}  // namespace
