/*
 * Answers a client's messages one at a time and hands the checking of scripts out as jobs instead
 * of running it in between. Handle parses a message, Dispatch picks what serves it, and the
 * replies and jobs are gathered in an Outcome. Diagnose later turns a job into a notification,
 * using the job's own text rather than the open documents. The two sides share the table of
 * current versions, kept under a lock, by which results for replaced or closed documents are
 * dropped. Apart from "exit", requests are served only between "initialize" and "shutdown".
 */
#include "lsp/language_server.h"

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "check/script_check.h"
#include "lsp/features.h"
#include "lsp/json_writing.h"
#include "third_party/rapidjson.h"
#include "lsp/script_view.h"
#include "lsp/uris.h"

namespace lsp {

namespace {

namespace fs = std::filesystem;

// The protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// A message's params that are not what its method takes.
struct InvalidParams : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives a shared null value for a missing member or a value that is no object, so lookups can be
// chained without a test at each step. What it returns otherwise points into object and lasts no
// longer than that.
const rapidjson::Value& Member(const rapidjson::Value& object, const char* name) {
    static const rapidjson::Value kNull;
    if (!object.IsObject()) return kNull;
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? kNull : member->value;
}

// The length is passed along, so a NUL character inside the string does not cut it short. A
// missing member is refused like one of a wrong type, as Member gives null for it; Handle turns
// the exception into an error reply.
std::string StringAt(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsString()) throw InvalidParams(std::string("\"") + name + "\" must be a string");
    return {value.GetString(), value.GetStringLength()};
}

// A number written with a fraction, such as 3.0, is parsed as a double and refused here.
long IntegerAt(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsInt64()) throw InvalidParams(std::string("\"") + name + "\" must be an integer");
    return static_cast<long>(value.GetInt64());
}

// Runs write on a fresh buffer and returns the JSON alone, with no Content-Length header before
// it.
std::string Written(const std::function<void(JsonWriter&)>& write) {
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    write(out);
    return {buffer.GetString(), buffer.GetSize()};
}

void WriteHeader(JsonWriter& out) { WriteMember(out, "jsonrpc", "2.0"); }

// A null id is written where none could be read from the message, as JSON-RPC asks of error
// replies.
std::string ErrorMessage(const rapidjson::Value* id, int code, std::string_view message) {
    return Written([&](JsonWriter& out) {
        out.StartObject();
        WriteHeader(out);
        out.Key("id");
        if (id)
            id->Accept(out);
        else
            out.Null();
        out.Key("error");
        out.StartObject();
        out.Key("code");
        out.Int(code);
        WriteMember(out, "message", message);
        out.EndObject();
        out.EndObject();
    });
}

void WriteCapabilities(JsonWriter& out) {
    out.StartObject();
    out.Key("textDocumentSync");
    out.StartObject();
    out.Key("openClose");
    out.Bool(true);
    out.Key("change");
    out.Int(1);  // the whole text each time
    out.EndObject();
    out.Key("completionProvider");
    out.StartObject();
    out.Key("triggerCharacters");
    out.StartArray();
    // These are the places where WriteCompletion has something new to offer: an element name after
    // "<", an attribute after a space, and a directory's entries after a quote or a separator.
    for (const char* trigger : {"<", " ", "\"", "\\", "/"}) out.String(trigger);
    out.EndArray();
    out.EndObject();
    for (const char* provider : {"hoverProvider", "definitionProvider", "documentSymbolProvider"}) {
        out.Key(provider);
        out.Bool(true);
    }
    out.Key("codeActionProvider");
    out.StartObject();
    out.Key("codeActionKinds");
    out.StartArray();
    // Must stay the kind that WriteCodeActions gives its actions.
    out.String("quickfix");
    out.EndArray();
    out.EndObject();
    out.EndObject();
}

// The script a document stands for: its file, or for a document that has
// none a name in the working directory, from which relative paths it
// suggests are counted.
std::string ScriptPathOf(const std::string& uri) {
    if (std::optional<std::string> path = PathOfUri(uri)) return *path;
    // With an error code passed, a failure does not throw but gives an empty path, and the result
    // is then just "untitled.xml".
    std::error_code error;
    return (fs::current_path(error) / "untitled.xml").string();
}

}  // namespace

// What is known of one open document. The view is replaced as a whole at each change, never
// edited, so it always belongs to one complete text.
struct LanguageServer::Document {
    long version;
    std::string scriptPath;
    std::unique_ptr<ScriptView> view;
};

