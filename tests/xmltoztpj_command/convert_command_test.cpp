// The xmltoztpj command given a project path that names the script itself,
// however it is spelt: it refuses with a message, and the script is never
// overwritten. What it says when a conversion fails. Destinations it
// refuses before converting, and the project written to standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Runs the built command on scripts and destinations that are awkward in some way and compares
// exit status, messages and files afterwards. Each test gets a fresh scratch directory from the
// fixture, prepares files, links or FIFOs in it, then loops over a table of cases. Refusals are
// checked from both sides: the exact message, and the directory's entries or contents recorded
// before the runs. Some tests wrap the command in another program, to limit its time or to give it
// a small disk.
class ConvertCommandTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
};

// Also the status when --strict meets files that do not exist, although the project is written
// then.
constexpr int kConversionFailed = 1;
constexpr int kUsageError = 64;
// Used for a script that --check cannot read: the same failure gives 1 when converting.
constexpr int kCheckErrors = 2;

constexpr char kUsage[] =
    "Usage: xmltoztpj [--trace] [--force] SCRIPT PROJECT\n"
    "  or:  xmltoztpj -o DIRECTORY [-j N] [-q] [--strict] [--progress FILE] [--force] SCRIPT...\n"
    "  or:  xmltoztpj --check SCRIPT...\n";

// Runs a command and kills it if it has not ended in the seconds given.
constexpr char kTimeout[] = "/usr/bin/timeout";

TEST_F(ConvertCommandTest, ProjectPathNamingTheScriptIsRefused) {
    const std::string content = "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>\n";
    const std::string script = scratch.Write("script.xml", content);
    std::filesystem::create_directory(scratch / "sub");
    // A hard link has no path in common with the script that could be resolved, so comparing
    // normalized paths would not find it; the two names share just the file itself. The symbolic
    // links cover the other kind, once for the file and once for a directory on the way.
    std::filesystem::create_hard_link(script, scratch / "hard.xml");
    std::filesystem::create_symlink(script, scratch / "soft.xml");
    std::filesystem::create_symlink(scratch.path(), scratch / "sub/up");
    // Taken after the links are made, so that they count as expected entries.
    const std::vector<std::string> entries = EntryNames(scratch.path());
    const std::string spellings[] = {
        script,
        scratch / "./script.xml",
        scratch / "sub/../script.xml",
        scratch / "sub/up/script.xml",
        scratch / "hard.xml",
        scratch / "soft.xml",
    };
    for (const std::string& project : spellings) {
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, project});
        EXPECT_EQ(result.status, kUsageError) << project;
        // The message repeats the project path as it was typed, not the resolved one.
        EXPECT_EQ(result.err, "xmltoztpj: the project " + project +
                                  " would overwrite the script; choose another project path\n");
        EXPECT_EQ(ReadBytes(script), content) << project;
        // Unchanged names show that the refusal leaves no temporary file behind.
        EXPECT_EQ(EntryNames(scratch.path()), entries) << project;
    }
}

// A script that does not load is told as the check tells it,
// SCRIPT:LINE:COLUMN: error: MESSAGE; one that cannot be read at all as
// SCRIPT: error: MESSAGE.
TEST_F(ConvertCommandTest, FailedConversionSaysWhy) {
    const std::string good = scratch.Write("good.xml", "<Slideshow/>");
    const struct {
        std::string script;
        std::string project;
        std::string message;
    } cases[] = {
        {scratch.Write("bad.xml", "<a><b></a>"), scratch / "p.ztpj",
         ":1:4: error: \"b\" is not closed: line 1 has \"</a>\" where its end tag should be\n" +
             scratch / "bad.xml" +
             ":1:7: error: the script is not well-formed XML: Error reading end tag. An "
             "element is not closed, or its end tag does not match its name.\n"
             "xmltoztpj: nothing is converted: mend the XML where the errors above say, and try "
             "again"},
        {scratch.Write("empty.xml", ""), scratch / "p.ztpj",
         ":1:1: error: the script is empty: nothing is converted"},
        {scratch.path(), scratch / "p.ztpj", ": error: not a regular file"},
        {scratch / "missing.xml", scratch / "p.ztpj", ": error: No such file or directory"},
        {good, scratch / "no/such/dir/p.ztpj", ""},
    };
    for (const auto& c : cases) {
        const CommandResult result =
            RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", c.script, c.project});
        EXPECT_EQ(result.status, kConversionFailed) << c.script;
        const std::string expected =
            c.message.empty()
                ? "xmltoztpj: cannot save \"" + c.project + "\": cannot create a file in \"" +
                      scratch / "no/such/dir/" + "\": No such file or directory\n"
                : c.script + c.message + "\n";
        EXPECT_EQ(result.err, expected) << c.script;
    }
}

