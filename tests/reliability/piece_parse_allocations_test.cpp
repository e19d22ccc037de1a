// The parse in pieces with one allocation of the process failed, for every
// allocation it makes: the parse either ends in std::bad_alloc (which fails
// the conversion run) or gives exactly the tree of TinyXML's parse of the
// whole text; a piece that ran out of memory is never left out.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "failing_allocation.h"
#include "tinyxml_tree.h"

namespace {

using xmltoztpj::PieceParsing;

struct Outcome {
    bool threw = false;   // std::bad_alloc left the parse
    bool failed = false;  // the chosen allocation was reached
    std::size_t counted = 0;
};

Outcome ParseFailing(TiXmlDocument& document, const std::string& text,
                     const xmltoztpj::ScriptScan& scan, const PieceParsing& parsing,
                     std::size_t failAt) {
    Outcome outcome;
    const FailingAllocation allocation(failAt);
    try {
        xmltoztpj::ParseScript(document, text.c_str(), scan, parsing);
    } catch (const std::bad_alloc&) {
        outcome.threw = true;
    }
    outcome.failed = allocation.failed();
    outcome.counted = allocation.counted();
    return outcome;
}

TEST(PieceParseAllocationsTest, EveryFailedAllocationGivesTheWholeTreeOrBadAlloc) {
    std::ifstream file(XMLTOZTPJ_SOURCE_DIR "/examples/demo/demo.xml");
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    ASSERT_FALSE(text.empty());
    const xmltoztpj::ScriptScan scan = xmltoztpj::ScanScript(text.c_str());
    const std::string whole =
        tinyxml_tree::ParseBothWays(text.c_str(), PieceParsing{1, 1, 1}).whole;

    // Every node a piece; on the caller's thread alone, where the count of
    // allocations is the same at every run, and with two helper threads.
    const struct {
        const char* name;
        PieceParsing parsing;
        bool deterministic;
    } cases[] = {{"one thread", {1, 1, 1}, true}, {"three threads", {1, 1, 3}, false}};
    for (const auto& c : cases) {
        std::size_t allocations = 0;
        {
            TiXmlDocument document;
            document.SetTabSize(0);
            allocations = ParseFailing(document, text, scan, c.parsing, 0).counted;
            ASSERT_EQ(tinyxml_tree::Described(document), whole) << c.name;
        }
        std::size_t threw = 0;
        for (std::size_t n = 1; n <= allocations; ++n) {
            TiXmlDocument document;
            document.SetTabSize(0);
            const Outcome outcome = ParseFailing(document, text, scan, c.parsing, n);
            if (c.deterministic) {
                ASSERT_TRUE(outcome.failed) << c.name << ": allocation " << n;
            }
            if (outcome.threw) {
                ++threw;
                continue;
            }
            EXPECT_EQ(tinyxml_tree::Described(document), whole) << c.name << ": allocation " << n;
        }
        std::printf(
            "%s: %zu allocations; with each one failed, %zu parses threw and %zu gave the "
            "whole text's tree\n",
            c.name, allocations, threw, allocations - threw);
    }
}

}  // namespace
