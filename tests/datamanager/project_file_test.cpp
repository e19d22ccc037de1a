// The .ztpj file: its text, exact round trips of paths and times, and the
// reader's refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <nlohmann/json.hpp>

#include "project_printer.h"
#include "scratch.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/track_kinds.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using ztdatamanager::FormatProjectText;
using ztdatamanager::LoadResult;
using ztdatamanager::MediaClip;
using ztdatamanager::ParseProjectText;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::Rect;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;
using Json = nlohmann::ordered_json;

// Stands in a clip's startInFile or endInFile where no time is given. It takes the same path
// through writer and reader as a real time, and the clips of the sample's tracks carry it.
constexpr double kNone = ztdatamanager::kTimeNotGiven;

// A small project with one of everything.
Project SampleProject() {
    // Many tests reach into this project by position: scenes[0] is the video,
    // scenes[1].templates[0] has slots 0 and 1, and the image of slot 1 is the one that is not
    // UTF-8. A change here must be made in the documented example too, and in the pointers and
    // text pieces the refusal tests use.
    Project project;
    // The empty image path means no background image and is written as null.
    project.background = {255, 128, 0, ""};
    // Both spellings of a path occur. In slot 1 the byte C4 is followed by E9, which cannot
    // continue a UTF-8 sequence, so that path is written as an object with "bytes". The image of
    // default.swf holds C3 A9 twice, which is valid UTF-8, and stays a string.
    project.scenes = {VideoScene{{"Z:\\media\\intro.avi", 0.0, 12.5, std::nullopt}},
                      PhotoScene{{TemplateClip{"Z:\\app\\Themes\\fade.swf",
                                               "Z:\\app\\Themes\\fade.ini",
                                               {{0, {"Z:\\photos\\beach.jpg"}},
                                                {1, {"Z:\\photos\\\xC4\xE9t\xE9.jpg"}}}},
                                  TemplateClip{"Z:\\app\\Themes\\default.swf",
                                               "Z:\\app\\Themes\\default.ini",
                                               {{0, {"Z:\\photos\\\xC3\xA9t\xC3\xA9.jpg"}}}}}}};
    // The three clips below differ in what they leave out: the effect has neither time, the
    // illustration is the sample's one clip with a rectangle, and the music has a start without an
    // end. The text track stays empty.
    project.effectTrack = {{{"Z:\\fx\\sparkle.avi", kNone, kNone, std::nullopt}, 3.5}};
    project.illustrationTrack = {{{"Z:\\art\\logo.png", kNone, kNone, Rect{10, 20, 110, 70}}, 0.0}};
    project.musicTrack = {{{"Z:\\music\\song.mp3", 2.0, kNone, std::nullopt}, 0.0}};
    return project;
}

// The full example of docs/ztpj-format.md, which is the text of SampleProject.
std::string DocumentedExample() {
    // The page is the reference: the example is cut out of it and never written down a second time
    // here, so page and writer cannot drift apart without a failing test.
    const std::string page = ReadBytes(ZTPJ_FORMAT_DOC);
    const std::string opening = "```json\n";
    const std::size_t begin = page.find(opening);
    // If the opening was not found, begin is npos and the sum wraps round to 7, still a valid
    // place to search from; the check below then catches the failed first search.
    const std::size_t end = page.find("```\n", begin + opening.size());
    if (begin == std::string::npos || end == std::string::npos)
        return "no example in " ZTPJ_FORMAT_DOC;
    // The newline before the closing fence is kept, since the writer ends its text with one as
    // well.
    return page.substr(begin + opening.size(), end - begin - opening.size());
}

// The page is read once, at the first call. The reference stays valid until the program ends, so
// callers need not copy the text unless they change it.
const std::string& SampleText() {
    static const std::string text = DocumentedExample();
    return text;
}

// A refused text is reported here but does not stop the test: the caller gets an empty project,
// and its own comparison fails as well. Callers that pick single clips out of the result use at(),
// which throws where an index into an empty list would be undefined.
Project Parsed(const std::string& text) {
    const LoadResult loaded = ParseProjectText(text, "test.ztpj");
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return loaded.project.value_or(Project{});
}

// A project whose one template clip holds each path as an image of slot 0.
Project WithImages(const std::vector<std::string>& paths) {
    // The path at index i of the argument comes out at index i of WrittenImages, which the byte
    // and UTF-8 tests rely on.
    Project project;
    project.scenes = {PhotoScene{{TemplateClip{"t.swf", "t.ini", {{0, paths}}}}}};
    return project;
}

// The images of WithImages in the text of its file.
Json WrittenImages(const std::string& text) {
    // Follows the fixed shape WithImages builds, one scene, one template and one slot. The result
    // is a copy, because the parsed document is a temporary that ends with this statement.
    return Json::parse(text)["scenes"][0]["templates"][0]["slots"][0]["images"];
}

