// The script check against the conversion: every script of the check's table
// is converted against the recording data manager, with the command's own
// directory as the host's, and what the check says the conversion skips or
// reads differently must be what the conversion's calls show. An element the
// check calls skipped converts to the same calls as the same element without
// attributes, and an element it does not call skipped to other calls; a
// value it says is read as a number converts as that number written out; a
// number it has nothing to say about is read, so a change of one of its
// digits shows in the calls.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <vector>

#include "check_cases.h"
#include "converter_fixture.h"
#include "fake_host_path.h"
#include "recording_datamanager.h"
#include "run_command.h"

namespace {

struct Finding {
    int line = 0;
    int column = 0;
    std::string severity;
    std::string message;
};

// "SCRIPT:LINE:COLUMN: severity: message" lines.
std::vector<Finding> Findings(const std::string& out, const std::string& script) {
    std::vector<Finding> findings;
    for (const std::string& line : Lines(out)) {
        Finding finding;
        char severity[16] = {};
        int consumed = 0;
        const std::string rest = line.substr(script.size() + 1);
        if (std::sscanf(rest.c_str(), "%d:%d: %15[a-z]: %n", &finding.line, &finding.column,
                        severity, &consumed) != 3) {
            ADD_FAILURE() << "not a finding: " << line;
            continue;
        }
        finding.severity = severity;
        finding.message = rest.substr(static_cast<std::size_t>(consumed));
        findings.push_back(finding);
    }
    return findings;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The text after marker up to the first of ends (or the end).
std::optional<std::string> After(const std::string& text, const std::string& marker,
                                 const char* ends) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + marker.size();
    return text.substr(from, text.find_first_of(ends, from) - from);
}

// text with each control character that findings show as \xHH (below
// 0x20) put back.
std::string ControlsUnescaped(const std::string& text) {
    const auto hex = [&text](std::size_t at) {
        return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]));
    };
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool escape = text.compare(at, 2, "\\x") == 0 && hex(at + 2) && hex(at + 3);
        const unsigned long code = escape ? std::stoul(text.substr(at + 2, 2), nullptr, 16) : 0x20;
        if (code < 0x20) {
            bytes += static_cast<char>(code);
            at += 3;
        } else {
            bytes += text[at];
        }
    }
    return bytes;
}

// The number a finding says a value is read as, written out.
std::optional<std::string> ValueRead(const Finding& finding) {
    if (finding.message.find("settings file") != std::string::npos) return std::nullopt;
    if (auto kept = After(finding.message, "its low 8 bits are kept, ", "")) return kept;
    if (auto fallback = After(finding.message, "the default ", " ")) {
        if (finding.message.find(" applies") != std::string::npos ||
            finding.message.find(", not as the default ") == std::string::npos)
            return fallback;
    }
    // A text the value is read as stands in quotes, which may hold ':' and ','.
    if (auto text = After(finding.message, " is read as \"", "\"")) return ControlsUnescaped(*text);
    return After(finding.message, " is read as ", ":,");
}

bool SaysSkipped(const Finding& finding) {
    return finding.severity == "error" &&
           (EndsWith(finding.message, " is skipped") || EndsWith(finding.message, " is not set"));
}

bool At(const Finding& finding, const TiXmlBase& node) {
    return finding.line == node.Row() && finding.column == node.Column();
}

// The elements whose attributes the conversion reads: the background's, the
// scenes of a "MainTrack", the templates and images of a "PhotoScene", and
// the clips of the clip tracks, each where the converter looks for it.
std::vector<TiXmlElement*> ReadElements(TiXmlElement& root) {
    const auto named = [](const TiXmlNode* node, std::initializer_list<std::string_view> names) {
        for (std::string_view name : names)
            if (node->ValueStr() == name) return true;
        return false;
    };
    std::vector<TiXmlElement*> elements;
    for (TiXmlElement* top = root.FirstChildElement(); top; top = top->NextSiblingElement()) {
        if (named(top, {"BackgroundColor", "BackImage"})) elements.push_back(top);
        for (TiXmlElement* child = top->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (named(top, {"EffectTrack", "IllustrateTrack", "MusicTrack", "TextTrack"}) ||
                (named(top, {"MainTrack"}) && named(child, {"VideoScene"})))
                elements.push_back(child);
            if (!named(top, {"MainTrack"}) || !named(child, {"PhotoScene"})) continue;
            for (TiXmlElement* item = child->FirstChildElement(); item;
                 item = item->NextSiblingElement())
                if (named(item, {"SwfAction", "image"})) elements.push_back(item);
        }
    }
    return elements;
}

