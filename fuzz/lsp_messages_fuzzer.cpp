// The language server's input on arbitrary bytes: the message reader fed
// them in pieces of every size the first byte picks, each frame answered by
// a server, and each check it asks for run. A frame's body is as long as
// its header said, and every answer is one JSON-RPC message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lsp/language_server.h"

namespace {

void CheckAnswers(const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        if (message.rfind("{\"jsonrpc\":\"2.0\",", 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    lsp::LanguageServer server;
    lsp::MessageReader reader;
    std::size_t bodies = 0;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        reader.Feed(input.substr(at, piece));
        while (std::optional<lsp::Frame> frame = reader.Next()) {
            bodies += frame->body.size();
            if (bodies > input.size()) std::abort();
            const lsp::LanguageServer::Outcome outcome = frame->kind == lsp::Frame::Kind::kMessage
                                                             ? server.Handle(frame->body)
                                                             : server.Refused(frame->kind);
            CheckAnswers(outcome.messages);
            for (const lsp::CheckJob& job : outcome.checks)
                if (const std::optional<std::string> diagnostics = server.Diagnose(job))
                    CheckAnswers({*diagnostics});
            if (server.ExitStatus()) return 0;
        }
    }
    return 0;
}
