// The timeline picture of constructed projects, read back as XML; and the
// SVG text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "draw_svg.h"
#include "svg_query.h"
#include "svg_writer.h"

namespace {

using authoring_test::AttributeOf;
using authoring_test::Texts;
using authoring_test::TitleOf;
using authoring_test::WithClass;
using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Bad input gives one replacement for each byte, not one for each sequence: the three bytes ED A0
// 80 come back as three. Tab, line feed and carriage return pass, as does 7F; the control
// character 01 and the NUL do not.
TEST(XmlTextTest, ValidUtf8OfXmlCharactersEscaped) {
    const std::string r = kReplacement;
    const struct {
        // A std::string and not a char pointer, since one case holds a NUL: it is built with its
        // length, 5, so that the x after the NUL is tested too.
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xAC", "caf\xC3\xA9 \xF0\x9F\x8E\xAC"},
        {"caf\xE9", "caf" + r},               // Latin-1
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // surrogate
        {"\xEF\xBF\xBE!", r + r + r + "!"},   // U+FFFE
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {"\xE2\x82", r + r},                  // cut short
        {"a\x01"
         "b\x7F",
         "a" + r + "b\x7F"},  // a control character
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0x", 5), "nul" + r + "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(ztpj::XmlText(c.bytes), c.text) << c.bytes;
}

TEST(XmlTextTest, EllipsisCountsCharacters) {
    // The ellipsis counts towards the limit: of abcdef with 4, three letters and the ellipsis
    // stay, while abcd with 4 fits as it is.
    EXPECT_EQ(ztpj::Ellipsized("abcdef", 4), "abc\xE2\x80\xA6");
    EXPECT_EQ(ztpj::Ellipsized("abcd", 4), "abcd");
    EXPECT_EQ(ztpj::Ellipsized("\xC3\xA9"
                               "1234",
                               3),
              "\xC3\xA9"
              "1\xE2\x80\xA6");
    EXPECT_EQ(ztpj::Ellipsized("abc", 0), "");
    // Seven bytes (2 + 4 + 1) are three characters.
    EXPECT_EQ(ztpj::CharacterCount("\xC3\xA9\xF0\x9F\x8E\xAC"
                                   "a"),
              3u);
}

TEST(XmlTextTest, Numbers) {
    EXPECT_EQ(ztpj::Number(12), "12");
    EXPECT_EQ(ztpj::Number(12.5), "12.5");
    EXPECT_EQ(ztpj::Number(1.234), "1.23");
    // Rounds to zero at two decimals, and must then lose its minus sign as well.
    EXPECT_EQ(ztpj::Number(-0.001), "0");
    EXPECT_EQ(ztpj::Number(-3.1), "-3.1");
    EXPECT_EQ(ztpj::Number(1e6), "1000000");
}

TEST(SvgWriterTest, TooltipLinesKeepTheirTextWhenInsertedDeeper) {
    ztpj::SvgWriter inner;
    // Neither writer closes what it opens; Finish has to do that, or the result would not parse
    // below. The inner text then lands two levels deep, where indenting its second line would put
    // blanks into the tooltip.
    inner.Open("g");
    inner.Title("first line\nsecond & last");
    ztpj::SvgWriter outer;
    outer.Open("svg");
    outer.Open("g");
    outer.Insert(inner.Finish());
    const std::string svg = outer.Finish();
    // Read back with every blank kept, as a browser reads a tooltip.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    // TinyXML condenses blanks by default, which would hide such added indentation. The setting is
    // global to the library, hence the saved value.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    std::string error;
    const bool parsed = authoring_test::ParseSvg(svg, document, error);
    // Put back before the ASSERT, which returns from the test when it fails and would leave the
    // setting changed for the tests after it.
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    ASSERT_TRUE(parsed) << error;
    const auto* title =
        document.RootElement()->FirstChildElement("g")->FirstChildElement("g")->FirstChildElement(
            "title");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetText(), "first line\nsecond & last");
}

// The tests use -1 for a time that is not given: the picture shows such a start as "start" and
// such an end as "end".
MediaClip Media(const std::string& path, double start, double end) {
    MediaClip clip;
    clip.path = path;
    clip.startInFile = start;
    clip.endInFile = end;
    return clip;
}

// startInTrack is where the clip begins on the lane; start and end are a range in its file. With
// both known it covers end - start: startInTrack 2, start 1 and end 5 reach from 2 to 6.
TrackClip Clip(const std::string& path, double startInTrack, double start, double end) {
    return TrackClip{Media(path, start, end), startInTrack};
}

// One image to a slot, slots from 0, images p0.png, p1.png and so on. The numbering starts over
// for each template, so templates share image files.
TemplateClip Template(const std::string& path, std::size_t images) {
    TemplateClip clip;
    clip.templatePath = path;
    // Swaps the last three letters, a.swf to a.ini: the path must end in a three-letter extension.
    clip.settingsPath = path.substr(0, path.size() - 3) + "ini";
    for (std::size_t i = 0; i < images; ++i)
        clip.slots[static_cast<int32_t>(i)].push_back("p" + std::to_string(i) + ".png");
    return clip;
}

// A small project whose parts the tests count on: a name with markup and a byte that is no UTF-8,
// two equal default templates in a row, overlapping effect clips, a placed illustration and clips
// without an end. The music track stays empty, so its lane has to say that it holds no clips.
Project Sample() {
    Project project;
    project.background.red = 0x10;
    project.background.green = 0x20;
    project.background.blue = 0x30;
    PhotoScene photo;
    photo.templates = {Template("Z:\\t\\a.swf", 2), Template("Z:\\host\\Themes\\default.swf", 1),
                       Template("Z:\\host\\Themes\\default.swf", 1)};
    project.scenes = {VideoScene{Media("C:\\v\\\xFF<intro&.avi", 0, 4.5)}, photo,
                      VideoScene{Media("Z:\\v\\outro.avi", 1.5, -1)}};
    // a.avi lies from 0 to 5, b.avi from 2 to 6, and c.avi starts at 8 with no known end.
    project.effectTrack = {Clip("Z:\\fx\\a.avi", 0, 0, 5), Clip("Z:\\fx\\b.avi", 2, 1, 5),
                           Clip("Z:\\fx\\c.avi", 8, -1, -1)};
    TrackClip placed = Clip("Z:\\ill\\logo.png", 1, -1, 3);
    // Edges, not a size: 40 to 360 and 30 to 270 come out in the picture as 320 by 240 at 40,30.
    placed.clip.rect = ztdatamanager::Rect{40, 30, 360, 270};
    project.illustrationTrack = {placed};
    project.textTrack = {Clip("Z:\\text\\caption.avi", 2, -1, -1)};
    return project;
}

// root points into document, so a copy of this struct would keep pointing into the first one; Draw
// therefore fills one that the test owns.
struct Drawn {
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
};

// An ASSERT needs a function that returns void and leaves only this function, not the test.
// Callers wrap the call in ASSERT_NO_FATAL_FAILURE so as not to go on with a null root.
void Draw(const Project& project, Drawn& drawn, const ztpj::DrawOptions& options = {}) {
    const std::string svg = ztpj::DrawTimelineSvg(project, "sample.ztpj", options);
    std::string error;
    ASSERT_TRUE(authoring_test::ParseSvg(svg, drawn.document, error)) << error;
    drawn.root = drawn.document.RootElement();
    EXPECT_EQ(drawn.root->ValueStr(), "svg");
}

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
    EXPECT_EQ(AttributeOf(*chips[1], "data-images"), "2");
    EXPECT_TRUE(HasText(*scenes[1], "2 \xC3\x97 default.swf"));
    // Base names; a byte that is no UTF-8 is replaced, and markup is escaped.
    EXPECT_TRUE(HasText(*scenes[0], std::string(kReplacement) + "<intro&.avi"));
    EXPECT_TRUE(HasText(*scenes[0], "file 0 \xE2\x80\x93 4.5"));
    EXPECT_TRUE(HasText(*scenes[2], "file 1.5 \xE2\x80\x93 end"));
}

