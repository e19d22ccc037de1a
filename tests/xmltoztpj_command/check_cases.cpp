/*
 * Supplies the script cases that the command's check is tested with, and puts them on disk.
 * CheckCases builds a table whose scripts and expected lines name directories by tokens such as
 * {T} and {BIN}, because the real paths differ from machine to machine and from run to run.
 * PlacesFor works out those paths for one scratch directory, each in the spelling that a script or
 * a message uses. WriteCase then writes a case's side files and its script with the tokens filled
 * in by Expanded, and returns the script's path. The expected lines hold tokens as well, so they
 * have to go through Expanded with the same places and that returned path before they can match
 * any output.
 */
#include "check_cases.h"

#include <cstring>
#include <filesystem>

#include "script_makers.h"

namespace fs = std::filesystem;

namespace {

// Turns a path with "/" into the form the scripts use, "/work/build" into "\work\build". One
// character replaces one character, so the length stays the same, and ModuleDirectoryLength relies
// on that when it measures the path before conversion. A drive is not added here: the callers put
// "Z:" in front where they need it.
std::string Backslashed(std::string path) {
    // Going byte by byte does no harm to names outside ASCII: in UTF-8 each byte of a longer
    // character is 0x80 or above, so none of them can be taken for a "/". The loop variable has to
    // be a reference, or only a copy of each character would change.
    for (char& c : path)
        if (c == '/') c = '\\';
    // The parameter was taken by value, so the caller's string still has its "/" and can be used
    // in both forms, as PlacesFor does with the command's directory.
    return path;
}

}  // namespace

// Works out the same two directories, the command's and the scratch one, in the spellings that
// scripts and messages use. The order of the steps matters: bin comes first because three later
// values are built from it, and scratch comes before scratchOnZ. All values but bin end in a
// separator, so in the table a name follows {T}, {TN}, {MD}, {S} or {SZ} directly, while {BIN}
// needs a "/" after it. The examples below take a command in /work/build and a scratch directory
// /tmp/s.
Places PlacesFor(const ScratchDirectory& scratch) {
    Places places;
    // canonical() makes the path absolute and resolves symbolic links and "..", so that the text
    // can be compared with the directory in the messages. It throws if the command does not exist,
    // which stops a test before it compares anything. With the example this gives "/work/build",
    // without a slash at its end.
    places.bin = fs::canonical(XMLTOZTPJ_COMMAND).parent_path().string();
    // The converter's own form of the directory, "Z:\work\build\" in the example. Z: stands for
    // the root of the file system: the case "MissingMedia" expects "Z:\nonexistent\caption.avi" to
    // be reported as "/nonexistent/caption.avi". ModuleDirectoryLength counts the characters of
    // this form, so a change to the prefix or to the last backslash has to be made there too.
    places.moduleDirectory = "Z:" + Backslashed(places.bin) + "\\";
    // Template paths are always put below the command's directory, even when they have a drive, so
    // a script can reach a template in the scratch directory only by climbing out with "..".
    // relative() resolves symbolic links in both paths before it compares them. The example gives
    // "../../tmp/s".
    const std::string relative = fs::relative(scratch.path(), places.bin).string();
    // What a script writes to name a file in the scratch directory, "..\..\tmp\s\" in the example.
    // It works for templates as well as for media, since both are resolved from the command's
    // directory when no drive is given.
    places.scratchInScript = Backslashed(relative) + "\\";
    // The same place as messages print it once the relative path has been put below the command's
    // directory, "/work/build/../../tmp/s/". The ".." parts are kept on purpose: the expected text
    // shows paths joined but not simplified, as in "{BIN}/nosuch/../red.avi", so a normalised path
    // here would no longer match.
    places.scratchShown = places.bin + "/" + relative + "/";
    // The direct absolute form, "/tmp/s/". lexically_normal() removes "." and ".." from the text
    // alone, and unlike relative() above, absolute() does not follow symbolic links. The slash is
    // added here, so the scratch path is expected to come without one at its end: normalising
    // would keep it, and the result would have two.
    places.scratch = fs::absolute(scratch.path()).lexically_normal().string() + "/";
    // The form that a script can use to name the scratch directory by drive, "Z:\tmp\s\". The
    // messages of the "PathHelp" cases offer it as one of two ways to write a path, next to the
    // relative one. The last backslash comes from the slash that scratch already ends in.
    places.scratchOnZ = "Z:" + Backslashed(places.scratch);
    return places;
}

namespace {

// Replaces each occurrence of from in a copy of text and leaves the caller's string alone. from
// must not be empty: an empty search text is found at every position, and with a to that is not
// empty the loop would keep inserting and never reach the end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a to that contains from is not replaced
    // again and cannot keep the loop running. For "{T}a{T}b" with "..\s\" as to, the first match
    // is at 0 and the search resumes at 5; the second is at 6 and it resumes at 11, where nothing
    // is left. On npos the loop ends before the step is added, so at never wraps round.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    // When from does not occur, the text comes back unchanged. Expanded depends on this, since it
    // asks for all seven tokens although a given text holds few of them or none.
    return text;
}

}  // namespace