// Whether the JSON library itself takes the bytes as UTF-8 text.
bool JsonTakesAsText(const std::string& bytes) {
    // Building a Json from bad bytes succeeds; it is dump(), strict by default, that checks the
    // encoding and throws type_error. Without the call to dump every path would count as text.
    try {
        Json(bytes).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Compared byte for byte, so a change in indentation, member order or the spelling of a number
// fails here until the documented example says the same.
TEST(ProjectFileTest, TheTextIsTheDocumentedFormat) {
    EXPECT_EQ(SampleText(), FormatProjectText(SampleProject()));
}

// The second comparison catches what equal projects could hide: a text that reads back correctly
// but is printed differently the next time.
TEST(ProjectFileTest, ReadingTheTextGivesTheProjectBack) {
    EXPECT_EQ(SampleProject(), Parsed(SampleText()));
    EXPECT_EQ(SampleText(), FormatProjectText(Parsed(SampleText())));
}

// The writer prints the document piece by piece; the text must be the JSON
// library's own print of the whole document, for every shape of array:
// empty, one item, several, at every level.
TEST(ProjectFileTest, TheTextIsTheJsonLibrarysPrintOfTheWholeDocument) {
    // Starts from the sample and adds the array shapes it lacks.
    Project several = SampleProject();
    // E9 followed by a plain "t" is no UTF-8 sequence, so the background image takes the form of
    // an object with "bytes", in a place where the sample has null.
    several.background.imagePath = "Z:\\back\\\xE9t\xE9.png";
    // A scene with an empty list of templates; the next one adds a template without slots and a
    // slot with two images.
    several.scenes.push_back(PhotoScene{});
    several.scenes.push_back(
        PhotoScene{{TemplateClip{"a.swf", "a.ini", {}},
                    TemplateClip{"b.swf", "b.ini", {{2, {"x.jpg", "y.jpg"}}}}}});
    // Puts a video scene behind photo scenes. Passing push_back an element of the same vector is
    // allowed, even when the vector has to grow for it.
    several.scenes.push_back(several.scenes.front());
    // A quote and a newline need escapes in the path, infinity has no JSON number and is written
    // as a string, and 1e300 takes an exponent.
    several.effectTrack.push_back(
        {{"\"quoted\"\n.avi", std::numeric_limits<double>::infinity(), 1e300, std::nullopt}, -0.5});
    several.textTrack = several.musicTrack;
    for (const Project& project : {Project{}, SampleProject(), several}) {
        const std::string text = FormatProjectText(project);
        // The comparison works only because Json is ordered_json, which keeps members in the order
        // of the text; the plain json type would sort them by name and print another document.
        EXPECT_EQ(Json::parse(text).dump(2) + "\n", text);
        EXPECT_EQ(project, Parsed(text));
    }
}

// Equality of doubles is too weak for the round trips: 0.0 == -0.0 holds although their signs
// differ. Comparing the 64 bits tells them apart, and memcpy reads them without breaking the
// aliasing rules.
uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every ASCII character in a path is escaped as the JSON library escapes it.
TEST(ProjectFileTest, PathsAreEscapedAsTheJsonLibraryEscapesThem) {
    // Runs from 1, since a path cannot hold a NUL byte, up to 0x7E, 126 characters in one path.
    // Control characters, the quote and the backslash are among them.
    std::string everyCharacter;
    for (char c = 1; c < 0x7F; ++c) everyCharacter += c;
    Project project;
    project.scenes = {VideoScene{{everyCharacter, 0.0, 1.0, std::nullopt}}};
    const std::string text = FormatProjectText(project);
    EXPECT_EQ(Json::parse(text).dump(2) + "\n", text);
    EXPECT_EQ(project, Parsed(text));
}

// Every character, at every place among the 16 bytes the printer looks at
// at once, in the next 16 and in the few bytes after the last of them,
// between plain ones and next to another that needs an escape.
TEST(ProjectFileTest, EscapesAtEveryPlaceOfAPath) {
    // Makes 40 * 126 * 3 = 15120 scenes. With 15 characters before it, the tested one is the last
    // of the first 16 bytes; with 16 it opens the next 16; from 32 on it falls behind both. The
    // three endings leave it last in the path, followed by plain characters, or followed directly
    // by a backslash that needs an escape too.
    Project project;
    for (std::size_t before = 0; before < 40; ++before)
        for (char c = 1; c < 0x7F; ++c)
            for (const char* after : {"", "bcdefghijk", "\\x\"y\x01"})
                project.scenes.push_back(
                    VideoScene{{std::string(before, 'a') + c + after, 0.0, 1.0, std::nullopt}});
    const std::string text = FormatProjectText(project);
    // EXPECT_TRUE on the comparison, where EXPECT_EQ would print both of these very long texts on
    // a failure.
    EXPECT_TRUE(Json::parse(text).dump(2) + "\n" == text);
    EXPECT_TRUE(project == Parsed(text));
}

// A path longer than the printer's pieces, all of it to be escaped, comes
// out whole.
TEST(ProjectFileTest, APathLongerThanAPieceIsWrittenWhole) {
    std::string path;
    while (path.size() < (3u << 20)) path += "Z:\\\x01\"x";
    // The short second image shows that the output goes on correctly behind the long one.
    const Project project = WithImages({path, "after.jpg"});
    const std::string text = FormatProjectText(project);
    EXPECT_TRUE(Json::parse(text).dump(2) + "\n" == text);
    EXPECT_TRUE(project == Parsed(text));
}

// The times of a file's video scenes as the file spells them, in order.
std::vector<std::string> SpelledTimes(const std::string& text) {
    // The result holds all start times first and then all end times. With n scenes, spellings[i]
    // is the start of scene i and spellings[n + i] its end, so tests that give a scene the same
    // time twice can compare spellings[i] with times[i].
    std::vector<std::string> spellings;
    for (const std::string member : {"\"startInFile\": ", "\"endInFile\": "}) {
        for (std::size_t at = text.find(member); at != std::string::npos;
             at = text.find(member, at)) {
            // Moves past the member's name, so the value begins at this place and the next search
            // cannot find the same name again.
            at += member.size();
            // A value ends at the comma after it or at the end of its line; the quotes of a time
            // written as a string would be part of the spelling.
            spellings.push_back(text.substr(at, text.find_first_of(",\n", at) - at));
        }
    }
    return spellings;
}

// Times are spelled as the JSON library spells doubles (fixed notation from
// 0.0001 to 15 digits before the point, an exponent of at least two digits
// beyond), with the shortest digits that read back as the same double (of
// those, the nearest); the library's own digits are sometimes longer or
// another choice.
TEST(ProjectFileTest, TimesAreSpelledInTheirShortestForm) {
    // The edges of both notations come first: 1e-5 and 1e-4 lie on either side of the lower limit
    // of fixed notation, 1e15 and 9.999999999999999e14 on either side of the upper one. 5e-324 is
    // the smallest positive double and -DBL_MAX the lowest finite one.
    std::vector<double> times = {1e-5,
                                 1e-4,
                                 0.001,
                                 0.0012345,
                                 1e15,
                                 1e16,
                                 123456789012345.6,
                                 1234567890123456.0,
                                 9.999999999999999e14,
                                 5e-324,
                                 -DBL_MAX};
    // The seed is fixed and the standard defines the generator's output, so each run tests the
    // same times and a failure can be repeated.
    std::mt19937_64 bits(20261222);
    while (times.size() < 20000) {
        double time;
        // Random bit patterns spread over all exponents, while numbers drawn evenly from a range
        // would nearly all lie close to its upper end.
        const uint64_t pattern = bits();
        std::memcpy(&time, &pattern, sizeof time);
        // Infinities and NaNs are left out: they are written as strings, and the comparison with
        // the library's number below would not apply.
        if (std::isfinite(time)) times.push_back(time);
    }
    Project project;
    for (std::size_t i = 0; i < times.size(); ++i)
        project.scenes.push_back(VideoScene{{"v.avi", times[i], times[i], std::nullopt}});
    const std::vector<std::string> spellings = SpelledTimes(FormatProjectText(project));
    // Must stop the test when it fails, because the loop below indexes spellings by the positions
    // of times.
    ASSERT_EQ(2 * times.size(), spellings.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::string& spelling = spellings[i];
        const std::string library = Json(times[i]).dump();
        // The library's own spelling is accepted as it is. A different one has to pass three
        // checks: no longer than the library's, the same double when read back, and the same
        // exponent.
        if (spelling == library) continue;
        EXPECT_LE(spelling.size(), library.size()) << library;
        EXPECT_EQ(Bits(times[i]), Bits(std::strtod(spelling.c_str(), nullptr))) << spelling;
        // Returns the part from the "e" on, "e-05" for 1e-05, and an empty string for fixed
        // notation. Comparing these parts requires the same choice of notation as well as the same
        // exponent, down to its number of digits.
        const auto exponent = [](const std::string& number) {
            const std::size_t e = number.find('e');
            return e == std::string::npos ? std::string() : number.substr(e);
        };
        EXPECT_EQ(exponent(library), exponent(spelling)) << spelling << " for " << library;
    }
}

// Times in whole sixteenths, as scripts mostly give them, are spelled with
// the shortest fixed digits that read back as the same double (the C++
// library's), ".0" after a whole number, around the edges of that case:
// the smallest sixteenth, the largest magnitudes below 2^30 and the first
// beyond, and the neighbours of sixteenths, which are not spelled as such.
TEST(ProjectFileTest, TimesInSixteenthsAreSpelledWithTheirExactDigits) {
    // 2^30 = 1073741824. The largest sixteenth below it, 1073741823.9375, takes 34 bits, well
    // within the 53 of a double, so the values made from the limit are exact.
    const double kLimit = 1 << 30;
    std::vector<double> times = {0.0625,       0.5,        1.0,         12.25,           7.75,
                                 53.0,         1e9,        kLimit - 1,  kLimit - 0.0625, kLimit,
                                 kLimit + 0.5, 2 * kLimit, 1e6 + 0.9375};
    // The doubles directly below and above a sixteenth. They differ from it in the last bit alone,
    // and printing them with the sixteenth's digits would lose that bit.
    for (const double sixteenth : {0.0625, 12.25, kLimit - 0.0625}) {
        times.push_back(std::nextafter(sixteenth, 0.0));
        times.push_back(std::nextafter(sixteenth, kLimit * 4));
    }
    // Whole numbers below 2^34 divided by 16 cover the range from 0 up to 2^30 - 0.0625 without
    // rounding; 196, for example, gives 12.25.
    std::mt19937_64 bits(20261223);
    for (int i = 0; i < 5000; ++i)
        times.push_back(static_cast<double>(bits() % (uint64_t{1} << 34)) / 16);
    // The size is taken before the loop, since each round lengthens the list; tested against the
    // growing size the loop would never end.
    for (std::size_t i = 0, known = times.size(); i < known; ++i) times.push_back(-times[i]);
    Project project;
    for (const double time : times)
        project.scenes.push_back(VideoScene{{"v.avi", time, time, std::nullopt}});
    const std::vector<std::string> spellings = SpelledTimes(FormatProjectText(project));
    ASSERT_EQ(2 * times.size(), spellings.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (std::fabs(times[i]) >= 1e15) continue;  // spelled with an exponent
        // Called without a precision, to_chars gives the shortest digits that read back as the
        // same double.
        char shortest[64];
        const auto end =
            std::to_chars(shortest, shortest + sizeof shortest, times[i], std::chars_format::fixed)
                .ptr;
        std::string expected(shortest, end);
        // to_chars writes 53 for a whole number where the file has 53.0, so the missing part is
        // added before the comparison.
        if (expected.find('.') == std::string::npos) expected += ".0";
        // Compares the start times alone, the first half of spellings. A failure shows the bits of
        // the time, as its printed decimal may be rounded.
        EXPECT_EQ(expected, spellings[i]) << Bits(times[i]);
    }
}

TEST(ProjectFileTest, AnEmptyProjectHasEveryMember) {
    // Parsing and dumping without indentation takes the layout out of the comparison and leaves
    // the members, their order and their values.
    const Json file = Json::parse(FormatProjectText(Project{}));
    EXPECT_EQ(
        R"({"format":"ztpj","version":1,"background":{"red":0,"green":0,"blue":0,"image":null},)"
        R"("scenes":[],"tracks":{"effect":[],"illustration":[],"music":[],"text":[]}})",
        file.dump());
    // The compact text is read here too, so the reader does not depend on the writer's line
    // breaks.
    EXPECT_EQ(Project{}, Parsed(file.dump()));
}

TEST(ProjectFileTest, EveryByteOfAPathIsKept) {
    // Entry byte - 1 holds the path with that single byte, for 1 to 255, and one last path holds
    // all of them in a row.
    std::vector<std::string> paths;
    std::string everyByte;
    // Counts in an int: where char is signed it ends at 127 and could not reach 0xFF. It starts at
    // 1 because a path cannot hold a NUL byte.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        paths.push_back(std::string("Z:\\") + static_cast<char>(byte) + ".jpg");
        everyByte += static_cast<char>(byte);
    }
    paths.push_back(everyByte);
    const Project project = WithImages(paths);
    const std::string text = FormatProjectText(project);
    EXPECT_EQ(project, Parsed(text));
    const Json images = WrittenImages(text);
    // A byte from 0x80 up between ASCII neighbours is never valid UTF-8, so exactly the first 127
    // paths are strings.
    for (int byte = 1; byte <= 0xFF; ++byte)
        EXPECT_EQ(byte < 0x80, images[byte - 1].is_string()) << "byte " << byte;
    EXPECT_TRUE(images.back().is_object()) << "bytes 0x80 and up alone are not UTF-8";
}

TEST(ProjectFileTest, PathsInAWindowsCodePageKeepTheirBytesAndUtf8StaysText) {
    // The four paths alternate between bytes that are no UTF-8 and bytes that are. C4 E9 fails
    // because E9 is no continuation byte, D6 D0 because D0 is none; C3 84 is one complete two-byte
    // sequence and E4 B8 AD E6 96 87 are two of three bytes.
    const Project project =
        WithImages({"Z:\\\xC4\xE9.jpg", "Z:\\\xC3\x84.jpg", "Z:\\\xD6\xD0\xCE\xC4.jpg",
                    "Z:\\\xE4\xB8\xAD\xE6\x96\x87.jpg"});
    const std::string text = FormatProjectText(project);
    const Json images = WrittenImages(text);
    EXPECT_EQ(Json::parse(R"({"bytes": "5a3a5cc4e92e6a7067"})"), images[0]);
    EXPECT_EQ("Z:\\\xC3\x84.jpg", images[1]);
    EXPECT_EQ(Json::parse(R"({"bytes": "5a3a5cd6d0cec42e6a7067"})"), images[2]);  // GBK
    EXPECT_EQ("Z:\\\xE4\xB8\xAD\xE6\x96\x87.jpg", images[3]);
    EXPECT_EQ(project, Parsed(text));
}

// Paths are written as text exactly when the JSON library takes them as
// UTF-8: every pair of bytes, three- and four-byte forms around the edges
// of the encoding (overlong forms, surrogates, beyond U+10FFFF), and
// sequences at every place of a longer path.
TEST(ProjectFileTest, PathsAreTextExactlyWhenTheyAreUtf8) {
    std::vector<std::string> paths;
    // All 255 * 255 = 65025 pairs without a NUL. Two characters in braces build a string of these
    // two characters; in parentheses they would mean a count and a character.
    for (int first = 1; first <= 0xFF; ++first)
        for (int second = 1; second <= 0xFF; ++second)
            paths.push_back({static_cast<char>(first), static_cast<char>(second)});
    // Leads from E0 up are combined with second bytes from below 80 to beyond BF. This takes in E0
    // 80 (overlong), ED A0 (a surrogate) and F4 90 (beyond U+10FFFF) along with their valid
    // neighbours. The third byte is ASCII, the first or last continuation byte, or the byte just
    // after those.
    for (int lead = 0xE0; lead <= 0xFF; ++lead)
        for (int second = 0x70; second <= 0xC5; ++second)
            for (const int third : {0x41, 0x80, 0xBF, 0xC0})
                for (const int fourth : {-1, 0x80, 0x41}) {
                    std::string path{static_cast<char>(lead), static_cast<char>(second),
                                     static_cast<char>(third)};
                    // A fourth of -1 stands for none, which leaves a three-byte path; F0 and up
                    // are then cut short.
                    if (fourth >= 0) path += static_cast<char>(fourth);
                    paths.push_back(path);
                }
    // A sequence or a byte that is none at every place of a longer path,
    // whose ASCII is looked at many bytes at a time.
    for (std::size_t at = 0; at <= 70; ++at)
        for (const char* part : {"\xC3\x84", "\xE4\xB8\xAD", "\x80", "\xC3", "\xED\xA0\x80"})
            paths.push_back(std::string(at, 'a') + part + std::string(70 - at, 'b'));
    const Project project = WithImages(paths);
    const std::string text = FormatProjectText(project);
    const Json images = WrittenImages(text);
    // Stops the test if a path was lost, since the loop below takes both lists by the same index.
    ASSERT_EQ(paths.size(), images.size());
    // ASSERT_EQ ends the test at the first path that differs; a single mistake in the rule could
    // otherwise fail for thousands of them.
    for (std::size_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(JsonTakesAsText(paths[i]), images[i].is_string())
            << "path of bytes " << ::testing::PrintToString(paths[i]);
    EXPECT_EQ(project, Parsed(text));
}

TEST(ProjectFileTest, TimesReadBackAsTheSameDoubles) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Subnormals (5e-324, 1e-310), the smallest normal number and both finite extremes are here,
    // with both zeros and both infinities. 9007199254740993 is 2^53 + 1, which no double holds:
    // the compiler already rounds it, and the rounded value has to come back.
    const double times[] = {
        0.1,      1.0 / 3.0, -1.0,    0.0,      -0.0,          12.5, 5e-324,
        1e-310,   DBL_MIN,   DBL_MAX, -DBL_MAX, 123456789.125, 1e21, 9007199254740993.0,
        infinity, -infinity};
    for (const double time : times) {
        Project project;
        // The end is the negated start, so each value is written with both signs, and 0.0 also as
        // -0.0.
        project.scenes = {VideoScene{{"v.avi", time, -time, std::nullopt}}};
        project.musicTrack = {{{"a.mp3", time, time, std::nullopt}, time}};
        const Project back = Parsed(FormatProjectText(project));
        const auto& clip = std::get<VideoScene>(back.scenes.at(0)).clip;
        EXPECT_EQ(Bits(time), Bits(clip.startInFile)) << time;
        EXPECT_EQ(Bits(-time), Bits(clip.endInFile)) << time;
        EXPECT_EQ(Bits(time), Bits(back.musicTrack.at(0).startInTrack)) << time;
    }
    // NaN gets its own check because it is unequal to itself: comparing the projects would fail
    // even after a correct round trip. It is written as the string "nan".
    Project notANumber;
    notANumber.effectTrack = {{{"e.avi", std::nan(""), kNone, std::nullopt}, 0.0}};
    const std::string text = FormatProjectText(notANumber);
    EXPECT_THAT(text, HasSubstr(R"("startInFile": "nan")"));
    EXPECT_TRUE(std::isnan(Parsed(text).effectTrack.at(0).clip.startInFile));
}

TEST(ProjectFileTest, TextThatIsNoProjectIsRefusedWithTheReason) {
    // The messages are beginnings, which leaves open how a parse error goes on after the part
    // given. The columns count bytes from 1 and name the first byte of a bad sequence: in the text
    // ending in F4, the quote and 37 characters come before it, hence column 39.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "bad.ztpj: not a ztpj project: it is not JSON (parse error at line 1, column 1"},
        {"{\"format\": \"ztpj\",", "bad.ztpj: not a ztpj project: it is not JSON (parse error"},
        {"\xFF", "bad.ztpj: not a ztpj project: it is not JSON (parse error"},
        // Texts that end inside a UTF-8 sequence, which is read no further than the end.
        {"\"a string that ends in a cut sequence \xF4\"",
         "bad.ztpj: not a ztpj project: it is not JSON (parse error at line 1, "
         "column 39: invalid encoding in string)"},
        {"{\"format\": \"a string cut short in a sequence \xF0\x9F",
         "bad.ztpj: not a ztpj project: it is not JSON (parse error at "
         "line 1, column 46: invalid encoding in string)"},
        {"[1, 2]", "bad.ztpj: not a ztpj project (an array instead of an object)"},
        {"\"ztpj\"", "bad.ztpj: not a ztpj project (\"ztpj\" instead of an object)"},
        {"{}", "bad.ztpj: not a ztpj project (no \"format\" member)"},
        {R"({"format": "zip"})",
         "bad.ztpj: not a ztpj project (its format is \"zip\", not \"ztpj\")"},
        {R"({"format": "ztpj"})", "bad.ztpj: missing member \"version\""},
        {R"({"format": "ztpj", "version": 2})",
         "bad.ztpj: written in format version 2, newer than this reader knows (1): open it with a "
         "newer version of ztdatamanager"},
    };
    for (const auto& fault : cases) {
        const LoadResult loaded = ParseProjectText(fault.text, "bad.ztpj");
        EXPECT_FALSE(loaded.ok()) << fault.text;
        EXPECT_THAT(loaded.error, StartsWith(fault.message)) << fault.text;
    }
}

