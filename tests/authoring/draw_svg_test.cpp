// The timeline picture of constructed projects, read back as XML; and the
// SVG text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "draw_svg.h"
#include "svg_query.h"
#include "svg_writer.h"

namespace {

using authoring_test::AttributeOf;
using authoring_test::Texts;
using authoring_test::WithClass;
using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// The UTF-8 bytes of U+FFFD, the replacement character.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Each rejected byte gets a replacement of its own, so the three bytes of a surrogate give three,
// and what follows them is kept. Tab, line feed, carriage return and 7F pass, as XML 1.0 allows
// them. The literal "a\x01" "b\x7F" is split because b would otherwise count as a hex digit, and
// the nul case gives its length because a C string would end at the nul.
TEST(XmlTextTest, ValidUtf8OfXmlCharactersEscaped) {
    const std::string r = kReplacement;
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xAC", "caf\xC3\xA9 \xF0\x9F\x8E\xAC"},
        {"caf\xE9", "caf" + r},                        // Latin-1
        {"\xC0\xAF", r + r},                           // overlong
        {"\xED\xA0\x80", r + r + r},                   // surrogate
        {"\xEF\xBF\xBE!", r + r + r + "!"},            // U+FFFE
        {"\xF4\x90\x80\x80", r + r + r + r},           // beyond U+10FFFF
        {"\xE2\x82", r + r},                           // cut short
        {"a\x01" "b\x7F", "a" + r + "b\x7F"},          // a control character
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0x", 5), "nul" + r + "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(ztpj::XmlText(c.bytes), c.text) << c.bytes;
}

// The limit includes the ellipsis: "abcdef" cut to 4 keeps three letters and the ellipsis, while
// "abcd" fits as it is. Characters are counted, not bytes, so the two-byte C3 A9 takes one place
// of the 3.
TEST(XmlTextTest, EllipsisCountsCharacters) {
    EXPECT_EQ(ztpj::Ellipsized("abcdef", 4), "abc\xE2\x80\xA6");
    EXPECT_EQ(ztpj::Ellipsized("abcd", 4), "abcd");
    EXPECT_EQ(ztpj::Ellipsized("\xC3\xA9" "1234", 3), "\xC3\xA9" "1\xE2\x80\xA6");
    EXPECT_EQ(ztpj::Ellipsized("abc", 0), "");
    EXPECT_EQ(ztpj::CharacterCount("\xC3\xA9\xF0\x9F\x8E\xAC" "a"), 3u);
}

// At most two decimals, without trailing zeros or an exponent. What rounds to zero loses its sign
// too: -0.001 gives 0.
TEST(XmlTextTest, Numbers) {
    EXPECT_EQ(ztpj::Number(12), "12");
    EXPECT_EQ(ztpj::Number(12.5), "12.5");
    EXPECT_EQ(ztpj::Number(1.234), "1.23");
    EXPECT_EQ(ztpj::Number(-0.001), "0");
    EXPECT_EQ(ztpj::Number(-3.1), "-3.1");
    EXPECT_EQ(ztpj::Number(1e6), "1000000");
}

// The samples use -1 for a start or end that is not given; the picture then says "start" or "end"
// in place of the number.
MediaClip Media(const std::string& path, double start, double end) {
    MediaClip clip;
    clip.path = path;
    clip.startInFile = start;
    clip.endInFile = end;
    return clip;
}

// startInTrack is the time on the track, start and end are times in the file. A clip at 2 that
// plays 1 to 5 therefore lasts 4 and ends at 6 on the track.
TrackClip Clip(const std::string& path, double startInTrack, double start, double end) {
    return TrackClip{Media(path, start, end), startInTrack};
}

// path needs at least its three extension characters, which "ini" replaces. Each slot from 0 up
// gets one image, so images is both the slot count and the image count.
TemplateClip Template(const std::string& path, std::size_t images) {
    TemplateClip clip;
    clip.templatePath = path;
    clip.settingsPath = path.substr(0, path.size() - 3) + "ini";
    for (std::size_t i = 0; i < images; ++i)
        clip.slots[static_cast<int32_t>(i)].push_back("p" + std::to_string(i) + ".png");
    return clip;
}

// The project most tests here draw; their expected texts and counts come from these values, so a
// change here must be carried over to them. The music track is left empty on purpose of the "no
// clips" check.
Project Sample() {
    Project project;
    project.background.red = 0x10;
    project.background.green = 0x20;
    project.background.blue = 0x30;
    PhotoScene photo;
    photo.templates = {Template("Z:\\t\\a.swf", 2), Template("Z:\\host\\Themes\\default.swf", 1),
                       Template("Z:\\host\\Themes\\default.swf", 1)};
    // The byte FF occurs in no valid UTF-8, and < and & need escaping, so this one name exercises
    // both treatments in a whole drawing.
    project.scenes = {VideoScene{Media("C:\\v\\\xFF<intro&.avi", 0, 4.5)}, photo,
                      VideoScene{Media("Z:\\v\\outro.avi", 1.5, -1)}};
    // On the track a.avi covers 0 to 5 and b.avi 2 to 6, so they overlap; c.avi starts at 8 and
    // has no end.
    project.effectTrack = {Clip("Z:\\fx\\a.avi", 0, 0, 5), Clip("Z:\\fx\\b.avi", 2, 1, 5),
                           Clip("Z:\\fx\\c.avi", 8, -1, -1)};
    TrackClip placed = Clip("Z:\\ill\\logo.png", 1, -1, 3);
    // The four numbers are edges, not a size: 360 - 40 = 320 wide and 270 - 30 = 240 high, as the
    // lane's text shows them.
    placed.clip.rect = ztdatamanager::Rect{40, 30, 360, 270};
    project.illustrationTrack = {placed};
    project.textTrack = {Clip("Z:\\text\\caption.avi", 2, -1, -1)};
    return project;
}

// root points into document, so it is valid only as long as the document beside it.
struct Drawn {
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
};

// Fills an argument instead of returning the result, because ASSERT_TRUE needs a void function.
// Callers wrap it in ASSERT_NO_FATAL_FAILURE, so that a failed parse stops them before they use a
// null root.
void Draw(const Project& project, Drawn& drawn) {
    const std::string svg = ztpj::DrawTimelineSvg(project, "sample.ztpj");
    std::string error;
    ASSERT_TRUE(authoring_test::ParseSvg(svg, drawn.document, error)) << error;
    drawn.root = drawn.document.RootElement();
    EXPECT_EQ(drawn.root->ValueStr(), "svg");
}

// One of the texts must equal text as a whole; containing it is not enough.
bool HasText(const TiXmlElement& root, const std::string& text) {
    const std::vector<std::string> texts = Texts(root);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(DrawTimelineSvgTest, ScenesInPlayingOrderWithTheirTemplates) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    const auto scenes = WithClass(*drawn.root, "scene");
    ASSERT_EQ(scenes.size(), 3u);
    const char* kinds[] = {"scene video", "scene photo", "scene video"};
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        EXPECT_EQ(AttributeOf(*scenes[i], "class"), kinds[i]);
        EXPECT_EQ(AttributeOf(*scenes[i], "data-index"), std::to_string(i + 1));
    }
    // The two default template clips in a row are one chip.
    const auto chips = WithClass(*scenes[1], "template");
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(AttributeOf(*chips[0], "class"), "template");
    EXPECT_EQ(AttributeOf(*chips[0], "data-images"), "2");
    EXPECT_EQ(AttributeOf(*chips[1], "class"), "template default");
    EXPECT_EQ(AttributeOf(*chips[1], "data-clips"), "2");
    // The sum over the merged clips, one image each.
    EXPECT_EQ(AttributeOf(*chips[1], "data-images"), "2");
    EXPECT_TRUE(HasText(*scenes[1], "2 \xC3\x97 default.swf"));
    // Base names; a byte that is no UTF-8 is replaced, and markup is escaped.
    EXPECT_TRUE(HasText(*scenes[0], std::string(kReplacement) + "<intro&.avi"));
    EXPECT_TRUE(HasText(*scenes[0], "file 0 \xE2\x80\x93 4.5"));
    EXPECT_TRUE(HasText(*scenes[2], "file 1.5 \xE2\x80\x93 end"));
}