// Fills in the tokens of a script or of an expected line. script is the path that {F} stands for,
// and it has to be spelt just as the command is given it, because the messages begin with it.
// Values go in as they stand, without XML escaping, so in a script a directory name with "&" or a
// quote would change how the text is read. Braces that form none of the tokens are left alone.
std::string Expanded(const std::string& text, const Places& places, const std::string& script) {
    // The closing brace is part of each token, so "{T}" is not found inside "{TN}", nor "{S}"
    // inside "{SZ}", and the short tokens need no special place in the order. What each step does
    // see is the text inserted by the steps before it: a directory whose own name held a later
    // token, such as "{S}", would be expanded as well.
    std::string result = Replaced(text, "{TN}", places.scratchShown);
    result = Replaced(result, "{T}", places.scratchInScript);
    result = Replaced(result, "{BIN}", places.bin);
    result = Replaced(result, "{MD}", places.moduleDirectory);
    result = Replaced(result, "{SZ}", places.scratchOnZ);
    // This value begins with "/", so an expected "{BIN}/{S}red.png" becomes
    // "/work/build//tmp/s/red.png" with two slashes in the middle. That is intended: the message
    // shows an absolute path that was put below the command's directory as it stood.
    result = Replaced(result, "{S}", places.scratch);
    // The script's path goes in last, so no later step looks through it, and a token in the path
    // itself would stay as it is.
    return Replaced(result, "{F}", script);
}

namespace {

// The length of the command's directory in the converter's form, which
// relative paths are put below.
std::size_t ModuleDirectoryLength() {
    // The 3 counts the "Z:" in front and the backslash behind, which PlacesFor adds to the same
    // directory: "/work/build" has 11 characters and "Z:\work\build\" has 14. The path is worked
    // out anew from the command because CheckCases has no scratch directory, and so no Places, to
    // take it from.
    return 3 + fs::canonical(XMLTOZTPJ_COMMAND).parent_path().string().size();
}

// Gives a complete script of one element that closes itself, so that the number of attributes is
// the only thing the check can object to. No blank is put behind the element's name here, so
// EmptyAttributes has to bring one before each attribute. The table asks for 1001, one more than
// the limit of 1000 named in the expected message.
std::string WithAttributes(int count) { return "<Slideshow" + EmptyAttributes(count) + "/>"; }

}  // namespace