TEST(DrawTimelineSvgTest, OneLanePerTrackWithItsClips) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    const auto lanes = WithClass(*drawn.root, "lane");
    // Each track has a lane, the empty music track too, so the indexes 0 to 3 are fixed and the
    // tests below may use them.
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
    // The literal is split because a hex escape takes all the hex digits that follow: unsplit, 97
    // and 240 would be read as one escape.
    EXPECT_TRUE(HasText(*lanes[1],
                        "file start \xE2\x80\x93 3 \xC2\xB7 320\xC3\x97"
                        "240 at 40,30"));
    EXPECT_TRUE(HasText(*lanes[2], "no clips"));
}

TEST(DrawTimelineSvgTest, OverlappingClipsTakeRowsOfTheirOwn) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    const auto clips = WithClass(*WithClass(*drawn.root, "lane")[0], "clip");
    ASSERT_EQ(clips.size(), 3u);
    // Clips in the same row share the y of their box, so differing values mean differing rows.
    const auto top = [](const TiXmlElement* clip) {
        return AttributeOf(*clip->FirstChildElement("rect"), "y");
    };
    // a.avi (0 to 5) and b.avi (2 to 6) overlap; c.avi (8 on) fits beside a.avi.
    EXPECT_NE(top(clips[0]), top(clips[1]));
    ASSERT_NE(clips[2]->FirstChildElement("path"), nullptr);  // the ragged open end
}

