// "BackgroundColor" and "BackImage": the BackgroundInfo record, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "converter_fixture.h"
#include "recording_datamanager.h"

namespace {

using BackgroundTest = ConverterTest;
using Bytes = std::vector<unsigned char>;

// The colour takes the first three bytes, and the other 517 must be zero, since whole records are
// compared.
Bytes ColourRecord(unsigned char red, unsigned char green, unsigned char blue) {
    Bytes record(520, 0);
    record[0] = red;
    record[1] = green;
    record[2] = blue;
    return record;
}

// The path starts at byte 8, which leaves 512 bytes: 511 characters and the zero that ends them. A
// longer path must not be passed, as nothing here checks its size.
Bytes ImageRecord(const std::string& path) {
    Bytes record(520, 0);
    std::memcpy(record.data() + 8, path.data(), path.size());
    return record;
}

// The records of the run's SS_Project_SetBackColorInfo calls, in order.
std::vector<Bytes> SentRecords() {
    std::vector<Bytes> records;
    // With position 0, rfind can match only at the start of the text, so this is a prefix test.
    for (const recording::Call& call : recording::Calls())
        if (call.text.rfind("SS_Project_SetBackColorInfo(", 0) == 0) records.push_back(call.record);
    return records;
}

// 300 is 256 + 44 and keeps 44, -1 becomes 255 and 256 becomes 0. Missing, empty or non-numeric
// components give 0, and the order of the attributes does not matter.
TEST_F(BackgroundTest, ColourComponentsKeepTheirLowEightBits) {
    const struct {
        const char* attributes;
        Bytes record;
    } cases[] = {
        {"", ColourRecord(0, 0, 0)},
        {"R=\"255\" G=\"128\" B=\"0\"", ColourRecord(255, 128, 0)},
        {"R=\"300\" G=\"-1\" B=\"7px\"", ColourRecord(44, 255, 7)},
        {"R=\"256\" G=\"abc\" B=\"\"", ColourRecord(0, 0, 0)},
        {"B=\"3\" G=\"2\" R=\"1\"", ColourRecord(1, 2, 3)},
    };
    for (const auto& c : cases) {
        // Drops the calls of the case before, which SentRecords would otherwise return too.
        recording::Reset();
        EXPECT_EQ(Convert(Script(std::string("<BackgroundColor ") + c.attributes + "/>")), 0);
        EXPECT_EQ(SentRecords(), std::vector<Bytes>{c.record}) << c.attributes;
    }
}

// A path that starts with a backslash is placed below the host's folder, and one with a drive
// stays as it is. An empty or missing FileName sends no record, so five elements give three.
TEST_F(BackgroundTest, ImageRecordCarriesTheResolvedPathAndNoColour) {
    EXPECT_EQ(Convert(Script("<BackgroundColor R=\"1\"/><BackImage FileName=\"\\bg\\sky.jpg\"/>"
                             "<BackImage FileName=\"\"/><BackImage/>"
                             "<BackImage FileName=\"E:\\sky.png\"/>")),
              0);
    EXPECT_EQ(SentRecords(),
              (std::vector<Bytes>{ColourRecord(1, 0, 0), ImageRecord("D:\\Apps\\Host\\bg\\sky.jpg"),
                                  ImageRecord("E:\\sky.png")}));
}

// TinyXML gives a comment's text as its value, so these match the element names. The colour then
// sends black, its default, and the image sends nothing.
TEST_F(BackgroundTest, CommentsNamedLikeTheElementsHaveNoAttributes) {
    EXPECT_EQ(Convert(Script("<!--BackgroundColor--><!--BackImage-->")), 0);
    EXPECT_EQ(SentRecords(), std::vector<Bytes>{ColourRecord(0, 0, 0)});
}

// The folder put before a relative name, D:\Apps\Host\, has 13 characters: 498 + 13 = 511 still
// fits, 499 + 13 = 512 does not.
TEST_F(BackgroundTest, ImagePathMustFitItsFiveHundredTwelveCharacters) {
    // The value buffer takes 511 characters; the resolved path must fit imagePath too.
    const struct {
        std::string fileName;
        bool sent;
    } cases[] = {
        {"E:\\" + std::string(508, 'i'), true},   // 511 characters
        {"E:\\" + std::string(509, 'i'), false},  // 512
        {std::string(498, 'i'), true},            // resolves to 511
        {std::string(499, 'i'), false},           // resolves to 512
    };
    for (const auto& c : cases) {
        recording::Reset();
        EXPECT_EQ(Convert(Script("<BackImage FileName=\"" + c.fileName + "\"/>")), 0);
        EXPECT_EQ(SentRecords().size(), c.sent ? 1u : 0u) << c.fileName.size();
    }
}

// One line each for the lookups of R, G and B, in that order. R is found after passing G, G at
// once, and the absent B lists both attributes.
TEST_F(BackgroundTest, TraceAtDepthThree) {
    EXPECT_EQ(Convert(Script("<BackgroundColor G=\"2\" R=\"1\"/>")), 0);
    EXPECT_EQ(trace,
              "\n+G: value=[2]+R: value=[1]"
              "\n+G: value=[2]"
              "\n+G: value=[2]+R: value=[1]");
}

}  // namespace