// A conversion that fails for want of what the system gives (descriptors,
// permissions) names the cause and what to do, whether the command found it
// before converting or the conversion found it while it ran. Permissions
// do not stop root, so those cases run only for other users.
TEST_F(ConvertCommandTest, FailureForWantOfResourcesNamesItsCause) {
    const std::string script = scratch.Write("s.xml", "<Slideshow/>");
    const std::string unreadable = scratch.Write("unreadable.xml", "<Slideshow/>");
    fs::permissions(unreadable, fs::perms::none);
    fs::create_directory(scratch / "locked");
    fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string locked = scratch / "locked/p.ztpj";
    const struct {
        const char* limit;
        std::string script;
        std::string project;
        bool permissions;
        std::string err;
    } cases[] = {
        // The command's own descriptors (standard output held aside) leave
        // none for the conversion's open of the script.
        {"ulimit -n 5", script, scratch / "p.ztpj", false,
         script +
             ": error: the script could not be opened: Too many open files; close some of this "
             "program's files or raise its open-file limit (ulimit -n), and try again\n"},
        {"true", unreadable, scratch / "p.ztpj", true,
         unreadable + ": error: cannot be opened for reading, or is no longer a regular file\n"},
        {"true", script, locked, true,
         "xmltoztpj: cannot save \"" + locked + "\": cannot create a file in \"" +
             scratch / "locked/" +
             "\": Permission denied; choose another place, or change the directory's "
             "permissions\n"},
    };
    for (const auto& c : cases) {
        if (c.permissions && geteuid() == 0) continue;
#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
        // The sanitizers' runtime reads memory through a pipe of its own: at
        // a limit of five descriptors it has none and reports false errors.
        if (std::string(c.limit) != "true") continue;
#endif
        const CommandResult result =
            RunCommand("/bin/sh", {"-c", std::string(c.limit) + " && exec \"$0\" \"$@\"",
                                   XMLTOZTPJ_COMMAND, "-q", c.script, c.project});
        EXPECT_EQ(result.status, kConversionFailed) << c.limit << " " << c.script;
        EXPECT_EQ(result.err, c.err) << c.limit << " " << c.script;
        EXPECT_FALSE(fs::exists(c.project)) << c.project;
    }
    fs::permissions(scratch / "locked", fs::perms::owner_all);
}