// The lanes come in a fixed order, and an empty track still has one. Only an end of -1 makes an
// open end: c.avi and caption.avi have it, while logo.png lacks just its start and counts as
// closed.
TEST(DrawTimelineSvgTest, OneLanePerTrackWithItsClips) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    const auto lanes = WithClass(*drawn.root, "lane");
    ASSERT_EQ(lanes.size(), 4u);
    const struct {
        const char* track;
        std::size_t clips;
        std::size_t openEnds;
    } expected[] = {{"effect", 3, 1}, {"illustration", 1, 0}, {"music", 0, 0}, {"text", 1, 1}};
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        EXPECT_EQ(AttributeOf(*lanes[i], "data-track"), expected[i].track);
        EXPECT_EQ(AttributeOf(*lanes[i], "data-clips"), std::to_string(expected[i].clips));
        EXPECT_EQ(WithClass(*lanes[i], "clip").size(), expected[i].clips) << expected[i].track;
        EXPECT_EQ(WithClass(*lanes[i], "clip open-end").size(), expected[i].openEnds)
            << expected[i].track;
    }
    // The literal is split before 240, whose digits would otherwise continue the hex escape.
    EXPECT_TRUE(HasText(*lanes[1], "file start \xE2\x80\x93 3 \xC2\xB7 320\xC3\x97" "240 at 40,30"));
    EXPECT_TRUE(HasText(*lanes[2], "no clips"));
}