// c.avi at 8 has no end and so does not stretch the span: a tenth of 6 is 0.6, which is drawn as
// the round length 1.
TEST(DrawTimelineSvgTest, OpenEndsAreDrawnARoundTenthOfTheSpan) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(Sample(), drawn));
    // The clips with an end reach from 0 to 6: drawn 1 long.
    EXPECT_TRUE(
        HasText(*drawn.root, "no end in the file, length not found: drawn 1 long, edge ragged"));
}

TEST(DrawTimelineSvgTest, BackgroundColourOrImage) {
    Project project = Sample();
    Drawn colour;
    ASSERT_NO_FATAL_FAILURE(Draw(project, colour));
    const auto swatch = WithClass(*colour.root, "background");
    ASSERT_EQ(swatch.size(), 1u);
    EXPECT_EQ(AttributeOf(*swatch[0], "data-kind"), "colour");
    EXPECT_TRUE(HasText(*swatch[0], "rgb(16, 32, 48) \xC2\xB7 #102030"));

    // The colour stays set, so this also shows that an image goes before it.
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
        for (const char* name :
             {"x", "y", "width", "height", "cx", "cy", "r", "x1", "y1", "x2", "y2", "d"})
            if (const char* value = element->Attribute(name)) values.push_back(value);
        Coordinates(*element, values);
    }
}

// An infinite or undefined start, and ends as far out as 1e308, must neither put such values into
// the drawing nor drop a clip: six go in and six groups must come out.
TEST(DrawTimelineSvgTest, TimesThatAreNoFiniteNumbersStayOnThePicture) {
    const double infinity = std::numeric_limits<double>::infinity();
    Project project;
    project.effectTrack = {
        Clip("Z:\\a.avi", infinity, 0, 2),     Clip("Z:\\b.avi", -infinity, 0, 2),
        Clip("Z:\\c.avi", std::nan(""), 0, 2), Clip("Z:\\d.avi", 0, 0, 1e308),
        Clip("Z:\\e.avi", 1e308, -1, -1),      Clip("Z:\\f.avi", 3, 0, 4)};
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(project, drawn));
    EXPECT_EQ(WithClass(*drawn.root, "clip").size(), 6u);
    std::vector<std::string> values;
    Coordinates(*drawn.root, values);
    ASSERT_FALSE(values.empty());
    for (const std::string& value : values) {
        EXPECT_EQ(value.find("inf"), std::string::npos) << value;
        EXPECT_EQ(value.find("nan"), std::string::npos) << value;
        // Only plain numbers are converted. Path data has letters, for which the two searches
        // above must do; std::stod would throw on text that does not start with a number.
        if (value.find_first_not_of("-.0123456789") == std::string::npos) {
            EXPECT_TRUE(std::isfinite(std::stod(value))) << value;
        }
    }
}