TEST(ProjectFileTest, AFileWithAWrongOrMissingMemberIsRefusedWithItsPlace) {
    // Each pointer names one place in the sample, and the message must name the same place in the
    // reader's notation. Some values are near misses: 1.0 equals 1 but is not written as an
    // integer, 4294967296 is 2^32 and would wrap to 0 in 32 bits, and "610062" is proper
    // hexadecimal but decodes to "a", NUL, "b".
    const struct {
        const char* pointer;
        std::optional<Json> value;  // none: the member is removed
        const char* message;
    } cases[] = {
        {"/version", Json("1"), "version: expected an integer from 1 to 2147483647, found \"1\""},
        {"/version", Json(0), "version: expected an integer from 1 to 2147483647, found 0"},
        {"/version", Json(1.0), "version: expected an integer from 1 to 2147483647, found 1.0"},
        {"/background", std::nullopt, "missing member \"background\""},
        {"/background/red", Json(256),
         "background.red: expected an integer from 0 to 255, found 256"},
        {"/background/image", Json(true),
         "background.image: expected a path (a string, or an object with \"bytes\"), found true"},
        {"/scenes", Json::object(), "scenes: expected an array, found an object"},
        {"/scenes/0/kind", Json("audio"),
         "scenes[0].kind: expected \"video\" or \"photo\", found \"audio\""},
        {"/scenes/0/clip/startInFile", Json("soon"),
         "scenes[0].clip.startInFile: expected a number, \"inf\", \"-inf\" or \"nan\", found "
         "\"soon\""},
        {"/scenes/0/clip/rect", Json::parse(R"({"left": 1, "top": 2, "right": 3})"),
         "scenes[0].clip.rect: missing member \"bottom\""},
        {"/scenes/0/clip/rect",
         Json::parse(R"({"left": 1, "top": 2, "right": 3, "bottom": 4294967296})"),
         "scenes[0].clip.rect.bottom: expected an integer from -2147483648 to 2147483647, found "
         "4294967296"},
        {"/scenes/1/templates/0/settings", Json(7),
         "scenes[1].templates[0].settings: expected a path (a string, or an object with "
         "\"bytes\"), found 7"},
        {"/scenes/1/templates/0/slots/1/slot", Json(0),
         "scenes[1].templates[0].slots[1].slot: slot 0 is listed twice"},
        {"/scenes/1/templates/0/slots/0/slot", Json(-1),
         "scenes[1].templates[0].slots[0].slot: expected an integer from 0 to 2147483647, found "
         "-1"},
        {"/scenes/1/templates/0/slots/1/images/0/bytes", Json("c4e"),
         "scenes[1].templates[0].slots[1].images[0].bytes: expected pairs of hexadecimal digits, "
         "found \"c4e\""},
        {"/scenes/1/templates/0/slots/1/images/0/bytes", Json("c4zz"),
         "scenes[1].templates[0].slots[1].images[0].bytes: expected pairs of hexadecimal digits, "
         "found \"c4zz\""},
        {"/scenes/1/templates/0/slots/1/images/0/bytes", Json("61006"),
         "scenes[1].templates[0].slots[1].images[0].bytes: expected pairs of hexadecimal digits"},
        {"/scenes/1/templates/0/slots/1/images/0/bytes", Json("610062"),
         "scenes[1].templates[0].slots[1].images[0]: a path cannot hold a NUL byte"},
        {"/scenes/1/templates/0/slots/0/images/0", Json(std::string("a\0b", 3)),
         "scenes[1].templates[0].slots[0].images[0]: a path cannot hold a NUL byte"},
        {"/scenes/1/templates/0/slots/1/images/0/name", Json("x"),
         "scenes[1].templates[0].slots[1].images[0]: unknown member \"name\""},
        {"/tracks/text", std::nullopt, "tracks: missing member \"text\""},
        {"/tracks/music/0/startInTrack", std::nullopt,
         "tracks.music[0]: missing member \"startInTrack\""},
        {"/tracks/effect/0/speed", Json(2), "tracks.effect[0]: unknown member \"speed\""},
        {"/comment", Json("hello"), "unknown member \"comment\""},
    };
    const Json sample = Json::parse(SampleText());
    for (const auto& fault : cases) {
        // A fresh copy for each case, so every text holds one fault and the message cannot come
        // from an earlier case.
        Json changed = sample;
        const Json::json_pointer pointer(fault.pointer);
        // Assigning through the pointer replaces a member that exists and creates one that does
        // not, as for /comment. Removal goes through the parent and erases by name, which works
        // because each member removed here belongs to an object.
        if (fault.value)
            changed[pointer] = *fault.value;
        else
            changed[pointer.parent_pointer()].erase(pointer.back());
        const LoadResult loaded = ParseProjectText(changed.dump(2), "bad.ztpj");
        EXPECT_FALSE(loaded.ok()) << fault.pointer;
        EXPECT_THAT(loaded.error, StartsWith(std::string("bad.ztpj: ") + fault.message))
            << fault.pointer;
    }
}