TEST(DrawTimelineSvgTest, OverlappingClipsTakeRowsOfTheirOwn) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    const auto clips = WithClass(*WithClass(*drawn.root, "lane")[0], "clip");
    ASSERT_EQ(clips.size(), 3u);
    // The y of a clip's rect tells its row: clips in different rows differ in it.
    const auto top = [](const TiXmlElement* clip) {
        return AttributeOf(*clip->FirstChildElement("rect"), "y");
    };
    // a.avi (0 to 5) and b.avi (2 to 6) overlap; c.avi (8 on) fits beside a.avi.
    EXPECT_NE(top(clips[0]), top(clips[1]));
    ASSERT_NE(clips[2]->FirstChildElement("path"), nullptr);  // the ragged open end
}

// A tenth of the span of 6 is 0.6, which the drawing rounds to 1.
TEST(DrawTimelineSvgTest, OpenEndsAreDrawnARoundTenthOfTheSpan) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    // The clips with an end reach from 0 to 6: drawn 1 long.
    EXPECT_TRUE(HasText(*drawn.root, "no end in the file: drawn 1 long, edge ragged"));
}

TEST(DrawTimelineSvgTest, BackgroundColourOrImage) {
    Project project = Sample();
    Drawn colour;
    ASSERT_NO_FATAL_FAILURE(Draw(project, colour));
    const auto swatch = WithClass(*colour.root, "background");
    ASSERT_EQ(swatch.size(), 1u);
    EXPECT_EQ(AttributeOf(*swatch[0], "data-kind"), "colour");
    EXPECT_TRUE(HasText(*swatch[0], "rgb(16, 32, 48) \xC2\xB7 #102030"));

    // The colour stays set in the project, so this shows that an image path takes precedence over
    // it.
    project.background.imagePath = "Z:\\media\\sky.png";
    Drawn image;
    ASSERT_NO_FATAL_FAILURE(Draw(project, image));
    EXPECT_EQ(AttributeOf(*WithClass(*image.root, "background")[0], "data-kind"), "image");
    EXPECT_TRUE(HasText(*image.root, "sky.png"));
}

// Every coordinate of the drawing below root, as text.
void Coordinates(const TiXmlElement& root, std::vector<std::string>& values) {
    for (const TiXmlElement* element = root.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        // The attribute d holds a whole path, letters and numbers mixed, so its value can be
        // searched for inf and nan but not converted as one number.
        for (const char* name : {"x", "y", "width", "height", "cx", "cy", "r", "x1", "y1", "x2", "y2", "d"})
            if (const char* value = element->Attribute(name)) values.push_back(value);
        Coordinates(*element, values);
    }
}

// Infinite and NaN starts, a huge length and a huge start stand beside one ordinary clip, f.avi.
// All six must still be drawn, with finite coordinates.
TEST(DrawTimelineSvgTest, TimesThatAreNoFiniteNumbersStayOnThePicture) {
    const double infinity = std::numeric_limits<double>::infinity();
    Project project;
    // 1e308 is itself finite but close to the largest double, about 1.8e308, so arithmetic on it
    // can easily overflow to infinity.
    project.effectTrack = {Clip("Z:\\a.avi", infinity, 0, 2), Clip("Z:\\b.avi", -infinity, 0, 2),
                           Clip("Z:\\c.avi", std::nan(""), 0, 2), Clip("Z:\\d.avi", 0, 0, 1e308),
                           Clip("Z:\\e.avi", 1e308, -1, -1), Clip("Z:\\f.avi", 3, 0, 4)};
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(project, drawn));
    EXPECT_EQ(WithClass(*drawn.root, "clip").size(), 6u);
    std::vector<std::string> values;
    Coordinates(*drawn.root, values);
    // Without a value the loop below would pass without checking anything.
    ASSERT_FALSE(values.empty());
    for (const std::string& value : values) {
        EXPECT_EQ(value.find("inf"), std::string::npos) << value;
        EXPECT_EQ(value.find("nan"), std::string::npos) << value;
        // Only values made of number characters are converted; std::stod would throw on path data
        // that starts with a letter.
        if (value.find_first_not_of("-.0123456789") == std::string::npos) {
            EXPECT_TRUE(std::isfinite(std::stod(value))) << value;
        }
    }
}

// Even without content the picture keeps its four lanes and says in words that there are no
// scenes.
TEST(DrawTimelineSvgTest, EmptyProject) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Project{}, drawn));
    EXPECT_TRUE(WithClass(*drawn.root, "scene").empty());
    EXPECT_TRUE(HasText(*drawn.root, "The main track holds no scenes."));
    const auto lanes = WithClass(*drawn.root, "lane");
    ASSERT_EQ(lanes.size(), 4u);
    for (const TiXmlElement* lane : lanes) EXPECT_EQ(AttributeOf(*lane, "data-clips"), "0");
}

}  // namespace