// A project that names files that are not there is written, with a line
// that counts them and names the check to run; --strict makes it a failure,
// and -q keeps the line off.
TEST_F(ConvertCommandTest, MissingFilesAreCountedAndFailWithStrict) {
    // Three elements name files, but a.avi is named twice, so the expected count is 2.
    const std::string missing =
        scratch.Write("missing.xml",
                      "<Slideshow><BackImage FileName=\"Z:\\nonexistent\\sky.png\"/><MainTrack>"
                      "<VideoScene FileName=\"Z:\\nonexistent\\a.avi\"/>"
                      "<VideoScene FileName=\"Z:\\nonexistent\\a.avi\"/>"
                      "</MainTrack></Slideshow>");
    // A relative path with backslashes; it must not be counted among the missing files.
    const std::string complete = scratch.Write(
        "complete.xml",
        "<Slideshow><MainTrack><VideoScene FileName=\"demo\\media\\intro.avi\"/></MainTrack>"
        "</Slideshow>");
    const std::string project = scratch / "p.ztpj";
    const std::string hint =
        "xmltoztpj: 2 files the project names are missing; run xmltoztpj --check " + missing + "\n";
    // --strict changes the status from 0 to 1 but not the text. -q drops the hint and leaves the
    // status at 0, so a quiet run does not report missing files at all.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string lastLine;  // of standard error
    } cases[] = {
        {{missing, project}, 0, hint},
        {{"--strict", missing, project}, kConversionFailed, hint},
        {{"-q", missing, project}, 0, ""},
        {{"--strict", complete, project}, 0, ""},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << " " << c.arguments[1];
        EXPECT_TRUE(std::filesystem::exists(project));
        // Start of whatever follows the first line. The first line is the "wrote" summary,
        // expected with -q as well, so the remainder is either the hint or empty.
        const std::size_t summary = result.err.find('\n') + 1;
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // test for a prefix.
        EXPECT_EQ(result.err.rfind("xmltoztpj: wrote " + project + ": ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.substr(summary), c.lastLine)
            << c.arguments[0] << " " << c.arguments[1];
    }
}

// The summary counts what the project holds, and the missing files are each
// counted once however often the project names them, on one lookup thread
// or several; a directory named as a file is missing, as "ztpj check" finds
// it.
TEST_F(ConvertCommandTest, SummaryAndMissingFilesCountWhatTheProjectNames) {
    // An empty file is enough: being there is what counts, not the content.
    scratch.Write("here.png", "");
    std::filesystem::create_directory(scratch / "folder.avi");
    // Scripts name files by drive letter, so the absolute scratch path is put after "Z:".
    const auto named = [&](const std::string& name) { return "Z:" + scratch / name; };
    const std::string present = "<c FileName=\"" + named("here.png") + "\"/>";
    const std::string absent = "<c FileName=\"" + named("gone.avi") + "\"/>";
    // Enough files to be looked up on several threads: each named twice, one
    // in three of them there.
    constexpr std::size_t kManyFiles = 10000;
    std::string many = "<EffectTrack>";
    std::size_t manyMissing = 0;
    // The first 10000 uses create every third file and count the others; the second 10000 name the
    // same files again. Numbers 0, 3, ... 9999 make 3334 files that exist, which leaves 6666
    // missing out of 20000 clips.
    for (std::size_t use = 0; use < 2 * kManyFiles; ++use) {
        const std::size_t file = use % kManyFiles;
        const std::string name = "many/" + std::to_string(file);
        // The limit to the first pass keeps a file from being written twice and, in the next line,
        // from being counted twice.
        if (use < kManyFiles && file % 3 == 0) scratch.Write(name, "");
        if (use < kManyFiles && file % 3 != 0) ++manyMissing;
        many += "<c FileName=\"" + named(name) + "\"/>";
    }
    many += "</EffectTrack>";
    // In the first case gone.avi is named by two elements and folder.avi is a directory, which
    // makes 2 missing. The empty PhotoScene still counts as a scene. The MusicTrack case names one
    // absent file twice: 2 clips but 1 missing, which also brings out the singular wording.
    const struct {
        std::string body;
        std::string summary;
        std::size_t missing;
    } cases[] = {
        {"<BackImage FileName=\"" + named("gone.avi") + "\"/><MainTrack><VideoScene FileName=\"" +
             named("folder.avi") + "\"/><PhotoScene/><PhotoScene><image name=\"" +
             named("here.png") + "\"/></PhotoScene></MainTrack><EffectTrack>" + absent + present +
             "</EffectTrack><TextTrack/>",
         "3 scenes (1 video, 2 photo), 1 template clip, 1 image, 2 track clips", 2},
        {"<EffectTrack>" + present + present + "</EffectTrack>",
         "0 scenes (0 video, 0 photo), 0 template clips, 0 images, 2 track clips", 0},
        {"<MusicTrack>" + absent + absent + "</MusicTrack>",
         "0 scenes (0 video, 0 photo), 0 template clips, 0 images, 2 track clips", 1},
        {many, "0 scenes (0 video, 0 photo), 0 template clips, 0 images, 20000 track clips",
         manyMissing},
    };
    const std::string project = scratch / "p.ztpj";
    for (const auto& c : cases) {
        const std::string script = scratch.Write("s.xml", "<Slideshow>" + c.body + "</Slideshow>");
        std::string expected = "xmltoztpj: wrote " + project + ": " + c.summary + "\n";
        // With nothing missing there is no second line at all, rather than one that says 0.
        if (c.missing > 0)
            expected += "xmltoztpj: " + std::to_string(c.missing) + " file" +
                        (c.missing == 1 ? " the project names is" : "s the project names are") +
                        " missing; run xmltoztpj --check " + script + "\n";
        // The thread count may affect neither the numbers nor the text, so one expected string
        // serves the three runs.
        for (const char* threads : {"0", "1", "3"}) {
            const CommandResult result =
                RunCommand(XMLTOZTPJ_COMMAND, {"--parse-threads", threads, script, project});
            EXPECT_EQ(0, result.status) << threads << " threads: " << c.summary;
            EXPECT_EQ(expected, result.err) << threads << " threads: " << c.summary;
        }
    }
}

// A script path that names a FIFO, a link to /dev/zero or a directory: the
// conversion and the check say so at once, where reading would wait for a
// writer or never end. The command is given far more time than it needs.
TEST_F(ConvertCommandTest, ScriptThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = scratch / "fifo.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch / "zero.xml");
    std::filesystem::create_directory(scratch / "folder.xml");
    for (const std::string& script : {fifo, scratch / "zero.xml", scratch / "folder.xml"}) {
        const CommandResult converted =
            RunCommand(kTimeout, {"10", XMLTOZTPJ_COMMAND, "--quiet", script, scratch / "p.ztpj"});
        EXPECT_EQ(converted.status, kConversionFailed) << script;
        EXPECT_EQ(converted.err, script + ": error: not a regular file\n");
        const CommandResult checked =
            RunCommand(kTimeout, {"10", XMLTOZTPJ_COMMAND, "--check", script});
        EXPECT_EQ(checked.status, kCheckErrors) << script;
        EXPECT_EQ(checked.out,
                  script + ":1:1: error: the script cannot be read: not a regular file\n");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "p.ztpj"));
}