// The text of the sample with the first occurrence of a piece replaced.
std::string SampleWith(const std::string& piece, const std::string& replacement) {
    // Works on the text, as a Json value could not hold a member twice, a number in a chosen
    // spelling or bytes that are not UTF-8.
    std::string text = SampleText();
    const std::size_t at = text.find(piece);
    // A piece that no longer occurs gives a sentence that is not JSON, so the calling test fails
    // instead of quietly testing the unchanged sample.
    if (at == std::string::npos) return "the sample has no " + piece;
    return text.replace(at, piece.size(), replacement);
}

// The text is always read under the name "bad.ztpj", and callers give the message without it. Only
// the beginning is compared, so a message may go on after the part given; the label tells the
// cases of a loop apart.
void ExpectRefusal(const std::string& text, const std::string& message, const std::string& label) {
    const LoadResult loaded = ParseProjectText(text, "bad.ztpj");
    EXPECT_FALSE(loaded.ok()) << label;
    EXPECT_THAT(loaded.error, StartsWith("bad.ztpj: " + message)) << label;
}

TEST(ProjectFileTest, AMemberGivenTwiceIsRefusedWithItsName) {
    // A second member with the same value is refused like one with another value, and at every
    // level: the root, a scene, a clip, a slot, the tracks. In the last case the second "effect"
    // takes over the items of the original array, which keeps the text valid JSON.
    const struct {
        const char* piece;
        const char* twice;
        const char* message;
    } cases[] = {
        {"\"version\": 1,", "\"version\": 1, \"version\": 1,", "member \"version\" is given twice"},
        {"\"red\": 255,", "\"red\": 255, \"red\": 0,", "background: member \"red\" is given twice"},
        {"\"kind\": \"video\",", "\"kind\": \"video\", \"kind\": \"photo\",",
         "scenes[0]: member \"kind\" is given twice"},
        {"\"startInFile\": 0.0,", "\"startInFile\": 0.0, \"startInFile\": 1.0,",
         "scenes[0].clip: member \"startInFile\" is given twice"},
        {"\"slot\": 1,", "\"slot\": 1, \"slot\": 1,",
         "scenes[1].templates[0].slots[1]: member \"slot\" is given twice"},
        {"\"effect\": [", "\"effect\": [], \"effect\": [",
         "tracks: member \"effect\" is given twice"},
    };
    for (const auto& fault : cases)
        ExpectRefusal(SampleWith(fault.piece, fault.twice), fault.message, fault.twice);
}

