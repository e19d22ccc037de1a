// The language server in the browser: the page's worker hands it one
// message at a time and gets back, as a JSON array, the messages to pass
// to the editor: the answer, and the diagnostics a changed text has, which
// are checked at once (the worker is the pause: it sends a change when the
// typing stops).
#include <emscripten/emscripten.h>

#include <exception>
#include <string>

#include "lsp/language_server.h"

namespace {

lsp::LanguageServer& Server() {
    static lsp::LanguageServer server;  // relative paths below the page's program directory
    return server;
}

std::string JsonArray(const std::vector<std::string>& messages) {
    std::string array = "[";
    for (const std::string& message : messages) array += (array.size() > 1 ? "," : "") + message;
    return array + "]";
}

}  // namespace

// message: one JSON-RPC message. The result stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* xmltoztpj_lsp_message(const char* message) {
    static std::string answer;
    try {
        lsp::LanguageServer::Outcome outcome = Server().Handle(message ? message : "");
        for (const lsp::CheckJob& job : outcome.checks)
            if (std::optional<std::string> diagnostics = Server().Diagnose(job))
                outcome.messages.push_back(std::move(*diagnostics));
        answer = JsonArray(outcome.messages);
    } catch (const std::exception&) {  // out of memory, or a file that cannot be read now
        answer = "[]";
    }
    return answer.c_str();
}