// The opening bytes of a project file, used below both to make a file that passes for a project
// and to recognize a written one.
constexpr char kProjectStart[] = "{\n  \"format\": \"ztpj\",";

// Destinations the command refuses before it converts: the trace never
// starts, the thing there stays as it was, and the message gives the cause.
TEST_F(ConvertCommandTest, DestinationsRefusedBeforeConverting) {
    const std::string script =
        scratch.Write("script.xml", "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>");
    // Has content that does not begin like a project, so replacing it would take --force.
    const std::string photo = scratch.Write("photo.png", "\x89PNG\r\n\x1a\n not a project");
    const std::string fifo = scratch / "fifo.ztpj";
    // Opening it could wait for the other end, so the command has to look at the kind of file
    // first.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    std::filesystem::create_directory(scratch / "folder.ztpj");
    const std::vector<std::string> entries = EntryNames(scratch.path());
    // Three reasons to refuse: a regular file with foreign content, which --force would override;
    // a FIFO, device or directory, which a save does not replace; and a parent directory that does
    // not exist.
    const struct {
        std::string project;
        std::string message;
    } cases[] = {
        {photo, "\"" + photo +
                    "\" is not a project file: it is left as it is; give --force to replace it"},
        {fifo, "cannot save \"" + fifo + "\": \"" + fifo +
                   "\" is a FIFO, not a regular file; a save replaces regular files only"},
        {"/dev/null",
         "cannot save \"/dev/null\": \"/dev/null\" is a character device, not a regular "
         "file; a save replaces regular files only"},
        {scratch / "folder.ztpj",
         "cannot save \"" + scratch / "folder.ztpj" + "\": \"" + scratch / "folder.ztpj" +
             "\" is a directory, not a regular file; a save replaces regular files only"},
        {scratch / "missing/p.ztpj", "cannot save \"" + scratch / "missing/p.ztpj" +
                                         "\": cannot create a file in \"" + scratch / "missing/" +
                                         "\": No such file or directory"},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {script, c.project});
        EXPECT_EQ(kConversionFailed, result.status) << c.project;
        EXPECT_EQ("xmltoztpj: " + c.message + "\n", result.err) << c.project;
        EXPECT_EQ("", result.out) << c.project << ": the conversion started";
    }
    // The sizes and names alone would not show a rewritten picture, so its bytes are compared.
    EXPECT_EQ("\x89PNG\r\n\x1a\n not a project", ReadBytes(photo));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "folder.ztpj"));
    // No temporary file may stay beside the refused destinations.
    EXPECT_EQ(entries, EntryNames(scratch.path()));
}