// Every object of a document with its members in the opposite order.
Json Reversed(const Json& value) {
    // Arrays keep their order, since the order of scenes and clips is part of the project; only
    // the objects inside them are turned round.
    if (value.is_array()) {
        Json items = Json::array();
        for (const Json& item : value) items.push_back(Reversed(item));
        return items;
    }
    if (!value.is_object()) return value;
    Json object = Json::object();
    const auto items = value.items();
    std::vector<std::pair<std::string, Json>> members;
    for (const auto& member : items) members.emplace_back(member.key(), member.value());
    // Adding the members from last to first reverses them because ordered_json keeps the order of
    // insertion.
    for (auto member = members.rbegin(); member != members.rend(); ++member)
        object[member->first] = Reversed(member->second);
    return object;
}

// Hand-written files may order members freely: a scene's clip or templates
// may come before its kind.
TEST(ProjectFileTest, MembersMayComeInAnyOrder) {
    const std::string reversed = Reversed(Json::parse(SampleText())).dump(1);
    // Guards against a Reversed that changes nothing, with which the comparison below would pass
    // without testing anything.
    ASSERT_LT(reversed.find("\"clip\""), reversed.find("\"kind\""));
    EXPECT_EQ(SampleProject(), Parsed(reversed));
}

TEST(ProjectFileTest, AMemberOfTheOtherKindOfSceneIsRefusedWhereverItStands) {
    // The member that does not belong stands before the kind in some cases and after it in others.
    // When it comes first the reader cannot know yet that it is wrong, and still has to name it
    // once the kind is known.
    const char* const cases[] = {
        R"({"kind": "video", "clip": %CLIP%, "templates": []})",
        R"({"templates": [], "kind": "video", "clip": %CLIP%})",
        R"({"clip": %CLIP%, "templates": [], "kind": "video"})",
        R"({"kind": "photo", "templates": [], "clip": %CLIP%})",
        R"({"clip": %CLIP%, "kind": "photo", "templates": []})",
        R"({"templates": [], "clip": %CLIP%, "kind": "photo"})",
    };
    // A complete and valid clip, which leaves the member of the other kind as the only fault of
    // the scene.
    const std::string clip = R"({"path": "a.avi", "startInFile": 0, "endInFile": 1, "rect": null})";
    for (const std::string scene : cases) {
        std::string text = scene;
        // 6 is the length of %CLIP%.
        text.replace(text.find("%CLIP%"), 6, clip);
        const bool video = text.find("\"video\"") != std::string::npos;
        // The new scene goes in front of the sample's own, so the message must speak of scenes[0].
        // The comma after it is valid because the sample's scenes follow.
        ExpectRefusal(
            SampleWith("\"scenes\": [", "\"scenes\": [" + text + ","),
            std::string("scenes[0]: unknown member ") + (video ? "\"templates\"" : "\"clip\""),
            text);
    }
}

