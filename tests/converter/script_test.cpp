// Loading a script and dispatching the children of its root element.
#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>
#include <vector>

#include "common/element_names.h"
#include "converter_fixture.h"
#include "driver/converted_nodes.h"
#include "driver/script.h"
#include "driver/script_loader.h"
#include "driver/script_parse.h"
#include "recording_datamanager.h"

namespace {

using ScriptTest = ConverterTest;

// The recorded call for <BackgroundColor R="9"/>: the colour parts that the element does not give
// are 0, and the image path is empty.
constexpr char kColour[] = "SS_Project_SetBackColorInfo(1, {9, 0, 0, \"\"}) = 0";

// The names stand in the order of the element kinds, since the index is compared with the kind. A
// new kind needs its name at the same position, and the array must have at least kElementNameCount
// entries or the loop reads past its end.
TEST(ElementNameTableTest, EachNameIsItsKindAndNothingElseMatches) {
    const char* names[] = {"Slideshow",       "Output",     "BackgroundColor", "BackImage",
                           "FrameRate",       "MainTrack",  "PhotoScene",      "image",
                           "SwfAction",       "Transition", "VideoScene",      "EffectTrack",
                           "IllustrateTrack", "MusicTrack", "TextTrack"};
    for (int kind = 0; kind < xmltoztpj::kElementNameCount; ++kind)
        EXPECT_EQ(xmltoztpj::LookupElementKind(names[kind]), kind) << names[kind];
    // A clip track's element stands for its row of the track table.
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds)
        EXPECT_EQ(xmltoztpj::ClipTrackOf(xmltoztpj::LookupElementKind(track.scriptName)), &track)
            << track.scriptName;
    EXPECT_EQ(xmltoztpj::ClipTrackOf(xmltoztpj::kVideoScene), nullptr);
    // Near misses: other letter case, a trailing blank, a longer name and mere beginnings of a
    // name. A lookup that compared only a prefix or ignored case would accept some of them.
    for (const char* other :
         {"", "Image", "backgroundcolor", "MainTrack ", "MainTracks", "Main", "SlideshowX"})
        EXPECT_EQ(xmltoztpj::LookupElementKind(other), xmltoztpj::kUnknownElement) << other;
}

TEST_F(ScriptTest, HandlersRunInDocumentOrder) {
    EXPECT_EQ(Convert(Script("<BackgroundColor R=\"9\"/>"
                             "<MainTrack><VideoScene FileName=\"v.avi\"/></MainTrack>"
                             "<MusicTrack/>"
                             "<BackgroundColor R=\"9\"/>")),
              0);
    // The calls show the order and how results are passed on: the clip made as 2 is the last
    // argument of the scene's insertion. An element that occurs twice is handled twice, and an
    // empty MusicTrack still asks for its track index.
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{
                                  kColour,
                                  "SS_VideoClip_New(\"D:\\Apps\\Host\\v.avi\", -1, -1, 0, 0) = 2",
                                  "SS_MainVideoTrack_InsertScene(1, 0, 2) = 0",
                                  "SS_MusicTrack_GetTrackIndex(1) = 30",
                                  kColour,
                              }));
}

TEST_F(ScriptTest, NodesBeforeTheRootElementArePassedOver) {
    const char* prologues[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
        "<!-- made by hand -->\n",
        "<!DOCTYPE Slideshow>\n",
        "<?xml-stylesheet href=\"s.css\"?>\n",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a -->\n",
    };
    for (const char* prologue : prologues) {
        // The recorder keeps calls across conversions, so it is cleared for each prologue;
        // otherwise the second one would also be compared with the calls of the first.
        recording::Reset();
        EXPECT_EQ(Convert(prologue + Script("<BackgroundColor R=\"9\"/>")), 0) << prologue;
        EXPECT_EQ(HandlerCalls(), std::vector<std::string>{kColour}) << prologue;
    }
}

TEST_F(ScriptTest, ScriptsThatCannotBeLoaded) {
    // Texts without a root element fail in the same way as malformed ones, even where the markup
    // that is there is correct, as with a lone declaration or comment.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"white space", " \n\t\n"},
        {"declaration only", "<?xml version=\"1.0\"?>\n"},
        {"comment only", "<!-- nothing -->"},
        {"unclosed", "<Slideshow><BackgroundColor R=\"9\"/>"},
        {"mismatched", "<Slideshow></Slide>"},
    };
    for (const auto& c : cases) {
        recording::Reset();
        const std::string path = WriteFile("bad.xml", c.content);
        EXPECT_EQ(ConvertFile(path, "p.ztpj"), -1) << c.name;
        EXPECT_EQ(trace, "Failed to load file\"" + path + "\"\n") << c.name;
        // The project is created before the script is read, so a failed load must still close it.
        // Nothing else is called in between, which means that no project file is saved. In
        // "unclosed", the background colour stands complete in the text and is still not applied.
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"SS_CreateNewProject() = 1", "SS_CloseProject(1) = 0"}))
            << c.name;
    }
}

