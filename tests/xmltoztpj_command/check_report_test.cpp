// How the script check writes its findings: lines capped per kind of
// finding with a count of the rest, all of them on request, or JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_report.h"

namespace {

using script_check::Diagnostic;
using script_check::Listing;
using script_check::Severity;

const std::vector<Diagnostic> kFindings = {
    {{1, 5}, Severity::kWarning, "unquoted-value", "one"},
    {{2, 1}, Severity::kError, "missing-file", "two"},
    {{3, 7}, Severity::kWarning, "unquoted-value", "three"},
    {{4, 2}, Severity::kWarning, "unquoted-value", "four"},
    {{5, 3}, Severity::kWarning, "unquoted-value", "five"},
};

std::string Written(const Listing& listing) {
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
    for (const auto& c : cases) EXPECT_EQ(Written({c.perCode, false}), c.expected) << c.perCode;
}

TEST(CheckReportTest, JsonHoldsEveryFindingOneObjectALine) {
    std::istringstream lines(Written({1, true}));
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), kFindings.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const nlohmann::json expected = {{"file", "s.xml"},
                                         {"line", kFindings[i].at.line},
                                         {"column", kFindings[i].at.column},
                                         {"severity", i == 1 ? "error" : "warning"},
                                         {"code", kFindings[i].code},
                                         {"message", kFindings[i].message}};
        EXPECT_EQ(objects[i], expected);
    }
}

// A script's bytes reach the messages as they stand: those that are not
// UTF-8 do not stop the JSON.
TEST(CheckReportTest, JsonReplacesBytesThatAreNotUtf8) {
    std::ostringstream out;
    script_check::WriteDiagnostics(
        "s\xE9.xml", {{{1, 1}, Severity::kError, "missing-file", "R\xE9.png"}}, {20, true}, out);
    const nlohmann::json finding = nlohmann::json::parse(out.str());
    EXPECT_EQ(finding["file"], "s\xEF\xBF\xBD.xml");
    EXPECT_EQ(finding["message"], "R\xEF\xBF\xBD.png");
}

}  // namespace
