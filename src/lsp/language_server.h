// xmltoztpj-lsp: the language server for slideshow scripts, built on the
// script check. The server answers one message at a time; the checks that
// open and changed documents ask for are handed back to the caller, which
// runs them when it likes (after a pause, on a thread of its own) and sends
// what Diagnose returns. The standard-input transport and the browser's
// entry both drive it.
#ifndef XMLTOZTPJ_LSP_LANGUAGE_SERVER_H
#define XMLTOZTPJ_LSP_LANGUAGE_SERVER_H

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/message_reader.h"

namespace lsp {

class ScriptView;

// A check of one version of a document.
struct CheckJob {
    std::string uri;
    long version = 0;
    std::string text;
    std::string scriptPath;  // native; relative paths the check suggests are from its directory
    std::string programDirectory;  // the converter's form; empty when none is known
    std::string problem;           // why none is known
};

class LanguageServer {
public:
    // programDirectory: the native directory relative script paths are
    // taken below, unless the client names another; empty for this
    // program's own.
    explicit LanguageServer(std::string programDirectory = {});
    ~LanguageServer();

    struct Outcome {
        std::vector<std::string> messages;  // to send, in order
        std::vector<CheckJob> checks;       // to run, each superseding any of its document before
    };

    // Answers one message's bytes.
    Outcome Handle(std::string_view message);
    // Answers a frame the reader refused.
    Outcome Refused(Frame::Kind kind);

    // The publishDiagnostics notification of job's findings; none when a
    // newer version of the document came, or it was closed, meanwhile.
    // Safe to call on any thread, beside Handle.
    std::optional<std::string> Diagnose(const CheckJob& job) const;

    // After "exit": the process's exit status (0 after "shutdown", 1 without).
    std::optional<int> ExitStatus() const { return exitStatus_; }

private:
    struct Document;
    class Request;

    void Dispatch(Request& request, Outcome& outcome);
    void Initialize(Request& request);
    void Open(Request& request, Outcome& outcome);
    void Change(Request& request, Outcome& outcome);
    void Close(Request& request, Outcome& outcome);
    // Files the documents name have come, gone or changed: each open one is
    // checked again.
    void CheckAgain(Outcome& outcome) const;
    CheckJob JobFor(const std::string& uri, const Document& document) const;
    Document* DocumentOf(Request& request);
    bool Current(const std::string& uri, long version) const;

    std::string programDirectory_;  // the converter's form
    std::string directoryProblem_;  // why there is none, when there is none
    bool initialized_ = false;
    bool shutDown_ = false;
    std::optional<int> exitStatus_;
    std::map<std::string, std::unique_ptr<Document>> documents_;
    mutable std::mutex versionsLock_;
    std::map<std::string, long> versions_;  // of the open documents, for Diagnose
};

}  // namespace lsp

#endif