// "L, column C: " of the byte skip bytes after the first occurrence of a piece of text.
std::string PlaceOf(const std::string& text, const std::string& piece, std::size_t skip) {
    const std::size_t at = text.find(piece) + skip;
    // On the first line rfind finds no newline and returns npos, and adding 1 wraps it to 0, the
    // start of the text. Columns count bytes from 1, so a byte at offset 9 of the first line is in
    // column 10.
    const std::size_t lineStart = text.rfind('\n', at) + 1;
    return std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')) + ", column " +
           std::to_string(at - lineStart + 1) + ": ";
}

// A text that is not JSON anywhere, or whose root says it is no project
// or a newer one, is refused as such, whatever fault comes before.
TEST(ProjectFileTest, WhatTheWholeTextIsOutweighsTheFirstFaultInIt) {
    // Ends before the line number, so that a case can add the exact place ("1, column 18: a NUL
    // byte)") or leave it open.
    const std::string notJson = "not a ztpj project: it is not JSON (parse error at line ";
    // Most texts have a background of 5 as their first fault, and the message is about it only
    // when the text is JSON, has the format "ztpj" and a known version. The text with a NUL byte
    // gives its length, 33, because a plain literal would end at that byte. The 17 bytes before
    // the NUL put it in column 18.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"format": "ztpj", "version": 1, "background": 5, "scenes": [)", notJson},
        {R"({"background": 5, "format": "zip"})",
         "not a ztpj project (its format is \"zip\", not \"ztpj\")"},
        {R"({"background": 5, "format": ["ztpj"]})",
         "not a ztpj project (its format is an array, not \"ztpj\")"},
        {R"({"background": 5, "scenes": []})", "not a ztpj project (no \"format\" member)"},
        {R"({"format": "ztpj", "background": 5, "version": 2})",
         "written in format version 2, newer than this reader knows (1)"},
        {R"({"format": "ztpj", "background": 5, "version": 1})",
         "background: expected an object, found 5"},
        {R"({"format": "ztpj", "version": 1, "background": 5, "x": ")"
         "\xC3\x28"
         R"("})",
         notJson + "1, column "},
        {SampleWith("beach.jpg", "beach\xED\xA0\x80.jpg"),
         notJson + PlaceOf(SampleText(), "beach", 5) + "invalid encoding in string)"},
        {SampleText() + std::string(1, '\0') + "{}", notJson},
        {std::string("{\"format\": \"ztpj\"\0, \"version\": 1}", 33),
         notJson + "1, column 18: a NUL byte)"},
        {"{\n  \"format\": \"ztpj\",\n  \"version\" 1\n}",
         notJson + "3, column 13: missing a colon"},
    };
    for (const auto& fault : cases)
        ExpectRefusal(fault.text, fault.message, fault.text.substr(0, 60));
}

// The mark is the three bytes EF BB BF. Two of them are no mark, and the text is then refused as
// not being JSON.
TEST(ProjectFileTest, ATextMayStartWithAByteOrderMark) {
    EXPECT_EQ(SampleProject(), Parsed("\xEF\xBB\xBF" + SampleText()));
    ExpectRefusal("\xEF\xBB" + SampleText(),
                  "not a ztpj project: it is not JSON (parse error at line 1", "half a mark");
}