// Each row gives a name, the side files, the script, the expected lines and a number. The number
// follows from the lines: 0 when there are none, 1 when all are warnings, 2 as soon as one is an
// error. The lines stand in order of line and column, and at the same position a warning comes
// before an error. Paths such as "demo\media\intro.avi" are looked up below the command's
// directory, so the demo files must be there, or rows that expect no message about them would
// fail. An empty script is a file without content; std::nullopt means no file at all.
std::vector<CheckCase> CheckCases() {
    // A name that comes to exactly 255 characters once the command's directory is in front of it,
    // one more than the 254 allowed. With the 14 characters of "Z:\work\build\" it is 241 long.
    // The directory's form has to stay below 255 characters: the subtraction is unsigned, so
    // beyond that it would wrap to a huge count and std::string would throw.
    const std::string pathOf255 = std::string(255 - ModuleDirectoryLength(), 'a');
    // A path of exactly 254 characters, 3 for "C:\" and 251 for the name, so it shows that the
    // limit itself is still accepted: the expected warning is about the drive and not about the
    // length. It has a drive and is used for a clip, not a template, so nothing is put in front of
    // it and its length is the same on each machine.
    const std::string fits254 = "C:\\" + std::string(251, 'a');
    // Positions count from 1, and "\\" in a literal is one character of the script. The expected
    // 9:52 for "Name" comes from 6 blanks, 11 characters of "<SwfAction ", 10 of FileName and its
    // opening quote, 22 of path, a quote and a blank: 51 characters before it. A token, or a name
    // whose length depends on the machine, shifts all that follows on its line, so an expected
    // column there must belong to something that starts before it. "\\x01" in an expected line is
    // four visible characters, whereas "\xAC" is a single byte.
    return {
        {"NothingToReport",
         {},
         "<Slideshow>\n"
         "  <BackgroundColor R=\"16\" G=\"24\" B=\"48\"/>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"0\" "
         "EndTimeInFile=\"4.5\"/>\n"
         "    <PhotoScene>\n"
         "      <SwfAction FileName=\"demo\\templates\\duo.swf\"/>\n"
         "      <image name=\"demo\\media\\beach.png\"/>\n"
         "      <image name=\"demo\\media\\lake.png\"/>\n"
         "    </PhotoScene>\n"
         "  </MainTrack>\n"
         "  <IllustrateTrack>\n"
         "    <Clip FileName=\"demo\\media\\logo.png\" x=\"10\" y=\"20\" Width=\"100\" "
         "Height=\"50\"/>\n"
         "  </IllustrateTrack>\n"
         "</Slideshow>\n",
         {},
         0},
        {"MisspeltElementMissingFileNameTemplateWithoutSettingsMoreImagesThanSlots",
         {{"bare.swf", "swf"}},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VidoeScene FileName=\"demo\\media\\intro.avi\"/>\n"
         "    <VideoScene StartTimeInFile=\"1\"/>\n"
         "    <PhotoScene>\n"
         "      <SwfAction FileName=\"{T}bare.swf\"/>\n"
         "      <SwfAction FileName=\"demo\\templates\\duo.swf\"/>\n"
         "      <image name=\"demo\\media\\beach.png\"/>\n"
         "      <image name=\"demo\\media\\lake.png\"/>\n"
         "      <image name=\"demo\\media\\forest.png\"/>\n"
         "    </PhotoScene>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:5: warning: \"VidoeScene\" is not an element of the script: it is ignored (did "
          "you mean \"VideoScene\"?)",
          "{F}:4:5: error: \"VideoScene\" has no \"FileName\": the scene is skipped",
          "{F}:5:5: warning: 1 of 3 images goes to a default template clip of its own "
          "(Themes\\default.swf), beyond the templates' slots: the image at line 10",
          "{F}:6:18: warning: template settings file not found: \"{TN}bare.ini\": the template "
          "counts as showing no images (capacity 0)"},
         2},
        {"NotWellFormed",
         {},
         "<Slideshow>\n  <MainTrack>\n</Slideshow>\n",
         {"{F}:2:3: error: \"MainTrack\" is not closed: line 3 has \"</Slideshow>\" where its end "
          "tag should be",
          "{F}:3:1: error: the script is not well-formed XML: Error reading end tag. An element "
          "is not closed, or its end tag does not match its name."},
         2},
        {"NotClosedBehindACommentThatLooksClosed",
         {},
         // A comment's end is looked for after its "<!--": "<!-->" ends
         // nothing, and the end tag is in the comment.
         "<Slideshow>\n  <MainTrack><!--> </MainTrack> -->\n</Slideshow>\n",
         {"{F}:2:3: error: \"MainTrack\" is not closed: line 3 has \"</Slideshow>\" where its end "
          "tag should be",
          "{F}:3:1: error: the script is not well-formed XML: Error reading end tag. An element "
          "is not closed, or its end tag does not match its name."},
         2},
        {"EmptyFile",
         {},
         "",
         {"{F}:1:1: error: the script is empty: a conversion would refuse it"},
         2},
        {"BlanksOnly",
         {},
         "  \n\t\n",
         {"{F}:1:1: error: the script is not well-formed XML: the file holds no XML"},
         2},
        {"NestedTooDeep",
         {},
         NestedElements(1001),
         {"{F}:1:1: error: the script's elements nest more than 1000 levels deep: a conversion "
          "would not load it"},
         2},
        {"TooManyAttributes",
         {},
         WithAttributes(1001),
         {"{F}:1:1: error: an element of the script carries more than 1000 attributes: a "
          "conversion would not load it"},
         2},
        {"EndsInsideACharacter",
         {},
         "\xEF\xBB\xBF<Slideshow>x\xF0\x9F",
         {"{F}:1:1: error: the script's text ends inside a UTF-8 character, where the XML parser "
          "would read past its end: a conversion would not load it"},
         2},
        {"DeclarationOnly",
         {},
         "<?xml version=\"1.0\"?>\n",
         {"{F}:1:1: error: the script holds no element: a conversion would refuse it"},
         2},
        {"Numbers",
         {},
         "<Slideshow>\n"
         "  <BackgroundColor R=\"300\" G=\"12px\" B=\"abc\"/>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"3s\" "
         "EndTimeInFile=\"\"/>\n"
         "  </MainTrack>\n"
         "  <EffectTrack>\n"
         "    <Clip FileName=\"demo\\media\\sparkles.avi\" StartTimeInTrack=\"1,5\" "
         "EndTimeInFile=\"abc\"/>\n"
         "  </EffectTrack>\n"
         "</Slideshow>\n",
         {"{F}:2:20: warning: \"R\" = \"300\" is outside 0 to 255: its low 8 bits are kept, 44",
          "{F}:2:28: warning: \"G\" = \"12px\" is read as 12: the text after the number is ignored",
          "{F}:2:37: warning: \"B\" = \"abc\" is not a number: it is read as 0",
          "{F}:4:49: warning: \"StartTimeInFile\" = \"3s\" is read as 3: the text after the number "
          "is ignored",
          "{F}:4:70: warning: \"EndTimeInFile\" is empty: the default -1 applies",
          "{F}:7:46: warning: \"StartTimeInTrack\" = \"1,5\" is read as 1: the text after the "
          "number is ignored",
          "{F}:7:69: warning: \"EndTimeInFile\" = \"abc\" is not a number: it is read as 0, not as "
          "the default -1"},
         1},
        // Blanks before a value that holds no number, which the check once
        // took for a number's text and stopped on.
        {"NumbersAfterBlanks",
         {},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"  x\" "
         "EndTimeInFile=\" 5 s\"/>\n"
         "  </MainTrack>\n"
         "  <BackgroundColor R=\" x\" G=\" 7 \"/>\n"
         "</Slideshow>\n",
         {"{F}:3:49: warning: \"StartTimeInFile\" = \"  x\" is not a number: it is read as 0, not "
          "as the default -1",
          "{F}:3:71: warning: \"EndTimeInFile\" = \" 5 s\" is read as 5: the text after the number "
          "is ignored",
          "{F}:5:20: warning: \"R\" = \" x\" is not a number: it is read as 0"},
         1},
        {"IgnoredElementsAttributesAndText",
         {},
         "<Slideshow>\n"
         "  <Output Width=\"1280\"/>\n"
         "  <VideoScene FileName=\"demo\\media\\intro.avi\"/>\n"
         "  <MainTrack>\n"
         "    <Transition/>\n"
         "    <image name=\"demo\\media\\beach.png\"/>\n"
         "    <PhotoScene>\n"
         "      <Image name=\"demo\\media\\beach.png\"/>\n"
         "      <SwfAction FileName=\"demo\\templates\\duo.swf\" Name=\"x\"/>\n"
         "    </PhotoScene>\n"
         "    <VideoScene Filename=\"x.avi\" "
         "FileName=\"demo\\media\\intro.avi\"><Cut/></VideoScene>\n"
         "  </MainTrack>\n"
         "  <EffectTrack>\n"
         "    <Clip FileName=\"demo\\media\\sparkles.avi\" x=\"10\"/>\n"
         "    text\n"
         "  </EffectTrack>\n"
         "  <IllustrateTrack>\n"
         "    <Clip FileName=\"demo\\media\\logo.png\" Width=\"100\"/>\n"
         "  </IllustrateTrack>\n"
         "</Slideshow>\n"
         "<Trailer/>\n",
         {"{F}:2:3: warning: \"Output\" is recognised but not converted: it has no effect on the "
          "project",
          "{F}:3:3: warning: \"VideoScene\" is ignored here: it is read only inside a "
          "\"MainTrack\"",
          "{F}:5:5: warning: \"Transition\" is recognised but not converted: it has no effect on "
          "the project",
          "{F}:6:5: warning: \"image\" is ignored here: it is read only inside a \"PhotoScene\"",
          "{F}:8:7: warning: \"Image\" is not an element of the script: it is ignored (did you "
          "mean \"image\"?)",
          "{F}:9:52: warning: attribute \"Name\" is not read",
          "{F}:11:17: warning: attribute \"Filename\" is not read (did you mean \"FileName\"?)",
          "{F}:11:66: warning: \"Cut\" is ignored: the children of \"VideoScene\" are not read",
          "{F}:14:46: warning: attribute \"x\" is not read: only clips of an \"IllustrateTrack\" "
          "are placed",
          "{F}:15:5: warning: text \"text\" is ignored: only elements and their attributes are "
          "read",
          "{F}:18:5: warning: the clip gets no placement rectangle: \"Width\" and \"Height\" must "
          "both be given and not 0",
          "{F}:21:1: warning: only the first top-level element is converted: \"Trailer\" is "
          "ignored"},
         1},
        {"Templates",
         {{"zero.swf", "swf"},
          {"zero.ini", "[SWFINOF]\nnNumImages=0\n"},
          {"partial.swf", "swf"},
          {"partial.ini", "[SWFINOF]\nnNumImages=3x\n"},
          {"none.swf", "swf"},
          {"none.ini", "[SWFINOF]\nnNumImages=2"}},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <PhotoScene>\n"
         "      <image name=\"demo\\media\\beach.png\"/>\n"
         "      <SwfAction FileName=\"demo\\templates\\duo.swf\"/>\n"
         "      <SwfAction FileName=\"{T}zero.swf\"/>\n"
         "      <SwfAction FileName=\"{T}partial.swf\"/>\n"
         "      <SwfAction FileName=\"{T}none.swf\"/>\n"
         "      <SwfAction FileName=\"C:\\templates\\a.swf\"/>\n"
         "      <image name=\"demo\\media\\lake.png\"/>\n"
         "      <image name=\"demo\\media\\forest.png\"/>\n"
         "      <image name=\"demo\\media\\city.png\"/>\n"
         "      <image name=\"demo\\media\\snow.png\"/>\n"
         "    </PhotoScene>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:5: warning: 1 of 5 images goes to a default template clip of its own "
          "(Themes\\default.swf), beyond the templates' slots: the image at line 4",
          "{F}:6:7: warning: this template's capacity is 0 but it gets 1 image: an image that "
          "moves on to a template takes its first slot without looking at the capacity",
          "{F}:7:18: warning: the settings file \"{TN}partial.ini\" gives \"nNumImages\" as "
          "\"3x\": the capacity is read as 3",
          "{F}:8:18: warning: the settings file \"{TN}none.ini\" ends without a line feed after "
          "\"nNumImages=2\", and a last line without one is not read: the template counts as "
          "showing no images (capacity 0); end the file with a line feed",
          "{F}:9:18: warning: a template path is always taken below the program's directory, even "
          "with a drive: \"C:\\templates\\a.swf\" becomes \"{MD}C:\\templates\\a.swf\"",
          "{F}:9:18: error: template not found: \"{BIN}/C:/templates/a.swf\""},
         2},
        {"Lengths",
         {},
         "<Slideshow>\n"
         "  <BackImage FileName=\"" +
             std::string(512, 'a') +
             "\"/>\n"
             "  <MainTrack>\n"
             "    <VideoScene FileName=\"" +
             pathOf255 +
             "\"/>\n"
             "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"" +
             std::string(255, '1') +
             "\"/>\n"
             "    <PhotoScene><SwfAction FileName=\"" +
             pathOf255 +
             "\"/></PhotoScene>\n"
             "  </MainTrack>\n"
             "  <MusicTrack><Clip FileName=\"" +
             std::string(255, 'a') + "\"/><Clip FileName=\"" + fits254 +
             "\"/></MusicTrack>\n"
             "</Slideshow>\n",
         {"{F}:2:14: error: the value of \"FileName\" has 512 characters, more than the 511 it may "
          "have: the background image is not set",
          "{F}:4:17: error: the path it resolves to has 255 characters, more than the 254 it may "
          "have: the scene is skipped",
          "{F}:5:49: warning: the value of \"StartTimeInFile\" has 255 characters, more than the "
          "254 it may have: the default -1 applies",
          "{F}:6:28: error: the template path has 255 characters, more than the 254 it may have, "
          "since its settings path is as long: the template is skipped",
          "{F}:8:21: error: the value of \"FileName\" has 255 characters, more than the 254 it may "
          "have: the clip is skipped",
          "{F}:8:" +
              std::to_string(21 + std::strlen("FileName=\"") + 255 + std::strlen("\"/><Clip ")) +
              ": warning: clip file \"" + fits254 +
              "\" is on a drive that this system does not have: it is not looked up"},
         2},
        {"RepeatsAndCommentsTakenForElements",
         {},
         "<Slideshow>\n"
         "  <BackgroundColor R=\"1\"/>\n"
         "  <BackImage FileName=\"demo\\media\\sky.png\"/>\n"
         "  <!--BackgroundColor-->\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\"/>\n"
         "  </MainTrack>\n"
         "  <MainTrack>\n"
         "    <!--PhotoScene-->\n"
         "    <!--VideoScene-->\n"
         "  </MainTrack>\n"
         "  <MusicTrack><Clip FileName=\"demo\\media\\theme.wav\"/></MusicTrack>\n"
         "  <MusicTrack><Clip FileName=\"demo\\media\\applause.wav\"/></MusicTrack>\n"
         "</Slideshow>\n",
         {"{F}:2:3: warning: this background is replaced by the one at line 3: a project keeps "
          "only the last background",
          "{F}:3:3: warning: this background is replaced by the one at line 4: a project keeps "
          "only the last background",
          "{F}:4:3: warning: this comment is read as a \"BackgroundColor\" without attributes, "
          "since its whole text is that name: it sets a black background",
          "{F}:8:3: warning: a second \"MainTrack\" numbers its scenes from 0 again: each of its "
          "scenes is inserted before the scene of the same number from the \"MainTrack\" at line 5",
          "{F}:9:5: warning: this comment is read as a \"PhotoScene\", since its whole text is "
          "that name: an empty photo scene is inserted",
          "{F}:10:5: warning: this comment is read as a \"VideoScene\", since its whole text is "
          "that name: it takes a scene number and inserts nothing",
          "{F}:13:3: warning: a second \"MusicTrack\" fills its track from the start again: its "
          "clips are inserted before those of the one at line 12"},
         1},
        {"MissingMedia",
         {},
         "<Slideshow>\n"
         "  <BackImage FileName=\"demo\\media\\nothing.png\"/>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\nothing.avi\"/>\n"
         "    <PhotoScene><image name=\"demo\\media\"/></PhotoScene>\n"
         "  </MainTrack>\n"
         "  <TextTrack><Clip FileName=\"Z:\\nonexistent\\caption.avi\"/></TextTrack>\n"
         "</Slideshow>\n",
         {"{F}:2:14: error: background image not found: \"{BIN}/demo/media/nothing.png\"",
          "{F}:4:17: error: video not found: \"{BIN}/demo/media/nothing.avi\"",
          "{F}:5:5: warning: 1 of 1 images goes to a default template clip of its own "
          "(Themes\\default.swf), beyond the templates' slots: the image at line 5",
          "{F}:5:24: error: image is not a file: \"{BIN}/demo/media\"",
          "{F}:7:20: error: clip file not found: \"/nonexistent/caption.avi\""},
         2},
        {"PathHelp",
         {{"red.png", "png"}, {"red.avi", "avi"}},
         "<Slideshow>\n"
         "  <BackImage FileName=\"{S}red.png\"/>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"red.avi\"/>\n"
         "    <PhotoScene><SwfAction FileName=\"demo\\templates\\duo.swf\"/>"
         "<image name=\"demo\\media\\Beach.png\"/></PhotoScene>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:2:14: warning: a path that starts with \"/\" is taken below the program's "
          "directory: \"{S}red.png\" becomes \"{BIN}/{S}red.png\"; to name {S}red.png, write "
          "\"{SZ}red.png\" or \"{T}red.png\"",
          "{F}:2:14: error: background image not found: \"{BIN}/{S}red.png\"",
          "{F}:4:17: error: video not found: \"{BIN}/red.avi\"; it is beside the script, "
          "\"{S}red.avi\": write \"{SZ}red.avi\" or \"{T}red.avi\"",
          "{F}:5:70: error: image not found: \"{BIN}/demo/media/Beach.png\"; "
          "\"{BIN}/demo/media/beach.png\" differs from it only in letter case: found on Windows, "
          "not on Linux; write \"{MD}demo\\media\\beach.png\" or \"demo\\media\\beach.png\""},
         2},
        // A directory that differs in letter case, looked through for two
        // files, and a file beside the script reached through a directory
        // that is not there.
        {"PathHelpThroughDirectories",
         {{"red.avi", "avi"}},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"nosuch\\..\\red.avi\"/>\n"
         "    <PhotoScene><SwfAction FileName=\"demo\\templates\\duo.swf\"/>"
         "<image name=\"demo\\Media\\beach.png\"/><image name=\"demo\\MEDIA\\Lake.png\"/>"
         "</PhotoScene>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:17: error: video not found: \"{BIN}/nosuch/../red.avi\"; it is beside the "
          "script, \"{S}red.avi\": write \"{SZ}red.avi\" or \"{T}red.avi\"",
          "{F}:4:70: error: image not found: \"{BIN}/demo/Media/beach.png\"; "
          "\"{BIN}/demo/media/beach.png\" differs from it only in letter case: found on Windows, "
          "not on Linux; write \"{MD}demo\\media\\beach.png\" or \"demo\\media\\beach.png\"",
          "{F}:4:106: error: image not found: \"{BIN}/demo/MEDIA/Lake.png\"; "
          "\"{BIN}/demo/media/lake.png\" differs from it only in letter case: found on Windows, "
          "not on Linux; write \"{MD}demo\\media\\lake.png\" or \"demo\\media\\lake.png\""},
         2},
        {"TextReadDifferently",
         {},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\R&D.avi\"/>\n"
         "    <VideoScene FileName=\"demo\\media\\Tom & Jerry&nbsp;2.avi\"/>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"1&#46;5\"/>\n"
         "  </MainTrack>\n"
         "  <MusicTrack><Clip FileName=demo\\media\\theme.wav StartTimeInTrack=2/></MusicTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:17: warning: \"FileName\" = \"demo\\media\\R&D.avi\" is read as "
          "\"demo\\media\\RD.avi\": an \"&\" that starts no \"&amp;\", \"&lt;\", \"&gt;\", "
          "\"&quot;\", \"&apos;\" or \"&#...;\" is dropped; write \"&amp;\" for \"&\"",
          "{F}:3:17: error: video not found: \"{BIN}/demo/media/RD.avi\"",
          "{F}:4:17: warning: \"FileName\" = \"demo\\media\\Tom & Jerry&nbsp;2.avi\" is read as "
          "\"demo\\media\\Tom  Jerrynbsp;2.avi\": an \"&\" that starts no \"&amp;\", \"&lt;\", "
          "\"&gt;\", \"&quot;\", \"&apos;\" or \"&#...;\" is dropped; write \"&amp;\" for \"&\"",
          "{F}:4:17: error: video not found: \"{BIN}/demo/media/Tom  Jerrynbsp;2.avi\"",
          "{F}:7:21: warning: the value of \"FileName\" is not in quotes: it is read as "
          "\"demo\\media\\theme.wav\"; write FileName=\"demo\\media\\theme.wav\"",
          "{F}:7:51: warning: the value of \"StartTimeInTrack\" is not in quotes: it is read as "
          "\"2\"; write StartTimeInTrack=\"2\""},
         2},
        {"CharacterReferencesInAScriptNotReadAsUtf8",
         {},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\&#8364;.avi\"/>\n"
         "    <VideoScene FileName=\"demo\\media\\&#x41;&#233;.avi\"/>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:17: warning: \"FileName\" = \"demo\\media\\&#8364;.avi\" is read as "
          "\"demo\\media\\\xAC.avi\": in a script that is not UTF-8, a \"&#...;\" above 255 "
          "keeps only its low 8 bits; write the character itself, or declare <?xml "
          "version=\"1.0\" encoding=\"UTF-8\"?> and save the script as UTF-8",
          "{F}:3:17: error: video not found: \"{BIN}/demo/media/\xAC.avi\"",
          "{F}:4:17: error: video not found: \"{BIN}/demo/media/A\xE9.avi\""},
         2},
        {"CharacterReferencesToControlCharacters",
         {},
         // TinyXML reads a reference with no digits after its last "#" or
         // "x" as code 0, at which the value ends.
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"a&#;b.avi\"/>\n"
         "    <VideoScene FileName=\"&#x;.avi\"/>\n"
         "    <VideoScene FileName=\"b&#x;x;.avi\"/>\n"
         "    <VideoScene FileName=\"c&#;;.avi\"/>\n"
         "    <VideoScene FileName=\"d&#0;.avi\"/>\n"
         "    <VideoScene FileName=\"e&#x0;.avi\"/>\n"
         "    <VideoScene FileName=\"v&#xx1;.avi\"/>\n"
         "    <VideoScene FileName=\"f&#1;.avi\"/>\n"
         "    <VideoScene FileName=\"tab&#9;.avi\"/>\n"
         "    <VideoScene FileName=\"lf&#10;cr&#x0D;.avi\"/>\n"
         "    <VideoScene FileName=\"plain.avi\"/>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:17: warning: \"FileName\" = \"a&#;b.avi\" is read as \"a\": a \"&#...;\" read as "
          "code 0 (as one with no digits after its last \"#\" or \"x\" is) ends the value "
          "there; write the character itself or remove the reference",
          "{F}:3:17: error: video not found: \"{BIN}/a\"",
          "{F}:4:17: warning: \"FileName\" = \"&#x;.avi\" is read as \"\": a \"&#...;\" read as "
          "code 0 (as one with no digits after its last \"#\" or \"x\" is) ends the value "
          "there; write the character itself or remove the reference",
          "{F}:4:17: error: \"FileName\" is empty: the scene is skipped",
          "{F}:5:17: warning: \"FileName\" = \"b&#x;x;.avi\" is read as \"b\": a \"&#...;\" read "
          "as code 0 (as one with no digits after its last \"#\" or \"x\" is) ends the value "
          "there; write the character itself or remove the reference",
          "{F}:5:17: error: video not found: \"{BIN}/b\"",
          "{F}:6:17: warning: \"FileName\" = \"c&#;;.avi\" is read as \"c\": a \"&#...;\" read as "
          "code 0 (as one with no digits after its last \"#\" or \"x\" is) ends the value "
          "there; write the character itself or remove the reference",
          "{F}:6:17: error: video not found: \"{BIN}/c\"",
          "{F}:7:17: warning: \"FileName\" = \"d&#0;.avi\" is read as \"d\": a \"&#...;\" read as "
          "code 0 (as one with no digits after its last \"#\" or \"x\" is) ends the value "
          "there; write the character itself or remove the reference",
          "{F}:7:17: error: video not found: \"{BIN}/d\"",
          "{F}:8:17: warning: \"FileName\" = \"e&#x0;.avi\" is read as \"e\": a \"&#...;\" read as "
          "code 0 (as one with no digits after its last \"#\" or \"x\" is) ends the value "
          "there; write the character itself or remove the reference",
          "{F}:8:17: error: video not found: \"{BIN}/e\"",
          "{F}:9:17: warning: \"FileName\" = \"v&#xx1;.avi\" is read as \"v\\x01.avi\": a "
          "\"&#...;\" below 32 puts a control character in it; write the character itself or "
          "remove the reference",
          "{F}:9:17: error: video not found: \"{BIN}/v\\x01.avi\"",
          "{F}:10:17: warning: \"FileName\" = \"f&#1;.avi\" is read as \"f\\x01.avi\": a "
          "\"&#...;\" below 32 puts a control character in it; write the character itself or "
          "remove the reference",
          "{F}:10:17: error: video not found: \"{BIN}/f\\x01.avi\"",
          "{F}:11:17: warning: \"FileName\" = \"tab&#9;.avi\" is read as \"tab\\x09.avi\": a "
          "\"&#...;\" below 32 puts a control character in it; write the character itself or "
          "remove the reference",
          "{F}:11:17: error: video not found: \"{BIN}/tab\\x09.avi\"",
          "{F}:12:17: warning: \"FileName\" = \"lf&#10;cr&#x0D;.avi\" is read as "
          "\"lf\\x0Acr\\x0D.avi\": a \"&#...;\" below 32 puts a control character in it; write "
          "the character itself or remove the reference",
          "{F}:12:17: error: video not found: \"{BIN}/lf\\x0Acr\\x0D.avi\"",
          "{F}:13:17: error: video not found: \"{BIN}/plain.avi\""},
         2},
        {"CharacterReferencesInAUtf8Script",
         {},
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\&#8364;.avi\"/>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:4:17: error: video not found: \"{BIN}/demo/media/\u20AC.avi\""},
         2},
        {"CharacterReferencesInAUtf8ScriptDeclaredAfterAComment",
         {},
         // The first declaration names the encoding wherever it stands
         // before the root element.
         "<!-- made by hand -->\n"
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\&#8364;.avi\"/>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:5:17: error: video not found: \"{BIN}/demo/media/\u20AC.avi\""},
         2},
        {"CharacterReferencesInAScriptDeclaredInCapitals",
         {},
         // The parser takes "<?XML" for the declaration too, which names no
         // encoding: the script is read as UTF-8, its columns in characters.
         "<?XML version=\"1.0\"?>\n"
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\&#8364;.avi\"/><Vid\u00E9o/><Vidoe/>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:4:17: error: video not found: \"{BIN}/demo/media/\u20AC.avi\"",
          "{F}:4:52: warning: \"Vid\u00E9o\" is not an element of the script: it is ignored",
          "{F}:4:60: warning: \"Vidoe\" is not an element of the script: it is ignored"},
         2},
        {"DuplicateAttribute",
         {},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" "
         "FileName=\"demo\\media\\city.avi\"/>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:49: error: the script is not well-formed XML: Error parsing Element. "
          "\"VideoScene\" gives its attribute \"FileName\" twice."},
         2},
        {"UnclosedElement",
         {},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <PhotoScene>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:5: error: \"PhotoScene\" is not closed: line 4 has \"</MainTrack>\" where its end "
          "tag should be",
          "{F}:4:3: error: the script is not well-formed XML: Error reading end tag. An element "
          "is not closed, or its end tag does not match its name."},
         2},
        {"UnclosedAtTheEnd",
         {},
         "<Slideshow>\n  <MainTrack>\n",
         {"{F}:2:3: error: \"MainTrack\" is not closed: the script ends before its end tag",
          "{F}:3:1: error: the script is not well-formed XML: Error reading end tag. An element "
          "is not closed, or its end tag does not match its name."},
         2},
        {"Times",
         {},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"3\" "
         "EndTimeInFile=\"1\"/>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"-2\" "
         "EndTimeInFile=\"00:00:02\"/>\n"
         "    <VideoScene FileName=\"demo\\media\\intro.avi\" StartTimeInFile=\"-1\" "
         "EndTimeInFile=\"1:30.5\"/>\n"
         "  </MainTrack>\n"
         "  <MusicTrack><Clip FileName=\"demo\\media\\theme.wav\" "
         "StartTimeInTrack=\"-1.5\"/></MusicTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:69: warning: \"EndTimeInFile\" = \"1\" is before \"StartTimeInFile\" = \"3\": the "
          "stretch of the file ends before it starts",
          "{F}:4:49: warning: \"StartTimeInFile\" = \"-2\" is negative: the project gets it as it "
          "stands; only -1 says that the time is not given",
          "{F}:4:70: warning: \"EndTimeInFile\" = \"00:00:02\" is read as 0: timecodes are not "
          "read; write the time in seconds, \"2\"",
          "{F}:5:70: warning: \"EndTimeInFile\" = \"1:30.5\" is read as 1: timecodes are not "
          "read; write the time in seconds, \"90.5\"",
          "{F}:7:53: warning: \"StartTimeInTrack\" = \"-1.5\" is negative: the project gets it as "
          "it stands"},
         1},
        {"SettingsFaults",
         {{"bom.swf", "swf"},
          {"bom.ini", "\xEF\xBB\xBF[SWFINOF]\nnNumImages=1\n"},
          {"blank.swf", "swf"},
          {"blank.ini", "[SWFINOF] \nnNumImages=1\n"},
          {"lower.swf", "swf"},
          {"lower.ini", "[swfinof]\r\nnNumImages=1\r\n"},
          {"end.swf", "swf"},
          {"end.ini", "[SWFINOF]\r\nnNumImages=1"},
          {"other.swf", "swf"},
          {"other.ini", "[SWFINOF]\nImages=1\n"}},
         "<Slideshow>\n"
         "  <MainTrack>\n"
         "    <PhotoScene><SwfAction FileName=\"{T}bom.swf\"/></PhotoScene>\n"
         "    <PhotoScene><SwfAction FileName=\"{T}blank.swf\"/></PhotoScene>\n"
         "    <PhotoScene><SwfAction FileName=\"{T}lower.swf\"/></PhotoScene>\n"
         "    <PhotoScene><SwfAction FileName=\"{T}end.swf\"/></PhotoScene>\n"
         "    <PhotoScene><SwfAction FileName=\"{T}other.swf\"/></PhotoScene>\n"
         "  </MainTrack>\n"
         "</Slideshow>\n",
         {"{F}:3:28: warning: the settings file \"{TN}bom.ini\" begins with a UTF-8 byte order "
          "mark (as Notepad writes it), so its first line is not read as [SWFINOF]: the template "
          "counts as showing no images (capacity 0); save it as UTF-8 without a byte order mark",
          "{F}:4:28: warning: the settings file \"{TN}blank.ini\" has a blank beside [SWFINOF] at "
          "line 1, so that line does not start the section: the template counts as showing no "
          "images (capacity 0); remove the blank",
          "{F}:5:28: warning: the settings file \"{TN}lower.ini\" writes the section as "
          "\"[swfinof]\" at line 1, and only [SWFINOF] in capitals is read: the template counts "
          "as showing no images (capacity 0); write it as [SWFINOF]",
          "{F}:6:28: warning: the settings file \"{TN}end.ini\" ends without a line feed after "
          "\"nNumImages=1\", and a last line without one is not read: the template counts as "
          "showing no images (capacity 0); end the file with a line feed",
          "{F}:7:28: warning: the settings file \"{TN}other.ini\" gives no \"nNumImages\" in "
          "section [SWFINOF]: the template counts as showing no images (capacity 0)"},
         1},
        {"ScriptThatIsNotThere",
         {},
         std::nullopt,
         {"{F}:1:1: error: the script cannot be read: No such file or directory"},
         2},
    };
}