// Scripts big enough to be parsed in pieces, not well formed in a piece, in
// the rest of the script, or at its very end: not loaded, as TinyXML's parse
// of the whole text would have it.
TEST_F(ScriptTest, BigScriptsThatDoNotParseAreNotLoaded) {
    std::string scenes;
    // Three times the smallest content leaves each half used below at one and a half times that
    // size, so there is plenty of text on both sides of the error.
    for (int scene = 0; scenes.size() < 3 * xmltoztpj::PieceParsing().smallestContent; ++scene)
        scenes += "<VideoScene FileName=\"v" + std::to_string(scene) + ".avi\"/>\n";
    const std::string middle = scenes.substr(0, scenes.size() / 2);
    const std::string tail = scenes.substr(scenes.size() / 2);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"cut off", "<Slideshow><MainTrack>" + scenes + "</MainTrack><MusicTrack><c FileName=\"m"},
        {"a broken scene among the others", "<Slideshow><MainTrack>" + middle +
                                                "<VideoScene FileName=\"x\" x/>" + tail +
                                                "</MainTrack></Slideshow>"},
        {"a scene not closed",
         "<Slideshow><MainTrack>" + middle + "<PhotoScene>" + tail + "</MainTrack></Slideshow>"},
        {"the track's end tag misspelled",
         "<Slideshow><MainTrack>" + scenes + "</MainTrak></Slideshow>"},
    };
    // The outcome must be exactly that of a small bad script: one message, and a project created
    // and closed with no handler run. No scene may be converted before the whole text is known to
    // parse, however late the error comes.
    for (const auto& c : cases) {
        recording::Reset();
        const std::string path = WriteFile("big.xml", c.content);
        EXPECT_EQ(ConvertFile(path, "p.ztpj"), -1) << c.name;
        EXPECT_EQ(trace, "Failed to load file\"" + path + "\"\n") << c.name;
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"SS_CreateNewProject() = 1", "SS_CloseProject(1) = 0"}))
            << c.name;
    }
}

TEST_F(ScriptTest, NamesMustMatchExactlyAndInTheirPlace) {
    // The first three names differ slightly from BackgroundColor. Those after them are real names
    // in the wrong place, such as a scene outside MainTrack or a nested Slideshow, or have no
    // handler at this level. None of them is an error, so the conversion still returns 0.
    EXPECT_EQ(Convert(Script("<backgroundcolor R=\"1\"/>"
                             "<BackgroundColour R=\"1\"/>"
                             "<BackgroundColorX R=\"1\"/>"
                             "<PhotoScene/><VideoScene FileName=\"v.avi\"/>"
                             "<image name=\"a.jpg\"/><SwfAction FileName=\"a.swf\"/>"
                             "<Transition/><Slideshow><BackgroundColor/></Slideshow>"
                             "<Output/><FrameRate/>"
                             "text")),
              0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{});
    // Elements that are passed over leave no trace of their attributes either.
    EXPECT_EQ(trace, "");
}

TEST_F(ScriptTest, RootIsAnyElementAndOnlyTheFirstRootsChildrenCount) {
    // The root's name and attributes are not examined; the root's own
    // attributes make no trace.
    EXPECT_EQ(Convert("<Show R=\"5\"><BackgroundColor R=\"9\"/></Show>"
                      "<Slideshow><BackgroundColor R=\"7\"/></Slideshow>"),
              0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{kColour});
    // The trace shows only the value 9, three times for the one element. Neither the 5 of the root
    // nor the 7 under the second root may appear.
    EXPECT_EQ(trace, "\n+R: value=[9]\n+R: value=[9]\n+R: value=[9]");
}

TEST_F(ScriptTest, CommentNamedLikeAnElementIsDispatched) {
    // TinyXML gives the text of a comment as the node's value, just as it gives an element's name.
    // Dispatching compares that value without looking at the node's type, so these three comments
    // run handlers.
    EXPECT_EQ(Convert(Script("<!--BackgroundColor--><!--BackImage--><!--EffectTrack-->")), 0);
    const std::vector<recording::Call> calls = recording::Calls();
    // Asserted before the indexing below, which would otherwise read past a shorter list. The
    // project's creation is at index 0, so the two background comments together account for the
    // single call at index 1, with a record of zeros, and the effect track follows at index 2.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].record, std::vector<unsigned char>(520, 0));
    EXPECT_EQ(calls[2].text, "SS_EffectTrack_GetTrackIndex(1) = 10");
    EXPECT_EQ(trace, "");  // a comment has no attributes to trace
}

TEST_F(ScriptTest, RootWithoutChildrenConvertsNothing) {
    EXPECT_EQ(Convert("<Slideshow/>"), 0);
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>{});
}