// One message, parsed, and its answer.
class LanguageServer::Request {
public:
    // Where the bytes are not JSON, or not an object, method stays empty and params null. Handle
    // answers those cases itself, so Dispatch can rely on params.
    explicit Request(std::string_view bytes) {
        json.Parse(bytes.data(), bytes.size());
        if (json.HasParseError() || !json.IsObject()) return;
        // An id that is neither a string nor a number counts as none, and the message is then
        // treated as a notification.
        const auto id = json.FindMember("id");
        if (id != json.MemberEnd() && (id->value.IsString() || id->value.IsNumber()))
            this->id = &id->value;
        const rapidjson::Value& method = Member(json, "method");
        if (method.IsString()) this->method.assign(method.GetString(), method.GetStringLength());
        // Points at the shared null value when the message has no params, so it can be followed
        // from here on.
        params = &Member(json, "params");
    }

    rapidjson::Document json;
    const rapidjson::Value* id = nullptr;  // none: a notification
    std::string method;
    const rapidjson::Value* params = nullptr;

    std::string Error(int code, std::string_view message) const {
        return ErrorMessage(id, code, message);
    }
    // Follows id without a test: only for messages that have one, which the answer helper in
    // Dispatch sees to.
    std::string Result(const std::function<void(JsonWriter&)>& write) const {
        return Written([&](JsonWriter& out) {
            out.StartObject();
            WriteHeader(out);
            out.Key("id");
            id->Accept(out);
            out.Key("result");
            write(out);
            out.EndObject();
        });
    }
};

// A directory that cannot be used does not stop the server. The problem is kept as text and
// reported as a finding on each checked script, until "initialize" names a directory that works.
LanguageServer::LanguageServer(std::string programDirectory) {
    if (programDirectory.empty()) {
        programDirectory_ = script_check::ProgramDirectory();
        if (programDirectory_.empty())
            directoryProblem_ =
                "this program's directory cannot be found, or its path is too long: set "
                "initializationOptions.hostDirectory";
    } else {
        programDirectory_ = script_check::ConverterDirectory(programDirectory);
        if (programDirectory_.empty())
            directoryProblem_ = "the program directory \"" + programDirectory +
                                "\" is not absolute, or its path is too long";
    }
}

// Stands here because the documents are held by unique_ptr, which needs the complete Document type
// to destroy them.
LanguageServer::~LanguageServer() = default;

// Stands in for Handle when the input gave no message to parse, hence the missing id.
LanguageServer::Outcome LanguageServer::Refused(Frame::Kind kind) {
    Outcome outcome;
    outcome.messages.push_back(ErrorMessage(
        nullptr, kParseError,
        kind == Frame::Kind::kTooLong
            ? "a message is longer than the server takes: the input cannot be followed further"
            : "a message header without a Content-Length: the message is passed over"));
    return outcome;
}

LanguageServer::Outcome LanguageServer::Handle(std::string_view message) {
    Outcome outcome;
    Request request(message);
    if (request.json.HasParseError()) {
        outcome.messages.push_back(
            ErrorMessage(nullptr, kParseError,
                         std::string("the message is not JSON: ") +
                             rapidjson::GetParseError_En(request.json.GetParseError())));
        return outcome;
    }
    // An array, such as a batch, ends up here too and is refused as an invalid request, while
    // {"id":4,"result":null} is passed over in silence.
    if (request.method.empty()) {
        // A response to a request of the server's (it makes none), or no message.
        if (!request.json.IsObject() ||
            (!request.json.HasMember("result") && !request.json.HasMember("error")))
            outcome.messages.push_back(
                request.Error(kInvalidRequest, "a message must be an object with a \"method\""));
        return outcome;
    }
    try {
        Dispatch(request, outcome);
    } catch (const InvalidParams& error) {
        // A notification must not be answered, so its bad params are dropped without a word.
        if (request.id) outcome.messages.push_back(request.Error(kInvalidParams, error.what()));
    } catch (const std::bad_alloc&) {
        // Running out of memory costs this one request only; the server goes on with the next
        // message.
        if (request.id) outcome.messages.push_back(request.Error(kInternalError, "out of memory"));
    }
    return outcome;
}

