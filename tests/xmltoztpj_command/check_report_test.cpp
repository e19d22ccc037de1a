// How the script check writes its findings: lines capped per kind of
// finding with a count of the rest, all of them on request, JSON lines, or
// one JSON document of the findings of every script checked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_report.h"

namespace {

using script_check::Diagnostic;
using script_check::Form;
using script_check::Listing;
using script_check::Position;
using script_check::Severity;

// Feeds one fixed list of five findings through WriteDiagnostics under different listings and
// compares the written text exactly, or parses it back when JSON is asked for. Written supplies
// the list and the file name, so the text and JSON tests differ just in the listing. The expected
// counts and the position of the one error depend on this list: four findings share a code, and
// the second has a code of its own.
const std::vector<Diagnostic> kFindings = {
    {{1, 5}, Severity::kWarning, "unquoted-value", "one"},
    {{2, 1}, Severity::kError, "missing-file", "two"},
    {{3, 7}, Severity::kWarning, "unquoted-value", "three"},
    {{4, 2}, Severity::kWarning, "unquoted-value", "four"},
    {{5, 3}, Severity::kWarning, "unquoted-value", "five"},
};

std::string Written(const Listing& listing) {
    // The whole output is gathered in a string, so line order and the final newline are compared
    // too.
    std::ostringstream out;
    script_check::WriteDiagnostics("s.xml", kFindings, listing, out);
    return out.str();
}

TEST(CheckReportTest, FindingsOfAKindBeyondTheCapAreSummedUpWhereTheShownOnesEnd) {
    const struct {
        std::size_t perCode;
        std::string expected;
    } cases[] = {
        {2,
         "s.xml:1:5: warning: one\n"
         "s.xml:2:1: error: two\n"
         "s.xml:3:7: warning: three\n"
         "s.xml: warning: ... and 2 more like it [unquoted-value] (--all shows them all)\n"},
        {4,
         "s.xml:1:5: warning: one\ns.xml:2:1: error: two\ns.xml:3:7: warning: three\n"
         "s.xml:4:2: warning: four\ns.xml:5:3: warning: five\n"},
        {0,
         "s.xml:1:5: warning: one\ns.xml:2:1: error: two\ns.xml:3:7: warning: three\n"
         "s.xml:4:2: warning: four\ns.xml:5:3: warning: five\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written({c.perCode, Form::kText}), c.expected) << c.perCode;
}

nlohmann::json ExpectedFinding(const std::string& file, const Diagnostic& d) {
    return {
        {"file", file},          {"line", d.at.line},
        {"column", d.at.column}, {"severity", d.severity == Severity::kError ? "error" : "warning"},
        {"code", d.code},        {"message", d.message}};
}

TEST(CheckReportTest, JsonLinesHoldEveryFindingOneObjectALine) {
    std::istringstream lines(Written({1, Form::kJsonLines}));
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), kFindings.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i], ExpectedFinding("s.xml", kFindings[i]));
}

// The document holds the findings of every script written, uncapped, in
// order, and their counts; none at all is an empty list. Nothing of it is
// written before Finish.
TEST(CheckReportTest, JsonDocumentHoldsEveryScriptsFindingsAndTheirCounts) {
    const std::vector<Diagnostic> second = {{{9, 9}, Severity::kError, "timecode", "six"}};
    const struct {
        std::vector<std::pair<std::string, std::vector<Diagnostic>>> scripts;
        long errors, warnings;
    } cases[] = {
        {{{"s.xml", kFindings}, {"t.xml", {}}, {"u.xml", second}}, 2, 4},
        {{{"t.xml", {}}}, 0, 0},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        script_check::FindingsWriter writer({1, Form::kJson}, out);
        nlohmann::json expected = {{"findings", nlohmann::json::array()}};
        for (const auto& [file, findings] : c.scripts) {
            writer.Write(file, findings);
            for (const Diagnostic& d : findings)
                expected["findings"].push_back(ExpectedFinding(file, d));
        }
        EXPECT_EQ(out.str(), "");
        writer.Finish();
        expected["summary"] = {
            {"scripts", c.scripts.size()}, {"errors", c.errors}, {"warnings", c.warnings}};
        EXPECT_EQ(nlohmann::json::parse(out.str()), expected) << out.str();
        EXPECT_EQ(writer.Total().ExitCode(), c.errors > 0 ? 2 : 0);
    }
}