TEST_F(ScriptTest, LineEndsAreReadAsLoadFileReadsThem) {
    // CRs in values, text and between nodes, alone, doubled, before and
    // after LF, at the very end, and a NUL that ends the text early.
    const std::string scripts[] = {
        "<a x=\"1\r\n2\">t\r\nu</a>\r\n",
        "<a x=\"\r\r\n\n\r\">\r</a>\r",
        "\r\n\r<a>\n\rt\r\r\r</a>",
        "<a x=\"no CR\">plain\ntext</a>",
        std::string("<a x=\"1\r\"/>\0<b>\r</b>", 21),
    };
    // Each text is loaded twice from the same file, once by the converter's loader and once by
    // TinyXML's own LoadFile, which serves as the reference. The last text is built with an
    // explicit length, because a plain C string would end at its NUL and lose the <b> behind it.
    for (const std::string& text : scripts) {
        const std::string path = WriteFile("lines.xml", text);
        TiXmlDocument loaded;
        ASSERT_EQ(xmltoztpj::LoadScriptFile(loaded, path.c_str()), xmltoztpj::ScriptLoad::kLoaded);
        TiXmlDocument reference;
        ASSERT_TRUE(reference.LoadFile(path.c_str()));
        // TinyXML's documents have no comparison of their own, so both trees are printed and the
        // texts compared. A line end treated differently in a value, in text or between nodes
        // shows up there.
        TiXmlPrinter loadedText;
        TiXmlPrinter referenceText;
        loaded.Accept(&loadedText);
        reference.Accept(&referenceText);
        EXPECT_EQ(loadedText.Str(), referenceText.Str());
    }
}

}  // namespace

// A walk that releases what it has passed: the conversion's own document
// gives up each node once the walk is past it; any other document is left
// whole, so a handler can be run on a tree that its caller keeps.
TEST(ConvertedNodesTest, OnlyTheConversionsOwnDocumentIsReleased) {
    constexpr char kText[] =
        "<Slideshow><MainTrack><VideoScene FileName=\"a\"/><!-- c --><PhotoScene><image/>"
        "</PhotoScene></MainTrack><MusicTrack/></Slideshow>";
    xmltoztpj::ConvertedScript converted;
    TiXmlDocument plain;
    // The same walk over the same text, with only the type of the document differing. A plain
    // TiXmlDocument must come out untouched.
    const struct {
        TiXmlDocument* document;
        bool released;
    } cases[] = {{&converted, true}, {&plain, false}};
    for (const auto& c : cases) {
        c.document->Parse(kText);
        ASSERT_FALSE(c.document->Error());
        // This pointer stays good during and after the walk, since the walk releases the children
        // of the track and not the track itself.
        const TiXmlNode* track = c.document->RootElement()->FirstChild();
        std::vector<std::string> visited;
        {
            // The walker lives in a block of its own so that its destructor has run before the
            // checks: the children passed since the last release go only then. The values are
            // copied into strings because the nodes may be gone by the time they are compared.
            xmltoztpj::ConvertedChildren children(track);
            for (const TiXmlNode* n = children.First(); n; n = children.Next(n))
                visited.push_back(n->Value());
        }
        EXPECT_EQ(visited, (std::vector<std::string>{"VideoScene", " c ", "PhotoScene"}));
        EXPECT_EQ(track->NoChildren(), c.released);
        EXPECT_EQ(track->NextSibling()->ValueStr(), "MusicTrack");  // the walk's own siblings stay
    }
}

// Children are released in whole runs once passed, the one the walk is at
// and those after it never, and what is left of the last run when the walk
// ends.
TEST(ConvertedNodesTest, PassedChildrenAreReleasedInRuns) {
    // The counts lie just below, at and just above one run, with a single child as the smallest
    // and two full runs plus three as the largest, so both a release at a run's edge and a
    // remainder at the end occur.
    constexpr std::size_t kRun = xmltoztpj::kReleasedAtATime;
    for (const std::size_t count : {std::size_t{1}, kRun - 1, kRun, kRun + 1, 2 * kRun + 3}) {
        std::string scenes;
        for (std::size_t i = 0; i < count; ++i)
            scenes += "<VideoScene FileName=\"" + std::to_string(i) + "\"/>";
        xmltoztpj::ConvertedScript converted;
        converted.Parse(("<Slideshow><MainTrack>" + scenes + "</MainTrack></Slideshow>").c_str());
        ASSERT_FALSE(converted.Error());
        const TiXmlNode* track = converted.RootElement()->FirstChild();
        std::size_t at = 0;
        {
            xmltoztpj::ConvertedChildren children(track);
            for (const TiXmlNode* n = children.First(); n; n = children.Next(n), ++at) {
                // Reading the attribute shows that the node the walk stands at is still there and
                // is the expected one, with no child skipped or repeated after a release.
                EXPECT_EQ(n->ToElement()->Attribute("FileName"), std::to_string(at));
                std::size_t left = 0;
                for (const TiXmlNode* c = track->FirstChild(); c; c = c->NextSibling()) ++left;
                // Integer division rounds down to whole runs. If a run were 4 and there were 11
                // children, at 3 all 11 would be left, at 4 there would be 7, and at 9 there would
                // be 3, since 9 / 4 * 4 is 8. The index is raised after Next has done its release,
                // so both are in step here.
                EXPECT_EQ(left, count - at / kRun * kRun) << count << " children, at " << at;
            }
        }
        EXPECT_EQ(at, count);
        // The walker is destroyed by now and has released the rest, which for a single child is
        // all there was to release.
        EXPECT_TRUE(track->NoChildren()) << count;
    }
}