// Nesting costs the reader no call stack: a million levels are refused
// with a message, in the value they stand for or as the text they are.
TEST(ProjectFileTest, DeepNestingIsRefusedWithAMessage) {
    // Deep enough that a reader calling itself once for each level would run out of stack and
    // crash the test program rather than fail one test.
    constexpr std::size_t kLevels = 1000000;
    const std::string open(kLevels, '['), close(kLevels, ']');
    // Each level adds the 5 bytes {"a": and later one closing brace, so the text is 6000001 bytes
    // long with the 0 in the middle.
    const std::string objects = [] {
        std::string text;
        for (std::size_t i = 0; i < kLevels; ++i) text += "{\"a\":";
        return text + "0" + std::string(kLevels, '}');
    }();
    // The nesting stands as the whole text, unclosed or closed, as the value of a member that
    // wants something else, and as the value of an unknown member. In each place the message is
    // the one a shallow value would get.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {open, "not a ztpj project: it is not JSON (parse error"},
        {open + close, "not a ztpj project (an array instead of an object)"},
        {objects, "not a ztpj project (no \"format\" member)"},
        {R"({"format": "ztpj", "version": 1, "background": )" + open + close + "}",
         "background: expected an object, found an array"},
        {R"({"format": "ztpj", "version": )" + objects + "}",
         "version: expected an integer from 1 to 2147483647, found an object"},
        {R"({"format": "ztpj", "comment": )" + open + close + "}", "unknown member \"comment\""},
    };
    for (const auto& fault : cases)
        ExpectRefusal(fault.text, fault.message, fault.text.substr(0, 60));
}

// One object of many members and arrays of many items take one pass each:
// the reader stops at the first member it cannot take.
TEST(ProjectFileTest, ManyMembersOrItemsAreReadInOnePass) {
    constexpr int kMany = 100000;
    // Both texts are left without their closing brace, which is added in the calls below.
    std::string distinct = R"({"format": "ztpj", "version": 1)";
    std::string repeated = distinct;
    for (int i = 0; i < kMany; ++i) {
        distinct += ", \"m" + std::to_string(i) + "\": 0";
        repeated += ", \"m\": 0";
    }
    // The message names m0, the first of the unknown members. In the second text the first "m" is
    // already refused as unknown, so its repetition is never reported.
    ExpectRefusal(distinct + "}", "unknown member \"m0\"", "distinct members");
    ExpectRefusal(repeated + "}", "unknown member \"m\"", "repeated members");

    TemplateClip clip{"t.swf", "t.ini", {}};
    // Fills the slots from number 100000 down to 1: p0.jpg goes to slot 100000 and p99999.jpg to
    // slot 1. The reader has to look for a slot listed twice among all of these without going
    // through the list again for each.
    for (int slot = 0; slot < kMany; ++slot)
        clip.slots[kMany - slot] = {"p" + std::to_string(slot) + ".jpg"};
    Project project;
    project.scenes = {PhotoScene{{clip}}};
    EXPECT_TRUE(project == Parsed(FormatProjectText(project)));
}

TEST(ProjectFileTest, NumbersAreTakenAsWritten) {
    // Messages repeat the number as the file spells it, even 99999999999999999999, which no 64-bit
    // integer holds. 1e0 and -0.0 are refused for their spelling where an integer is wanted. A
    // number too large for a double is reported by its place in the text, and one too small is
    // refused instead of becoming zero.
    const struct {
        const char* piece;
        const char* replacement;
        const char* message;
    } cases[] = {
        {"\"version\": 1", "\"version\": 99999999999999999999",
         "version: expected an integer from 1 to 2147483647, found 99999999999999999999"},
        {"\"version\": 1", "\"version\": 1e0",
         "version: expected an integer from 1 to 2147483647, found 1e0"},
        {"\"red\": 255", "\"red\": -0.0",
         "background.red: expected an integer from 0 to 255, found -0.0"},
        {"\"startInFile\": 0.0", "\"startInFile\": 1e400",
         "line 15, column 24: number too big to be stored in double"},
        {"\"startInFile\": 0.0", "\"startInFile\": -1e-400",
         "scenes[0].clip.startInFile: the number -1e-400 is out of the range of a double"},
    };
    for (const auto& fault : cases)
        ExpectRefusal(SampleWith(fault.piece, fault.replacement), fault.message, fault.replacement);
    // Longer digits and a capital E for the smallest positive double, which the writer would spell
    // 5e-324. A tiny number that a double can hold must not be refused with those out of range.
    const Project small =
        Parsed(SampleWith("\"startInFile\": 0.0", "\"startInFile\": 4.9406564584124654E-324"));
    EXPECT_EQ(Bits(5e-324), Bits(std::get<VideoScene>(small.scenes.at(0)).clip.startInFile));
}

TEST(ProjectFileTest, AHandWrittenFileMayGiveTimesAsIntegersAndBytesInCapitals) {
    Json file = Json::parse(SampleText());
    // The integer 12 replaces 12.5, so the expected project below has its end time changed to
    // 12.0.
    file["scenes"][0]["clip"]["endInFile"] = 12;
    // These are the bytes slot 1 already holds in the sample, in capital digits, so this edit
    // leaves the expected project as it is.
    file["scenes"][1]["templates"][0]["slots"][1]["images"][0]["bytes"] =
        "5A3A5C70686F746F735CC4E974E92E6A7067";
    Project expected = SampleProject();
    std::get<VideoScene>(expected.scenes[0]).clip.endInFile = 12.0;
    EXPECT_EQ(expected, Parsed(file.dump()));
}

TEST(ProjectFileTest, SavedFilesLoadAsTheProjectAndFaultsNameTheFile) {
    ScratchDirectory scratch;
    const std::string path = scratch / "sample.ztpj";
    ASSERT_TRUE(ztdatamanager::SaveProjectFile(SampleProject(), path).ok());
    // The file must hold exactly the documented text, with no line ending translated on the way to
    // the disk.
    EXPECT_EQ(SampleText(), ReadBytes(path));
    const LoadResult loaded = ztdatamanager::LoadProjectFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(SampleProject(), *loaded.project);

    // The message is compared in full, the system's own words for the missing file included.
    const std::string missing = scratch / "missing.ztpj";
    EXPECT_EQ(missing + ": cannot open the file: No such file or directory",
              ztdatamanager::LoadProjectFile(missing).error);
    // A directory in place of a file. Only the beginning of the message is checked, which leaves
    // open whether opening or reading fails.
    EXPECT_THAT(ztdatamanager::LoadProjectFile(scratch.path()).error,
                StartsWith(scratch.path() + ": cannot "));
    // The directory "no" does not exist, so the file cannot be created there.
    const std::string unsaved = scratch / "no/such.ztpj";
    EXPECT_THAT(ztdatamanager::SaveProjectFile(SampleProject(), unsaved).error,
                StartsWith("cannot save \"" + unsaved + "\": "));
}