// GoogleTest finds this overload through the argument's type and uses it to show a parameter in
// its output, so it has to stay in the namespace of CheckCase. Printing the name alone keeps
// scripts of many lines, and of a thousand nested elements, out of the test listing, where the
// default would be a dump of the object's bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// Puts one case on disk and returns the path to run the command on. places must come from
// PlacesFor with this same scratch directory, or the script would point to files that were written
// somewhere else. The path is returned even when no script is written, so the caller need not
// treat that case differently.
std::string WriteCase(const CheckCase& c, const ScratchDirectory& scratch, const Places& places) {
    // Side files are written as they stand: their content does not go through Expanded, so a token
    // in a settings file would stay in it literally. The names in the table end in .swf, .ini,
    // .png or .avi, so none of them can collide with the script's .xml.
    for (const FileText& file : c.files) scratch.Write(file.name, file.content);
    // The path is needed before the script is written, because the script's own text may hold {F}.
    // The file takes its name from the case, so a case name has to be usable as a file name, and
    // two cases of the same name would overwrite each other in a shared scratch directory.
    const std::string script = scratch / (std::string(c.name) + ".xml");
    // Without a script nothing is written, and the returned path leads to no file, which is what
    // "ScriptThatIsNotThere" tests. That holds only if the scratch directory has no file of that
    // name from an earlier step. An empty script does count as a script: the optional holds a
    // value, so a file of length 0 is created for "EmptyFile". The name is put together here in
    // the same way as for the returned path, and the two must stay alike.
    if (c.script) scratch.Write(std::string(c.name) + ".xml", Expanded(*c.script, places, script));
    return script;
}
