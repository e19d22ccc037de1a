// lsp_bench [--repeats N]: the language server's latency, in process: from
// a changed text's message to its diagnostics (the work after the pause the
// server waits for), and per completion request, for the demo and a script
// of 10,000 scenes.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "lsp/language_server.h"
#include "script_generator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wraps whatever body writes in one JSON-RPC object. The object is still open when body runs, so
// body must write whole key and value pairs and close each object or array it starts. The result
// is the bare JSON, handed straight to LanguageServer::Handle with no header before it.
std::string Message(const std::function<void(rapidjson::Writer<rapidjson::StringBuffer>&)>& body) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("jsonrpc");
    out.String("2.0");
    body(out);
    out.EndObject();
    return buffer.GetString();
}

// Version 1 opens the document and later ones change it, so a caller counts up from 1 for each
// server.
std::string Change(const std::string& uri, long version, const std::string& text) {
    return Message([&](auto& out) {
        out.Key("method");
        out.String(version == 1 ? "textDocument/didOpen" : "textDocument/didChange");
        out.Key("params");
        out.StartObject();
        out.Key("textDocument");
        out.StartObject();
        out.Key("uri");
        out.String(uri.c_str());
        out.Key("version");
        out.Int64(version);
        if (version == 1) {
            out.Key("languageId");
            out.String("xml");
            out.Key("text");
            out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        }
        out.EndObject();
        // A change without a range replaces the whole document, so the full text is sent again for
        // each version.
        if (version > 1) {
            out.Key("contentChanges");
            out.StartArray();
            out.StartObject();
            out.Key("text");
            out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            out.EndObject();
            out.EndArray();
        }
        out.EndObject();
    });
}

// Line and character count from 0, as the protocol has it. The fixed id serves every request
// because Handle returns the reply before the next one is sent.
std::string Completion(const std::string& uri, int line, int character) {
    return Message([&](auto& out) {
        out.Key("id");
        out.Int(2);
        out.Key("method");
        out.String("textDocument/completion");
        out.Key("params");
        out.StartObject();
        out.Key("textDocument");
        out.StartObject();
        out.Key("uri");
        out.String(uri.c_str());
        out.EndObject();
        out.Key("position");
        out.StartObject();
        out.Key("line");
        out.Int(line);
        out.Key("character");
        out.Int(character);
        out.EndObject();
        out.EndObject();
    });
}

// Sorts its own copy and takes the upper middle for an even count: index 4 of 9 times, index 45 of
// 90. The times must not be empty.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times changes of text and completions at its last line's start.
void Measure(const char* name, const std::string& text, const std::string& directory, int repeats) {
    lsp::LanguageServer server(directory);
    server.Handle(Message([](auto& out) {
        out.Key("id");
        out.Int(1);
        out.Key("method");
        out.String("initialize");
        out.Key("params");
        out.StartObject();
        out.EndObject();
    }));
    const std::string uri = "file://" + (fs::path(directory) / "script.xml").string();
    std::vector<double> changes;
    std::size_t findings = 0;
    // The first round is timed as an opening and the others as changes to the same text.
    for (long version = 1; version <= repeats; ++version) {
        // Building the message falls inside the timed span, and so does Diagnose, called here
        // directly for each check that Handle hands back.
        const Clock::time_point start = Clock::now();
        const lsp::LanguageServer::Outcome outcome = server.Handle(Change(uri, version, text));
        for (const lsp::CheckJob& job : outcome.checks)
            findings = server.Diagnose(job).value_or("").size();
        changes.push_back(MillisecondsSince(start));
    }
    // An element begun before the root's end tag: the root's children are offered.
    std::string typing = text;
    // The last "</" is taken as the root's end tag. After the insertion rootEnd is the index of
    // the new "<".
    const std::size_t rootEnd = typing.rfind("</");
    typing.insert(rootEnd, "<\n");
    // Follows the versions 1 to repeats already sent; this change is not timed.
    server.Handle(Change(uri, repeats + 1, typing));
    // The newlines before the "<" give its line counted from 0: for "<a>\n</a>" that is 1.
    // Character 1 is then just behind the "<", provided the end tag began its line.
    const int line = static_cast<int>(std::count(typing.begin(), typing.begin() + rootEnd, '\n'));
    std::vector<double> completions;
    std::size_t offered = 0;
    for (int i = 0; i < repeats * 10; ++i) {
        const Clock::time_point start = Clock::now();
        offered = server.Handle(Completion(uri, line, 1)).messages.at(0).size();
        completions.push_back(MillisecondsSince(start));
    }
    // The size is that of the whole reply in bytes, not a number of items, so under 200 is taken
    // as a reply without proposals.
    if (offered < 200) throw std::runtime_error("the completion offered nothing");
    std::printf(
        "%-34s %8zu bytes: change to diagnostics %7.2f ms (%8zu bytes published),  "
        " completion %6.3f ms\n",
        name, text.size(), Median(changes), findings, Median(completions));
}

// Makes an empty file for each path value of text below directory.
void MakeMedia(const std::string& text, const fs::path& directory) {
    // The leading space keeps a longer attribute name that merely ends the same way from matching.
    for (const char* attribute : {" FileName=\"", " name=\""})
        for (std::size_t at = text.find(attribute); at != std::string::npos;
             at = text.find(attribute, at + 1)) {
            const std::size_t start = at + std::strlen(attribute);
            std::string value = text.substr(start, text.find('"', start) - start);
            // A backslash is an ordinary character in a POSIX file name; with slashes, a\b.wav
            // becomes the file b.wav in the directory a.
            std::replace(value.begin(), value.end(), '\\', '/');
            const fs::path file = directory / value;
            fs::create_directories(file.parent_path());
            std::ofstream{file};
        }
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 9;
    // At least one repeat, since Median needs a value; text that is not a number counts as 0 and
    // so becomes 1.
    if (argc == 3 && std::strcmp(argv[1], "--repeats") == 0)
        repeats = std::max(1, std::atoi(argv[2]));
    // The process id keeps runs at the same time out of each other's files.
    const fs::path scratch = fs::temp_directory_path() / ("lsp_bench_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    bench::WriteTemplateSettings(scratch.string());
    const std::string demoDirectory = XMLTOZTPJ_SOURCE_DIR "/examples";
    Measure("demo (examples/demo)", ReadFile(demoDirectory + "/demo/demo.xml"), demoDirectory,
            repeats);
    for (const int scenes : {1000, 10000}) {
        const std::string script = (scratch / "generated.xml").string();
        bench::WriteScript(script, scenes);
        const std::string text = ReadFile(script);
        // The temporary string behind the name lives until Measure returns.
        Measure((std::to_string(scenes) + " scenes, every file missing").c_str(), text,
                scratch.string(), repeats);
        MakeMedia(text, scratch);
        Measure((std::to_string(scenes) + " scenes, the files there").c_str(), text,
                scratch.string(), repeats);
    }
    // Takes the settings, the generated script and the media files with it; the demo is read from
    // the source tree and stays.
    fs::remove_all(scratch);
    return 0;
}