// What is replaced: a project, an empty file, and with --force any file.
TEST_F(ConvertCommandTest, ReplacesAProjectAnEmptyFileOrWithForceAnyFile) {
    const std::string script =
        scratch.Write("script.xml", "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>");
    // The first case holds little more than the opening of a project, and that is enough for it to
    // be replaced without --force. The picture begins differently and needs the option.
    const struct {
        const char* what;
        std::string before;
        bool force;
    } cases[] = {
        {"a project", std::string(kProjectStart) + " \"version\": 0 }\n", false},
        {"an empty file", "", false},
        {"a picture, with --force", "\x89PNG\r\n\x1a\n", true},
    };
    for (const auto& c : cases) {
        // Puts the old content in place anew, since the case before left a finished project at
        // this path.
        const std::string project = scratch.Write("p.ztpj", c.before);
        std::vector<std::string> arguments = {"--quiet", script, project};
        // Goes in front of the two paths, like the other options.
        if (c.force) arguments.insert(arguments.begin(), "--force");
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, arguments);
        EXPECT_EQ(0, result.status) << c.what << ": " << result.err;
        EXPECT_EQ(0u, ReadBytes(project).rfind(kProjectStart, 0)) << c.what;
    }
}

TEST_F(ConvertCommandTest, ProjectDashGoesToStandardOutput) {
    const std::string script =
        scratch.Write("script.xml", "<Slideshow><BackgroundColor R=\"1\"/></Slideshow>");
    // Writes the same script to a file first, as the reference for the bytes on standard output.
    // Without it the comparison below would mean nothing, so a failure ends the test here.
    ASSERT_EQ(0, RunCommand(XMLTOZTPJ_COMMAND, {"--quiet", script, scratch / "p.ztpj"}).status);
    // Its file of the command's own goes into a temporary directory of the test's.
    const std::string temporary = scratch / "tmp";
    std::filesystem::create_directory(temporary);
    const char* saved = std::getenv("TMPDIR");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    // The command inherits the environment, so this steers where it puts its temporary file.
    setenv("TMPDIR", temporary.c_str(), 1);
    const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, {script, "-"});
    // Restored before the results are looked at. A variable that was unset is removed again, as
    // setting it to an empty string would not be the same.
    if (saved)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(0, result.status) << result.err;
    // Equal bytes mean that no summary or trace is mixed into the project; the summary goes to
    // standard error instead.
    EXPECT_EQ(ReadBytes(scratch / "p.ztpj"), result.out) << "the trace stays off standard output";
    EXPECT_EQ(
        "xmltoztpj: wrote standard output: 0 scenes (0 video, 0 photo), 0 template clips, "
        "0 images, 0 track clips\n",
        result.err);
    // The temporary file has to be gone once the command ends.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// Bytes of a script's text and of paths that a terminal would act on (ESC,