// The order of the tests matters: "exit" and "initialize" come before the test of the server's
// state, as they must work while it is not initialized, and all other methods come after it.
void LanguageServer::Dispatch(Request& request, Outcome& outcome) {
    const std::string& method = request.method;
    // For a notification write is not even run.
    auto answer = [&](const std::function<void(JsonWriter&)>& write) {
        if (request.id) outcome.messages.push_back(request.Result(write));
    };
    if (method == "exit") {
        // The protocol asks for status 0 when "shutdown" came first and 1 otherwise.
        exitStatus_ = shutDown_ ? 0 : 1;
        return;
    }
    if (method == "initialize") {
        if (initialized_) {
            if (request.id)
                outcome.messages.push_back(request.Error(kInvalidRequest, "already initialized"));
            return;
        }
        Initialize(request);
        return answer([](JsonWriter& out) {
            out.StartObject();
            out.Key("capabilities");
            WriteCapabilities(out);
            out.Key("serverInfo");
            out.StartObject();
            WriteMember(out, "name", "xmltoztpj-lsp");
            out.EndObject();
            out.EndObject();
        });
    }
    if (!initialized_ || shutDown_) {
        if (request.id)
            outcome.messages.push_back(
                shutDown_ ? request.Error(kInvalidRequest, "the server is shut down")
                          : request.Error(kServerNotInitialized, "the server is not initialized"));
        return;
    }
    if (method == "shutdown") {
        // Only marks the state: later requests are refused, and "exit" reads the mark for its
        // status.
        shutDown_ = true;
        return answer([](JsonWriter& out) { out.Null(); });
    }
    if (method == "textDocument/didOpen") return Open(request, outcome);
    if (method == "textDocument/didChange") return Change(request, outcome);
    if (method == "textDocument/didClose") return Close(request, outcome);
    // Findings can depend on files beside the script, so a change on disk may outdate them
    // although no document changed. All open documents are checked, whichever files the message
    // names.
    if (method == "workspace/didChangeWatchedFiles") return CheckAgain(outcome);
    if (method == "textDocument/codeAction") {
        const std::string uri = StringAt(Member(*request.params, "textDocument"), "uri");
        // The fixes travel in the diagnostics, so the document need not be open. Where these are
        // missing, the null value makes WriteCodeActions write an empty array.
        const rapidjson::Value& diagnostics =
            Member(Member(*request.params, "context"), "diagnostics");
        return answer([&](JsonWriter& out) { WriteCodeActions(out, uri, diagnostics); });
    }
    using Feature = void (*)(JsonWriter&, const DocumentContext&, std::size_t);
    // Features that take a position share one signature, so a further one needs only a row here,
    // besides its capability.
    const std::pair<const char*, Feature> atPosition[] = {
        {"textDocument/completion", WriteCompletion},
        {"textDocument/hover", WriteHover},
        {"textDocument/definition", WriteDefinition},
    };
    for (const auto& [name, feature] : atPosition) {
        if (method != name) continue;
        // Throws when the document is not open, so the pointer is never null below.
        Document* document = DocumentOf(request);
        const std::string uri = StringAt(Member(*request.params, "textDocument"), "uri");
        const rapidjson::Value& position = Member(*request.params, "position");
        const std::size_t offset = document->view->Positions().OffsetOf(
            TextPosition{static_cast<int>(IntegerAt(position, "line")),
                         static_cast<int>(IntegerAt(position, "character"))});
        // The name feature is a structured binding, which a lambda cannot capture before C++20, so
        // a copy is made under the same name.
        return answer([&, feature = feature](JsonWriter& out) {
            feature(out, {*document->view, uri, programDirectory_}, offset);
        });
    }
    if (method == "textDocument/documentSymbol") {
        Document* document = DocumentOf(request);
        const std::string uri = StringAt(Member(*request.params, "textDocument"), "uri");
        return answer([&](JsonWriter& out) {
            WriteSymbols(out, {*document->view, uri, programDirectory_});
        });
    }
    if (request.id && method.rfind("$/", 0) != 0)
        outcome.messages.push_back(request.Error(kMethodNotFound, "no method " + method));
}

// A directory given by the client replaces the constructor's choice, even when it proves unusable.
// Directory and problem are set together, so that no problem of the earlier choice remains beside
// a good directory.
void LanguageServer::Initialize(Request& request) {
    const rapidjson::Value& options = Member(*request.params, "initializationOptions");
    const rapidjson::Value& host = Member(options, "hostDirectory");
    if (host.IsString()) {
        std::error_code error;
        const std::string given(host.GetString(), host.GetStringLength());
        // A relative path is counted from the working directory: "tools" in "C:\work" becomes
        // "C:\work\tools".
        const std::string absolute = fs::absolute(given, error).string();
        programDirectory_ = script_check::ConverterDirectory(absolute);
        directoryProblem_ = programDirectory_.empty()
                                ? "initializationOptions.hostDirectory \"" + given +
                                      "\" cannot be used: its path is too long"
                                : std::string();
    }
    initialized_ = true;
}

// The document stays owned by the table, so the pointer holds only until it is closed or opened
// anew.
LanguageServer::Document* LanguageServer::DocumentOf(Request& request) {
    const std::string uri = StringAt(Member(*request.params, "textDocument"), "uri");
    const auto document = documents_.find(uri);
    if (document == documents_.end()) throw InvalidParams("the document " + uri + " is not open");
    return document->second.get();
}

// An empty directory tells Diagnose not to run the check but to report the problem.
CheckJob LanguageServer::JobFor(const std::string& uri, const Document& document) const {
    return {uri,
            document.version,
            document.view->Text(),
            document.scriptPath,
            directoryProblem_.empty() ? programDirectory_ : std::string(),
            directoryProblem_};
}