TEST(DrawTimelineSvgTest, EmptyProject) {
    Drawn drawn;
    // The lanes stay when there is nothing to put in them; only the scenes give way to a sentence.
    ASSERT_NO_FATAL_FAILURE(Draw(Project{}, drawn));
    EXPECT_TRUE(WithClass(*drawn.root, "scene").empty());
    EXPECT_TRUE(HasText(*drawn.root, "The main track holds no scenes."));
    const auto lanes = WithClass(*drawn.root, "lane");
    ASSERT_EQ(lanes.size(), 4u);
    for (const TiXmlElement* lane : lanes) EXPECT_EQ(AttributeOf(*lane, "data-clips"), "0");
}

// The sample with a background image: 14 files, p0.png used three times.
Project SampleWithImage() {
    // Counted once per path: two videos, a.swf, a.ini, default.swf, default.ini, p0.png, p1.png,
    // three effect clips, logo.png, caption.avi and sky.png make 14.
    Project project = Sample();
    project.background.imagePath = "Z:\\media\\sky.png";
    return project;
}

ztpj::DrawOptions Missing(const std::set<std::string>& paths) {
    ztpj::DrawOptions options;
    // The set is captured by copy: the options are used after paths, a reference to what may be a
    // temporary of the caller, has gone.
    options.isMissing = [paths](const std::string& path) { return paths.count(path) > 0; };
    return options;
}

std::vector<std::string> ClassesOf(const std::vector<const TiXmlElement*>& elements) {
    std::vector<std::string> classes;
    for (const TiXmlElement* element : elements) classes.push_back(AttributeOf(*element, "class"));
    return classes;
}

constexpr char kMissingLegend[] =
    "missing file: not found where the project says (its tooltip names it; ztpj check lists "
    "them all)";