// BEL, CR, LF) are shown as \xHH in the findings, the messages and the
// "wrote" line: each stays one line, and no file name forges a finding.
TEST_F(ConvertCommandTest, ControlCharactersAreShownEscaped) {
    const std::string directory = scratch / "a\a";
    const std::string shownDirectory = scratch / "a\\x07";
    const std::string script = scratch.Write(
        "a\a/s\n.xml",
        "<Slideshow><MainTrack><VideoScene FileName=\"Z:\\gone\\\x1b[31mred\r\nx.xml:1:1: error: "
        "forged\" StartTimeInFile=\"1\"/></MainTrack></Slideshow>");
    const std::string shownScript = shownDirectory + "/s\\x0A.xml";
    const std::string project = directory + "/p\x1b.ztpj";
    const std::string shownProject = shownDirectory + "/p\\x1B.ztpj";
    // as the check names it (TinyXML reads CR LF as LF)
    const std::string shownVideo = "\"/gone/\\x1B[31mred\\x0Ax.xml:1:1: error: forged\"";
    const struct {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--check", script},
         shownScript + ":1:35: error: video not found: " + shownVideo + "\n",
         "xmltoztpj: checked 1 script: 1 error, 0 warnings\n"},
        {{"--quiet", script, project},
         "",
         "xmltoztpj: wrote " + shownProject +
             ": 1 scene (1 video, 0 photo), 0 template clips, 0 images, 0 track clips\n"},
        {{"--quiet", script + "\x1b", project},
         "",
         shownScript + "\\x1B: error: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(XMLTOZTPJ_COMMAND, c.arguments);
        EXPECT_EQ(result.out, c.out) << c.arguments[1];
        EXPECT_EQ(result.err, c.err) << c.arguments[1];
    }
}