// A script's bytes reach the messages as they stand: those that are not
// UTF-8 do not stop the JSON.
TEST(CheckReportTest, JsonReplacesBytesThatAreNotUtf8) {
    std::ostringstream out;
    script_check::WriteDiagnostics("s\xE9.xml",
                                   {{{1, 1}, Severity::kError, "missing-file", "R\xE9.png"}},
                                   {20, Form::kJsonLines}, out);
    const nlohmann::json finding = nlohmann::json::parse(out.str());
    EXPECT_EQ(finding["file"], "s\xEF\xBF\xBD.xml");
    EXPECT_EQ(finding["message"], "R\xEF\xBF\xBD.png");
}

// A report that writes its findings as the check settles them writes what
// a report that keeps them gives in order: by position, those at one
// position in the order reported, the interleaved ones first; and nothing
// after the position last settled.
TEST(CheckReportTest, AReportThatWritesItsFindingsWritesThemInOrderAsTheyAreSettled) {
    struct Step {
        Position at;
        const char* message;         // a finding reported, or none for a settle
        const char* writtenSoFar{};  // after a settle: the messages written
    };
    const std::vector<Diagnostic> interleaved = {
        {{2, 1}, Severity::kWarning, "unquoted-value", "a"},
        {{5, 1}, Severity::kWarning, "unquoted-value", "b"},
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"out of order between settles",
         {{{1, 1}, "c"},
          {{3, 1}, nullptr, "c a "},
          {{4, 1}, "d"},
          {{3, 1}, "e"},
          {{3, 1}, "f"},
          {{5, 1}, nullptr, "c a e f d b "},
          {{5, 1}, "g"},
          {{7, 1}, "h"}}},
        {"nothing settled", {{{9, 9}, "c"}, {{1, 1}, "d"}, {{5, 1}, "e"}}},
        {"settled before all", {{{1, 1}, nullptr, ""}, {{2, 1}, "c"}, {{2, 1}, nullptr, "a c "}}},
    };
    const auto messages = [](const std::string& text) {
        std::istringstream lines(text);
        std::string all;
        for (std::string line; std::getline(lines, line);)
            all += line.substr(line.rfind(' ') + 1) + " ";
        return all;
    };
    for (const auto& c : cases) {
        script_check::Report kept;
        std::ostringstream out;
        script_check::FindingsWriter writer({0, Form::kText}, out);
        writer.Begin("s.xml");
        script_check::Report writing(writer);
        kept.Interleave(interleaved);
        writing.Interleave(interleaved);
        for (const Step& step : c.steps) {
            if (!step.message) {
                writing.Settle(step.at);
                EXPECT_EQ(messages(out.str()), step.writtenSoFar) << c.what;
                continue;
            }
            kept.Warn(step.at, "timecode", step.message);
            writing.Warn(step.at, "timecode", step.message);
        }
        writing.Close();
        writer.End();
        std::ostringstream expected;
        script_check::WriteDiagnostics("s.xml", kept.Diagnostics(), {0, Form::kText}, expected);
        EXPECT_EQ(out.str(), expected.str()) << c.what;
    }
}

// A listing that caps the findings of a code needs only the count of those
// beyond the cap; every other listing shows every finding whole.
TEST(CheckReportTest, FindingsBeyondACodesCapAreOnlyCounted) {
    const struct {
        Listing listing;
        bool beyondShown;  // whether the third "unquoted-value" is shown
    } cases[] = {{{2, Form::kText}, false},
                 {{0, Form::kText}, true},
                 {{2, Form::kJsonLines}, true},
                 {{2, Form::kJson}, true}};
    for (const auto& c : cases) {
        std::ostringstream out;
        script_check::FindingsWriter writer(c.listing, out);
        writer.Begin("s.xml");
        EXPECT_TRUE(writer.Shows("unquoted-value"));
        for (std::size_t i = 0; i < 3; ++i) writer.Add(kFindings[i]);  // two of them the code
        EXPECT_EQ(writer.Shows("unquoted-value"), c.beyondShown);
        EXPECT_TRUE(writer.Shows("missing-file"));
        writer.End();
        writer.Begin("t.xml");
        EXPECT_TRUE(writer.Shows("unquoted-value"));  // each script has its own counts
        writer.End();
    }
}

}  // namespace
