// The README's samples of xmltoztpj --check: each "$ build/bin/xmltoztpj
// --check ..." line of a console block, run in the source directory, writes
// the lines below it, "/…/build/bin" standing for the command's directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch.h"

namespace {

// The trailing blank belongs to the prefix: CheckSamples cuts sizeof kPrompt - 1 characters, the
// array without its NUL, so what is left starts at the first argument after --check.
constexpr char kPrompt[] = "$ build/bin/xmltoztpj --check ";
constexpr char kProgramDirectory[] = "/…/build/bin";

struct Sample {
    std::vector<std::string> arguments;  // after the program
    std::string output;
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The samples whose command line holds no pipe or redirection.
std::vector<Sample> CheckSamples(const std::string& readme) {
    std::vector<Sample> samples;
    bool inSample = false;
    for (const std::string& line : Lines(readme)) {
        // A new prompt or a code fence closes the sample; until then each line, blank ones too, is
        // output.
        const bool ends = line.rfind("$ ", 0) == 0 || line.rfind("```", 0) == 0;
        if (inSample && !ends) {
            samples.back().output += line + "\n";
            continue;
        }
        // The line that closes one sample may be the prompt of the next, so it is tested here and
        // not skipped.
        inSample = line.rfind(kPrompt, 0) == 0 && line.find_first_of("|>") == std::string::npos;
        // kPrompt swallowed --check, so it is put back as the first word; arguments is therefore
        // not empty, which arguments.back() in the test needs.
        if (inSample) samples.push_back({Words("--check " + line.substr(sizeof kPrompt - 1)), ""});
    }
    return samples;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    // Moving past the inserted text keeps a "to" that holds "from" from being replaced again;
    // "from" must not be empty, or the search would match forever.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(ReadmeSamplesTest, CheckSamplesAreWhatTheCheckWrites) {
    const std::vector<Sample> samples = CheckSamples(ReadBytes(XMLTOZTPJ_SOURCE_DIR "/README.md"));
    ASSERT_FALSE(samples.empty()) << "the README shows no --check sample";
    const std::string programDirectory =
        std::filesystem::path(XMLTOZTPJ_COMMAND).parent_path().string();
    for (const Sample& sample : samples) {
        // env changes directory first, so relative paths in the samples resolve against the source
        // tree.
        std::vector<std::string> words = {"--chdir=" XMLTOZTPJ_SOURCE_DIR, XMLTOZTPJ_COMMAND};
        words.insert(words.end(), sample.arguments.begin(), sample.arguments.end());
        const CommandResult result = RunCommand("/usr/bin/env", words);
        EXPECT_EQ(ReplacedAll(sample.output, kProgramDirectory, programDirectory), result.out)
            << sample.arguments.back();
    }
}

}  // namespace