// What a reading hands over, gathered into a project, and the order of the
// parts: "background", "scene" or the track's name.
class GatheredParts final : public ztdatamanager::ProjectReceiver {
public:
    // Nothing resets these two members, so each reading needs a new object.
    Project project;
    std::vector<std::string> order;

    void TakeBackground(ztdatamanager::Background&& background) override {
        project.background = std::move(background);
        order.emplace_back("background");
    }
    void TakeScene(ztdatamanager::Scene&& scene) override {
        project.scenes.push_back(std::move(scene));
        order.emplace_back("scene");
    }
    // The track is an index into kTrackKinds, whose entry gives both the project's list to add to
    // and the name to record. The name is recorded once for each clip, so an empty track leaves no
    // trace in the order.
    void TakeTrackClip(std::size_t track, TrackClip&& clip) override {
        (project.*ztdatamanager::kTrackKinds[track].clips).push_back(std::move(clip));
        order.emplace_back(ztdatamanager::kTrackKinds[track].projectName);
    }
};

// A reading into a receiver hands over, in the file's order, the parts of
// the project that LoadProjectFile gives, whatever order the members come
// in, and refuses what it refuses with the same message.
TEST(ProjectFileTest, AReadingHandsOverThePartsOfTheProjectALoadGives) {
    const std::string sample = SampleText();
    // Each track of the sample but the empty text track has one clip, hence one name each in the
    // order. The faulty texts list no parts because the order is compared only for readings that
    // succeed. Cutting off the last 3 bytes leaves each part complete and only the root object
    // open, which must still be refused.
    const struct {
        std::string text;
        std::vector<std::string> order;  // of the parts handed over, when read
    } cases[] = {
        {sample, {"background", "scene", "scene", "effect", "illustration", "music"}},
        {Reversed(Json::parse(sample)).dump(1),
         {"music", "illustration", "effect", "scene", "scene", "background"}},
        {FormatProjectText(Project{}), {"background"}},
        {sample.substr(0, sample.size() / 2), {}},
        {sample.substr(0, sample.size() - 3), {}},
        {SampleWith("\"kind\": \"video\"", "\"kind\": \"audio\""), {}},
        {SampleWith("\"startInTrack\"", "\"startInTrak\""), {}},
        {SampleWith("\"format\": \"ztpj\"", "\"format\": \"other\""), {}},
        {SampleWith("\"slot\": 1,", "\"slot\": 1, \"slot\": 1,"), {}},
        {SampleWith("beach.jpg", "beach\xED\xA0\x80.jpg"), {}},
        {sample + "x", {}},
    };
    ScratchDirectory scratch;
    const std::string file = scratch / "parts.ztpj";
    for (const auto& c : cases) {
        WriteBytes(file, c.text);
        const LoadResult loaded = ztdatamanager::LoadProjectFile(file);
        // Made anew for each case, since it gathers without ever clearing.
        GatheredParts parts;
        const LoadResult read = ztdatamanager::ReadProjectFile(file, parts);
        // Checked for every case: both messages are equal when the file is refused, and equally
        // empty when it is read.
        EXPECT_EQ(loaded.error, read.error);
        ASSERT_EQ(loaded.ok(), read.ok()) << read.error;
        // After a refusal the parts are not looked at, because a receiver may have been given some
        // before the fault was found.
        if (!read.ok()) continue;
        // The parts went to the receiver alone; the result of a successful reading carries an
        // empty project.
        EXPECT_EQ(Project{}, *read.project);
        EXPECT_EQ(*loaded.project, parts.project);
        EXPECT_EQ(c.order, parts.order);
    }
}

// A file is read in pieces of 64 KiB, its strings' plain bytes and escapes
// several at a time within a piece: every kind of string text, begun at
// every place before the end of the first piece, reads as the same text in
// memory reads, whether it is taken or refused.
TEST(ProjectFileTest, AFileReadsAsItsTextWhereverAStringMeetsTheEndOfAPiece) {
    const std::string written = R"("path": "placeholder")";
    Project project;
    project.scenes = {VideoScene{{"placeholder", 0.0, 1.0, std::nullopt}}};
    const std::string text = FormatProjectText(project);
    // The offset of the placeholder's opening quote: the end of the written member less the 13
    // bytes of the quoted word.
    const std::size_t path = text.find(written) + written.size() - std::strlen("\"placeholder\"");
    constexpr std::size_t kPiece = 1 << 16;
    using namespace std::string_literals;
    // The strings include their quotes, and some are to be refused. The one with a NUL byte needs
    // the s suffix, as a plain literal would be cut at that byte.
    const std::string strings[] = {
        R"("Z:\\work\\wt\\reader\\build-bench\\bin\\Photos\\p0000001.jpg")",
        R"("plain text without a single escape, longer than a few words")",
        R"("\"\\\/\b\f\n\r\t\\\"ab\\\\\\\\cdefgh\\")",
        R"("\u00e9t\u00E9 \ud83d\ude00 \u0041\\")",
        "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
        "\"not UTF-8 \xC4\xE9t\xE9\"",
        R"("an escape that is none: \x41")",
        R"("a \u escape cut short: \u00")",
        "\"a control byte \x01 in a string\"",
        "\"a tab \t in a string\"",
        "\"a NUL byte \0 in a string\""s,
        R"("a surrogate alone \ud83d then text")",
    };
    ScratchDirectory scratch;
    const std::string file = scratch / "piece.ztpj";
    for (const std::string& string : strings) {
        // The count is the number of bytes from the start of the string to the end of the first
        // piece. At 1 only the opening quote lies in that piece; at the string's size plus 9 the
        // whole string does, with 9 bytes to spare.
        for (std::size_t before = 1; before <= string.size() + 9; ++before) {
            // Spaces between the colon and the value change nothing in JSON, so they can push the
            // string to offset 65536 - before without altering the project.
            const std::string padded = text.substr(0, path) +
                                       std::string(kPiece - before - path, ' ') + string +
                                       text.substr(path + std::strlen("\"placeholder\""));
            WriteBytes(file, padded);
            const LoadResult fromFile = ztdatamanager::LoadProjectFile(file);
            // The text in memory is read under the file's name, because messages begin with it and
            // would otherwise differ.
            const LoadResult fromText = ParseProjectText(padded, file);
            EXPECT_EQ(fromText.error, fromFile.error) << string << " from " << before;
            // When both readings are refused neither has a project, and two empty optionals
            // compare equal.
            EXPECT_TRUE(fromText.project == fromFile.project) << string << " from " << before;
        }
    }
}

}  // namespace