// The first digit of text changed, or nothing when it has none.
std::optional<std::string> DigitChanged(std::string text) {
    const std::size_t at = text.find_first_of("0123456789");
    if (at == std::string::npos) return std::nullopt;
    text[at] = text[at] == '9' ? '8' : static_cast<char>(text[at] + 1);
    return text;
}

class CheckConversionTest : public ConverterTest, public testing::WithParamInterface<CheckCase> {
protected:
    // Converts document as printed; the recorded calls, or none when the run fails.
    std::optional<std::vector<std::string>> Converted(const TiXmlDocument& document) {
        TiXmlPrinter printer;
        document.Accept(&printer);
        const std::string path = WriteFile("converted.xml", printer.CStr());
        recording::Reset();
        if (ConvertFile(path, scratch + "converted.ztpj") != 0) return std::nullopt;
        return Calls();
    }

    // The calls of document after change has been made to a copy of it,
    // found there by its place among the read elements.
    std::vector<std::string> ConvertedWith(const TiXmlDocument& document, std::size_t element,
                                           const std::function<void(TiXmlElement&)>& change) {
        TiXmlDocument copy(document);
        change(*ReadElements(*copy.RootElement())[element]);
        return Converted(copy).value_or(std::vector<std::string>{"(the run failed)"});
    }
};

TEST_P(CheckConversionTest, FindingsAreWhatTheConversionDoes) {
    const CheckCase& c = GetParam();
    const ScratchDirectory checkScratch;
    const Places places = PlacesFor(checkScratch);
    const std::string script = WriteCase(c, checkScratch, places);
    const std::vector<Finding> findings =
        Findings(RunCommand(XMLTOZTPJ_COMMAND, {"--check", script}).out, script);
    const std::string host = places.moduleDirectory + "xmltoztpj";
    fake_host::SetExecutablePath(host.c_str());

    bool notConverted = false;
    for (const Finding& finding : findings)
        notConverted = notConverted ||
                       EndsWith(finding.message, ": a conversion would refuse it") ||
                       EndsWith(finding.message, ": a conversion would not load it") ||
                       finding.message.rfind("the script is not well-formed XML: ", 0) == 0 ||
                       finding.message.rfind("the script cannot be read: ", 0) == 0;
    TiXmlDocument document;
    document.SetTabSize(1);
    const bool parsed = c.script && document.LoadFile(script.c_str()) && document.RootElement();
    recording::Reset();
    const int result = ConvertFile(script, scratch + "project.ztpj");
    if (notConverted || !parsed) {
        EXPECT_TRUE(notConverted);
        EXPECT_NE(result, 0);
        return;
    }
    ASSERT_EQ(result, 0);
    const std::optional<std::vector<std::string>> calls = Converted(document);
    ASSERT_TRUE(calls);

    const std::vector<TiXmlElement*> elements = ReadElements(*document.RootElement());
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const TiXmlElement& element = *elements[e];
        bool skipped = false;
        bool unplaced = false;
        for (const Finding& finding : findings) {
            bool here = At(finding, element);
            for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
                here = here || At(finding, *a);
            skipped = skipped || (here && SaysSkipped(finding));
            unplaced = unplaced || (At(finding, element) &&
                                    finding.message.find("placement") != std::string::npos);
        }
        const auto withoutAttributes = [](TiXmlElement& changed) {
            while (const TiXmlAttribute* a = changed.FirstAttribute())
                changed.RemoveAttribute(a->Name());
        };
        const bool unchanged = ConvertedWith(document, e, withoutAttributes) == *calls;
        if (element.ValueStr() != "BackgroundColor") {
            EXPECT_EQ(unchanged, skipped)
                << "line " << element.Row() << ": \"" << element.Value() << "\" is "
                << (skipped ? "" : "not ") << "called skipped";
        }
        if (skipped) continue;

        for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            std::optional<std::string> read;
            bool named = false;
            for (const Finding& finding : findings) {
                if (!At(finding, *a)) continue;
                named = true;
                if (!read) read = ValueRead(finding);
            }
            const auto setTo = [&](const std::string& value) {
                return [&name, value](TiXmlElement& changed) { changed.SetAttribute(name, value); };
            };
            if (read) {
                EXPECT_EQ(ConvertedWith(document, e, setTo(*read)), *calls)
                    << "line " << a->Row() << ": \"" << name << "\" is said to be read as "
                    << *read;
            } else if (const std::optional<std::string> other = DigitChanged(a->ValueStr());
                       other && !named && !unplaced) {
                EXPECT_NE(ConvertedWith(document, e, setTo(*other)), *calls)
                    << "line " << a->Row() << ": \"" << name << "\" = \"" << a->Value()
                    << "\" is read by the check but not by the conversion";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, CheckConversionTest, testing::ValuesIn(CheckCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return info.param.name;
                         });

}  // namespace