void LanguageServer::Open(Request& request, Outcome& outcome) {
    const rapidjson::Value& item = Member(*request.params, "textDocument");
    const std::string uri = StringAt(item, "uri");
    // Everything is read from the params before any state is touched: when a member is missing,
    // the exception leaves the tables as they were.
    auto document =
        std::make_unique<Document>(Document{IntegerAt(item, "version"), ScriptPathOf(uri),
                                            std::make_unique<ScriptView>(StringAt(item, "text"))});
    {
        // Versions are kept apart from the documents so that Diagnose can look one up under this
        // lock alone, without reading the documents.
        const std::lock_guard<std::mutex> hold(versionsLock_);
        versions_[uri] = document->version;
    }
    // Must come before the move below, which leaves document empty.
    outcome.checks.push_back(JobFor(uri, *document));
    documents_[uri] = std::move(document);
}

void LanguageServer::Change(Request& request, Outcome& outcome) {
    Document* document = DocumentOf(request);
    const std::string uri = StringAt(Member(*request.params, "textDocument"), "uri");
    const rapidjson::Value& changes = Member(*request.params, "contentChanges");
    if (!changes.IsArray() || changes.Empty())
        throw InvalidParams("\"contentChanges\" must hold the document's text");
    // The whole text is sent each time: the last change holds it.
    const rapidjson::Value& last = changes[changes.Size() - 1];
    // Taking a part for the whole would lose the rest of the script. The view is still the old one
    // at this point, so a refused change leaves the text alone.
    if (Member(last, "range").IsObject())
        throw InvalidParams("changes of a range are not taken: send the whole text");
    document->view = std::make_unique<ScriptView>(StringAt(last, "text"));
    document->version = IntegerAt(Member(*request.params, "textDocument"), "version");
    {
        const std::lock_guard<std::mutex> hold(versionsLock_);
        // From here on, results for the earlier text are dropped: when version 4 arrives during
        // the check of version 3, Diagnose finds 4 in the table and gives nothing for 3.
        versions_[uri] = document->version;
    }
    outcome.checks.push_back(JobFor(uri, *document));
}

// The versions stay as they are, so a check of the same version that is still under way may be
// published as well.
void LanguageServer::CheckAgain(Outcome& outcome) const {
    for (const auto& [uri, document] : documents_) outcome.checks.push_back(JobFor(uri, *document));
}

void LanguageServer::Close(Request& request, Outcome& outcome) {
    const std::string uri = StringAt(Member(*request.params, "textDocument"), "uri");
    documents_.erase(uri);
    {
        const std::lock_guard<std::mutex> hold(versionsLock_);
        // Without its entry, a check still under way counts as outdated and cannot bring findings
        // back after the empty list below.
        versions_.erase(uri);
    }
    // An empty list makes the client remove the findings it still shows for the document.
    outcome.messages.push_back(Written([&](JsonWriter& out) {
        out.StartObject();
        WriteHeader(out);
        WriteMember(out, "method", "textDocument/publishDiagnostics");
        out.Key("params");
        out.StartObject();
        WriteMember(out, "uri", uri);
        out.Key("diagnostics");
        out.StartArray();
        out.EndArray();
        out.EndObject();
        out.EndObject();
    }));
}

// The lock is held for the lookup only, so the answer may be outdated as soon as it is returned.
bool LanguageServer::Current(const std::string& uri, long version) const {
    const std::lock_guard<std::mutex> hold(versionsLock_);
    const auto known = versions_.find(uri);
    return known != versions_.end() && known->second == version;
}

std::optional<std::string> LanguageServer::Diagnose(const CheckJob& job) const {
    // Spares the work for a job that was overtaken while it waited.
    if (!Current(job.uri, job.version)) return std::nullopt;
    script_check::Report report;
    if (job.programDirectory.empty())
        report.Fail({}, "no-program-directory", job.problem);
    else
        report = script_check::CheckScriptText(job.text, job.scriptPath, job.programDirectory);
    // Built from the job's text, not the open document's: the findings' positions belong to this
    // text, and the document may have changed since.
    const ScriptView view(job.text);
    std::string notification = Written([&](JsonWriter& out) {
        out.StartObject();
        WriteHeader(out);
        WriteMember(out, "method", "textDocument/publishDiagnostics");
        out.Key("params");
        out.StartObject();
        WriteMember(out, "uri", job.uri);
        out.Key("version");
        out.Int64(job.version);
        out.Key("diagnostics");
        WriteDiagnostics(out, view, report.Diagnostics());
        out.EndObject();
        out.EndObject();
    });
    // Asked again because a change or close may have come in during the check.
    if (!Current(job.uri, job.version)) return std::nullopt;
    return notification;
}

}  // namespace lsp