TEST(DrawTimelineSvgTest, MissingFilesAreMarkedWhereTheyAreUsed) {
    // A template is marked for its settings file or one of its images as well as for itself.
    // p0.png is in a.swf and in both default clips, which are one chip: two marks, not three.
    const struct {
        const char* path;
        std::vector<std::string> marked;  // the classes of the groups marked
    } cases[] = {
        {"C:\\v\\\xFF<intro&.avi", {"scene video missing"}},
        {"Z:\\t\\a.swf", {"template missing"}},
        {"Z:\\t\\a.ini", {"template missing"}},
        {"p1.png", {"template missing"}},
        {"p0.png", {"template missing", "template default missing"}},
        {"Z:\\ill\\logo.png", {"clip missing"}},
        {"Z:\\fx\\c.avi", {"clip open-end missing"}},
        {"Z:\\media\\sky.png", {"background missing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Drawn drawn;
        ASSERT_NO_FATAL_FAILURE(Draw(SampleWithImage(), drawn, Missing({c.path})));
        const auto marked = WithClass(*drawn.root, "missing");
        EXPECT_EQ(ClassesOf(marked), c.marked);
        for (const TiXmlElement* group : marked)
            EXPECT_EQ(WithClass(*group, "missing-mark").size(), 1u);
        EXPECT_EQ(WithClass(*drawn.root, "missing-mark").size(),
                  c.marked.size() + 1);  // and the legend's
        // ValidText and not XmlText: the parser has already undone the escapes, so only the
        // replaced byte differs from the path.
        EXPECT_NE(TitleOf(*marked.front()).find(ztpj::ValidText(c.path) + " (missing)"),
                  std::string::npos)
            << TitleOf(*marked.front());
        // The count is of files, not of uses: p0.png, used three times, is still 1 of 14.
        EXPECT_TRUE(HasText(*drawn.root,
                            "1 of 14 files missing, each marked ! where it is drawn "
                            "(ztpj check lists them)"));
        EXPECT_TRUE(HasText(*WithClass(*drawn.root, "legend")[0], kMissingLegend));
    }
}

TEST(DrawTimelineSvgTest, NoMarkAndNoLegendForMissingFilesWhenAllAreThere) {
    // Once with no isMissing at all, once with one that names only a path outside the project.
    for (const ztpj::DrawOptions& options : {ztpj::DrawOptions{}, Missing({"Z:\\elsewhere.avi"})}) {
        Drawn drawn;
        ASSERT_NO_FATAL_FAILURE(Draw(SampleWithImage(), drawn, options));
        EXPECT_TRUE(WithClass(*drawn.root, "missing").empty());
        EXPECT_TRUE(WithClass(*drawn.root, "missing-mark").empty());
        EXPECT_FALSE(HasText(*drawn.root, kMissingLegend));
        EXPECT_FALSE(HasText(*drawn.root, "FILES"));
    }
}

TEST(DrawTimelineSvgTest, EveryFileIsNamedInFullInATooltip) {
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(SampleWithImage(), drawn, Missing({"p1.png"})));
    std::string titles;
    for (const char* classes : {"background", "scene", "template", "clip"})
        for (const TiXmlElement* group : WithClass(*drawn.root, classes))
            titles += TitleOf(*group) + "\n";
    for (const char* path : {"Z:\\media\\sky.png", "C:\\v\\\xFF<intro&.avi", "Z:\\v\\outro.avi",
                             "Z:\\t\\a.swf", "Z:\\t\\a.ini", "Z:\\host\\Themes\\default.swf",
                             "Z:\\host\\Themes\\default.ini", "Z:\\fx\\a.avi", "Z:\\fx\\b.avi",
                             "Z:\\fx\\c.avi", "Z:\\ill\\logo.png", "Z:\\text\\caption.avi"}) {
        // Bytes that are no UTF-8 are replaced, as everywhere in the picture.
        const std::string shown = ztpj::ValidText(path);
        EXPECT_NE(titles.find(shown), std::string::npos) << shown;
    }
    // A line a file.
    const auto chips = WithClass(*WithClass(*drawn.root, "scene photo")[0], "template");
    ASSERT_EQ(chips.size(), 2u);
    // Slots have keys from 0 and are shown from 1: key 1, p1.png, is slot 2.
    EXPECT_EQ(TitleOf(*chips[0]),
              "Template Z:\\t\\a.swf: 2 images (slots 1, 2)\nsettings Z:\\t\\a.ini\n"
              "slot 1: p0.png\nslot 2: p1.png (missing)");
    // The run of two default clips names each clip's image.
    EXPECT_EQ(TitleOf(*chips[1]),
              "2 default template clips Z:\\host\\Themes\\default.swf: 2 images\n"
              "settings Z:\\host\\Themes\\default.ini\nslot 1: p0.png\nslot 1: p0.png");
}

TEST(DrawRangeTest, SceneAndTimeRangesAsWritten) {
    // Nothing but digits and one hyphen between them is taken: no sign, no trailing text, and no
    // number too big for std::size_t.
    const struct {
        const char* text;
        std::size_t first, last;  // 0 when refused
    } scenes[] = {
        {"3-5", 3, 5},  {"7", 7, 7},
        {"1-1", 1, 1},  {"5-3", 0, 0},
        {"0-3", 0, 0},  {"0", 0, 0},
        {"-3", 0, 0},   {"3-", 0, 0},
        {"3--5", 0, 0}, {"+3", 0, 0},
        {"3-5x", 0, 0}, {"", 0, 0},
        {"a-b", 0, 0},  {"99999999999999999999999", 0, 0},
    };
    for (const auto& c : scenes) {
        const auto range = ztpj::ParseSceneRange(c.text);
        ASSERT_EQ(range.has_value(), c.first != 0) << c.text;
        if (range) {
            EXPECT_EQ(range->first, c.first) << c.text;
            EXPECT_EQ(range->last, c.last) << c.text;
        }
    }
    // The hyphen is both sign and separator: in -5--2 the first and the last are signs, and the
    // middle one parts -5 from -2. The ends of -1e308-1e308 are finite, but their distance, 2e308,
    // is beyond a double, and the range is refused.
    const struct {
        const char* text;
        bool valid;
        double start, end;
    } times[] = {
        {"10-20", true, 10, 20},     {"0.5-1.25", true, 0.5, 1.25},
        {"-5-10", true, -5, 10},     {"-5--2", true, -5, -2},
        {"1e2-2e2", true, 100, 200}, {"20-10", false, 0, 0},
        {"5-5", false, 0, 0},        {"5", false, 0, 0},
        {"5-", false, 0, 0},         {"nan-5", false, 0, 0},
        {"0-inf", false, 0, 0},      {"-1e308-1e308", false, 0, 0},
        {"1-2 ", false, 0, 0},       {"", false, 0, 0},
    };
    for (const auto& c : times) {
        const auto range = ztpj::ParseTimeRange(c.text);
        ASSERT_EQ(range.has_value(), c.valid) << c.text;
        if (range) {
            EXPECT_EQ(range->start, c.start) << c.text;
            EXPECT_EQ(range->end, c.end) << c.text;
        }
    }
}

// count video scenes, and count clips one second long starting a second
// apart, dealt in turn to the effect, illustration and music tracks.
Project Long(std::size_t scenes, std::size_t clips) {
    Project project;
    // File names count from 1, so that scene n plays n.avi, while clip i is named from 0 and lies
    // from i to i + 1. The text track gets none.
    for (std::size_t i = 0; i < scenes; ++i)
        project.scenes.push_back(
            VideoScene{Media("Z:\\v\\" + std::to_string(i + 1) + ".avi", 0, 1)});
    std::vector<TrackClip>* tracks[] = {&project.effectTrack, &project.illustrationTrack,
                                        &project.musicTrack};
    for (std::size_t i = 0; i < clips; ++i)
        tracks[i % 3]->push_back(Clip("Z:\\c\\" + std::to_string(i) + ".avi", double(i), 0, 1));
    return project;
}

std::vector<std::string> DrawnSceneNumbers(const TiXmlElement& root) {
    std::vector<std::string> numbers;
    for (const TiXmlElement* scene : WithClass(root, "scene"))
        numbers.push_back(AttributeOf(*scene, "data-index"));
    return numbers;
}

std::vector<std::string> Numbers(std::size_t first, std::size_t last) {
    std::vector<std::string> numbers;
    // With first above last the list is empty, which is how a case says that no scene is drawn.
    for (std::size_t n = first; n <= last; ++n) numbers.push_back(std::to_string(n));
    return numbers;
}

TEST(DrawTimelineSvgTest, ASceneRangeDrawsThoseScenesAndSaysWhatItLeftOut) {
    const struct {
        // The range asked for. What exists of it is drawn: 8-20 of 10 scenes draws 8 to 10, and
        // 12-14 draws none, yet the picture is still made.
        std::size_t first, last;
        std::size_t drawnFirst, drawnLast;  // drawnFirst above drawnLast: none
        const char* leftOut;                // "" when nothing is
        // The hint goes forward when scenes remain after the range and back otherwise. Going
        // forward it offers all that is left, up to the 200 that the big project below shows, not
        // a stretch as long as the range: after 3-5 come 6-10.
        const char* how;
    } cases[] = {
        {3, 5, 3, 5,
         "7 of 10 scenes not drawn: 1\xE2\x80\x93"
         "2 and 6\xE2\x80\x93"
         "10",
         "ztpj draw --scenes 6-10 draws the next 5; --scenes A-B draws scenes A to B"},
        {4, 4, 4, 4,
         "9 of 10 scenes not drawn: 1\xE2\x80\x93"
         "3 and 5\xE2\x80\x93"
         "10",
         "ztpj draw --scenes 5-10 draws the next 6; --scenes A-B draws scenes A to B"},
        {8, 20, 8, 10,
         "7 of 10 scenes not drawn: 1\xE2\x80\x93"
         "7",
         "ztpj draw --scenes 1-7 draws the 7 before; --scenes A-B draws scenes A to B"},
        {10, 10, 10, 10,
         "9 of 10 scenes not drawn: 1\xE2\x80\x93"
         "9",
         "ztpj draw --scenes 1-9 draws the 9 before; --scenes A-B draws scenes A to B"},
        {12, 14, 11, 10,
         "10 of 10 scenes not drawn: 1\xE2\x80\x93"
         "10",
         "ztpj draw --scenes 1-10 draws the 10 before; --scenes A-B draws scenes A to B"},
        {1, 10, 1, 10, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        ztpj::DrawOptions options;
        options.scenes = ztpj::SceneRange{c.first, c.last};
        Drawn drawn;
        ASSERT_NO_FATAL_FAILURE(Draw(Long(10, 0), drawn, options));
        EXPECT_EQ(DrawnSceneNumbers(*drawn.root), Numbers(c.drawnFirst, c.drawnLast));
        const auto track = WithClass(*drawn.root, "main-track");
        ASSERT_EQ(track.size(), 1u);
        EXPECT_EQ(AttributeOf(*track[0], "data-scenes"), "10");
        const auto leftOut = WithClass(*drawn.root, "left-out");
        if (*c.leftOut == '\0') {
            EXPECT_TRUE(leftOut.empty());
            continue;
        }
        ASSERT_EQ(leftOut.size(), 1u);
        EXPECT_EQ(Texts(*leftOut[0]), (std::vector<std::string>{c.leftOut, c.how}));
    }
}

TEST(DrawTimelineSvgTest, ATimeRangeDrawsTheClipsOverItOnItsAxis) {
    Project project = Long(0, 0);
    for (int i = 0; i < 10; ++i)
        project.effectTrack.push_back(Clip("Z:\\" + std::to_string(i) + ".avi", i, 0, 1));
    // Both start after the range ends at 5, one without and one with an end, so neither may be
    // drawn.
    project.musicTrack = {Clip("Z:\\open.wav", 5.2, -1, -1), Clip("Z:\\late.wav", 5.1, 0, 3)};
    ztpj::DrawOptions options;
    options.time = ztpj::TimeRange{2.5, 5};
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(Draw(project, drawn, options));
    const auto lanes = WithClass(*drawn.root, "lane");
    ASSERT_EQ(lanes.size(), 4u);
    // 2.avi ends at 3 and 5.avi starts at 5: both reach into the range.
    std::vector<std::string> names;
    for (const TiXmlElement* clip : WithClass(*lanes[0], "clip"))
        names.push_back(TitleOf(*clip).substr(0, TitleOf(*clip).find('\n')));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Z:\\2.avi", "Z:\\3.avi", "Z:\\4.avi", "Z:\\5.avi"}));
    EXPECT_EQ(AttributeOf(*lanes[0], "data-clips"), "10");
    EXPECT_EQ(AttributeOf(*lanes[0], "data-drawn"), "4");
    EXPECT_TRUE(HasText(*lanes[0], "4 of 10 clips"));
    EXPECT_EQ(AttributeOf(*lanes[2], "data-drawn"), "0");
    // The axis is the range, ticked at multiples of its step.
    const std::vector<std::string> ticks = Texts(*WithClass(*drawn.root, "axis")[0]);
    EXPECT_EQ(ticks,
              (std::vector<std::string>{"2.5", "3", "3.5", "4", "4.5", "5", "time in track"}));
    const auto leftOut = WithClass(*drawn.root, "left-out");
    ASSERT_EQ(leftOut.size(), 1u);
    // 10 + 2 clips less the 4 drawn. Unlike on a lane, data-clips is here the number left out.
    EXPECT_EQ(AttributeOf(*leftOut[0], "data-clips"), "8");
    // The next stretch starts at the end of this one and is as long: 5 + 2.5 = 7.5.
    EXPECT_EQ(Texts(*leftOut[0]),
              (std::vector<std::string>{
                  "8 of 12 track clips not drawn: the picture shows 2.5 to 5 in the track",
                  "ztpj draw --time 5-7.5 draws the next stretch; --time T1-T2 draws the clips "
                  "from T1 to T2"}));
}

TEST(DrawTimelineSvgTest, ABigProjectIsDrawnInPartByDefault) {
    const struct {
        // 200 of each are still drawn whole; one more is where the default cut begins. Clip 200
        // starts at 200, the end of the time shown, and is left out, though a range chosen with
        // options.time does draw a clip that starts at its end. It belongs to the music track (200
        // % 3 = 2), whose lane so stays at 66.
        std::size_t scenes, clips;
        std::vector<std::string> leftOut;
        std::vector<std::string> drawnPerLane;
    } cases[] = {
        {200, 200, {}, {"67", "67", "66", "0"}},
        {201,
         201,
         {"1 of 201 scenes not drawn: 201",
          "ztpj draw --scenes 201-201 draws the next 1; --scenes A-B draws scenes A to B",
          "1 of 201 track clips not drawn: the picture shows 0 to 200 in the track",
          "ztpj draw --time 200-400 draws the next stretch; --time T1-T2 draws the clips from T1 "
          "to T2"},
         {"67", "67", "66", "0"}},
        {100000,
         75000,
         {"99800 of 100000 scenes not drawn: 201\xE2\x80\x93"
          "100000",
          "ztpj draw --scenes 201-400 draws the next 200; --scenes A-B draws scenes A to B",
          "74800 of 75000 track clips not drawn: the picture shows 0 to 200 in the track",
          "ztpj draw --time 200-400 draws the next stretch; --time T1-T2 draws the clips from T1 "
          "to T2"},
         {"67", "67", "66", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenes);
        // Every file missing: the marks are bounded with the rest.
        ztpj::DrawOptions options;
        options.isMissing = [](const std::string&) { return true; };
        // Calls DrawTimelineSvg itself instead of Draw, as it needs the text of the picture for
        // its size.
        const std::string svg = ztpj::DrawTimelineSvg(Long(c.scenes, c.clips), "big.ztpj", options);
        EXPECT_LT(svg.size(), 1000000u);
        Drawn drawn;
        std::string error;
        ASSERT_TRUE(authoring_test::ParseSvg(svg, drawn.document, error)) << error;
        drawn.root = drawn.document.RootElement();
        // The limits on bytes and height are the same for 200 scenes and for 100000, so the
        // picture must not grow with the project.
        EXPECT_LT(std::stod(AttributeOf(*drawn.root, "height")), 12000);
        EXPECT_EQ(DrawnSceneNumbers(*drawn.root), Numbers(1, 200));
        // At most one mark for each of the 200 scenes and 200 clips drawn, and one in the legend:
        // 401.
        EXPECT_LE(WithClass(*drawn.root, "missing-mark").size(), 401u);
        std::vector<std::string> drawnPerLane;
        for (const TiXmlElement* lane : WithClass(*drawn.root, "lane"))
            drawnPerLane.push_back(AttributeOf(*lane, "data-drawn"));
        EXPECT_EQ(drawnPerLane, c.drawnPerLane);
        std::vector<std::string> leftOut;
        // The texts of the panels go into one list, the two lines on scenes ahead of the two on
        // clips; for the project drawn whole it stays empty.
        for (const TiXmlElement* panel : WithClass(*drawn.root, "left-out"))
            for (const std::string& text : Texts(*panel)) leftOut.push_back(text);
        EXPECT_EQ(leftOut, c.leftOut);
    }
}

}  // namespace