// SCRIPT - reads the script from standard input: the project is the one
// the same script as a file gives, the findings and messages name it
// <stdin>, a closed standard input is said, and - is one script.
TEST_F(ConvertCommandTest, ScriptDashIsReadFromStandardInput) {
    const std::string script = scratch.Write(
        "script.xml",
        "<Slideshow><MainTrack><VidoeScene/><VideoScene FileName=\"Z:\\gone.avi\"/></MainTrack>"
        "</Slideshow>");
    const std::string reference = scratch / "reference.ztpj";
    ASSERT_EQ(0, RunCommand(XMLTOZTPJ_COMMAND, {"-q", script, reference}).status);
    const std::string project = scratch / "p.ztpj";
    const std::string summary =
        ": 1 scene (1 video, 0 photo), 0 template clips, 0 images, 0 track clips\n";
    const std::string bad = scratch.Write("bad.xml", "<a><b></a>");
    // Each runs as sh -c 'exec xmltoztpj ARGUMENTS < INPUT', INPUT "-" for a closed one.
    const struct {
        std::string input;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {script, {"-q", "-", project}, 0, "", "xmltoztpj: wrote " + project + summary},
        {script,
         {"-q", "-", "-"},
         0,
         ReadBytes(reference),
         "xmltoztpj: wrote standard output" + summary},
        {script,
         {"--check", "-"},
         kCheckErrors,
         "<stdin>:1:23: warning: \"VidoeScene\" is not an element of the script: it is ignored "
         "(did you mean \"VideoScene\"?)\n<stdin>:1:48: error: video not found: \"/gone.avi\"\n",
         "xmltoztpj: checked 1 script: 1 error, 1 warning\n"},
        {bad,
         {"-q", "-", project},
         kConversionFailed,
         "",
         "<stdin>:1:4: error: \"b\" is not closed: line 1 has \"</a>\" where its end tag should "
         "be\n<stdin>:1:7: error: the script is not well-formed XML: Error reading end tag. An "
         "element is not closed, or its end tag does not match its name.\nxmltoztpj: nothing "
         "is converted: mend the XML where the errors above say, and try again\n"},
        {"-",
         {"-q", "-", project},
         kConversionFailed,
         "",
         "xmltoztpj: cannot read the script from standard input: Bad file descriptor\n"},
        {"-",
         {"--check", "-"},
         kCheckErrors,
         "<stdin>:1:1: error: cannot read the script from standard input: Bad file descriptor\n",
         "xmltoztpj: checked 1 script: 1 error, 0 warnings\n"},
        {script,
         {"-o", scratch.path(), "-"},
         kUsageError,
         "",
         std::string(
             "xmltoztpj: - (standard input) is one script: give - PROJECT, or --check -\n") +
             kUsage + "Try 'xmltoztpj --help' for more information.\n"},
        {script,
         {"--check", "-", "-"},
         kUsageError,
         "",
         std::string("xmltoztpj: standard input (-) can be read once: give - once\n") + kUsage +
             "Try 'xmltoztpj --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(project);
        std::vector<std::string> words = {
            "-c",
            c.input == "-" ? "exec \"$0\" \"$@\" <&-" : "exec \"$0\" \"$@\" < \"" + c.input + "\"",
            XMLTOZTPJ_COMMAND};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = RunCommand("/bin/sh", words);
        const std::string what = c.input + " into " + c.arguments.back();
        EXPECT_EQ(c.status, result.status) << what;
        EXPECT_TRUE(c.out == result.out) << what << ": " << result.out;
        EXPECT_EQ(c.err, result.err) << what;
        if (c.arguments.back() == project && c.status == 0) {
            EXPECT_TRUE(ReadBytes(project) == ReadBytes(reference)) << what;
        }
    }
}

// Runs the command with a small file system mounted at directory, in a
// mount namespace of its own; status 99 when that cannot be arranged.
CommandResult RunWithMount(const std::string& directory, const std::string& options,
                           const std::vector<std::string>& arguments) {
    // The words after the shell script become its parameters: the options are $0, the directory
    // $1. shift drops the directory and leaves $0 alone, so "$@" is then the command with its
    // arguments. exec replaces the shell, so the command's own status comes back. Passing the
    // paths as parameters spares them any quoting inside the script.
    std::vector<std::string> words = {
        "-m",
        "sh",
        "-c",
        "mount -t tmpfs -o \"$0\" tmpfs \"$1\" || exit 99; shift; exec \"$@\"",
        options,
        directory,
        XMLTOZTPJ_COMMAND};
    words.insert(words.end(), arguments.begin(), arguments.end());
    CommandResult result = RunCommand("/usr/bin/unshare", words);
    // If unshare itself is refused, the shell does not start and cannot exit with 99, so its
    // message is recognized and turned into the same status.
    if (result.err.rfind("unshare:", 0) == 0) result.status = 99;
    return result;
}

TEST_F(ConvertCommandTest, FullAndReadOnlyDisksAreNamedAsSuch) {
    // The 200 scenes are there to make the project larger than the 16k disk; with a short script
    // it would fit and the first case would not fail. The script itself lies outside that disk.
    std::string script = "<Slideshow><MainTrack>";
    for (int i = 0; i < 200; ++i)
        script += "<VideoScene FileName=\"v" + std::to_string(i) + ".avi\"/>";
    const std::string scriptPath = scratch.Write("script.xml", script + "</MainTrack></Slideshow>");
    const std::string directory = scratch / "disk";
    std::filesystem::create_directory(directory);
    const std::string project = directory + "/p.ztpj";
    // A full disk lets the new file be created and fails while it is written; a read-only one
    // fails already at creation. The messages have to tell the two apart.
    const struct {
        const char* options;
        std::string message;
    } cases[] = {
        {"size=16k",
         "cannot save \"" + project + "\": cannot write the new file: No space left on device"},
        {"ro,size=16k", "cannot save \"" + project + "\": cannot create a file in \"" + directory +
                            "/\": Read-only file system"},
    };
    for (const auto& c : cases) {
        const CommandResult result =
            RunWithMount(directory, c.options, {"--quiet", scriptPath, project});
        // Mounting needs rights that are not available everywhere. Such a case is reported and
        // passed over, and the loop goes on with the next.
        if (result.status == 99) {
            std::cout << "[  SKIPPED ] " << c.options << ": cannot mount a file system here\n";
            continue;
        }
        EXPECT_EQ(kConversionFailed, result.status) << c.options;
        EXPECT_EQ("xmltoztpj: " + c.message + "\n", result.err) << c.options;
    }
    // The mounts exist in the namespaces of the finished runs, so this sees the plain directory
    // below them. A file here would mean that the command wrote past the mounted disk.
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

}  // namespace
