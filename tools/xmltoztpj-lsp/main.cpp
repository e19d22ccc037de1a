// xmltoztpj-lsp: the language server for slideshow scripts, over standard
// input and output. Messages are answered as they come; each document's
// check runs after a short pause on a thread of its own, a newer text
// taking the place of one not started yet, and the findings of a text that
// was replaced meanwhile are not published.
#include <CLI/CLI.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "early_out_of_memory.h"
#include "lsp/language_server.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace {

// Before main, where CLI11 constructs its validators, and on the checking
// thread, where no handler of main's is: a failed allocation ends the
// server with a message. This initialiser runs first.
__attribute__((constructor(101))) void EndOutOfMemoryWithAMessage() {
    EndOutOfMemoryWith(
        "xmltoztpj-lsp: out of memory: the language server stopped; free some memory or "
        "raise the memory limit, and restart it",
        1);
}

using Clock = std::chrono::steady_clock;

// Standard output, one framed message at a time from either thread.
class Output {
public:
    // False once a write failed: the client is gone.
    bool Send(const std::string& message) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!open_) return false;
        const std::string header = "Content-Length: " + std::to_string(message.size()) + "\r\n\r\n";
        open_ = std::fwrite(header.data(), 1, header.size(), stdout) == header.size() &&
                std::fwrite(message.data(), 1, message.size(), stdout) == message.size() &&
                std::fflush(stdout) == 0;
        return open_;
    }

private:
    std::mutex lock_;
    bool open_ = true;
};

// The checks asked for, each run once its document has been left alone
// for the pause.
class CheckScheduler {
public:
    CheckScheduler(const lsp::LanguageServer& server, Output& output,
                   std::chrono::milliseconds pause)
        : server_(server), output_(output), pause_(pause), worker_([this] { Run(); }) {}
    ~CheckScheduler() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void Add(std::vector<lsp::CheckJob> jobs) {
        if (jobs.empty()) return;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            for (lsp::CheckJob& job : jobs) {
                const std::string uri = job.uri;
                pending_[uri] = {std::move(job), Clock::now() + pause_};
            }
        }
        wake_.notify_all();
    }

private:
    struct Pending {
        lsp::CheckJob job;
        Clock::time_point due;
    };

    void Run() {
        std::unique_lock<std::mutex> hold(lock_);
        while (!stopping_) {
            if (pending_.empty()) {
                wake_.wait(hold);
                continue;
            }
            auto next = pending_.begin();
            for (auto p = pending_.begin(); p != pending_.end(); ++p)
                if (p->second.due < next->second.due) next = p;
            if (Clock::now() < next->second.due) {
                wake_.wait_until(hold, next->second.due);
                continue;  // a newer text, or another document, may have come
            }
            const lsp::CheckJob job = std::move(next->second.job);
            pending_.erase(next);
            hold.unlock();
            Publish(job);
            hold.lock();
        }
    }

    void Publish(const lsp::CheckJob& job) {
        try {
            if (const std::optional<std::string> message = server_.Diagnose(job))
                output_.Send(*message);
        } catch (const std::exception&) {
            // The script does not fit in memory with its findings, or a file it
            // names cannot be read now (xmltoztpj::SettingsUnreadable): the check
            // is not finished, and none are published.
        }
    }

    const lsp::LanguageServer& server_;
    Output& output_;
    const std::chrono::milliseconds pause_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::map<std::string, Pending> pending_;  // by document
    bool stopping_ = false;
    std::thread worker_;  // last: it starts once the rest is made
};

// Reads standard input to its end, answering each message; the exit status.
int Serve(lsp::LanguageServer& server, std::chrono::milliseconds pause) {
    Output output;
    CheckScheduler checks(server, output, pause);
    lsp::MessageReader reader;
    char buffer[64 * 1024];
    for (;;) {
        const long got = platform::ReadSome(0, buffer, sizeof buffer);
        if (got <= 0) return server.ExitStatus().value_or(1);  // the client closed the input
        reader.Feed({buffer, static_cast<std::size_t>(got)});
        while (std::optional<lsp::Frame> frame = reader.Next()) {
            const lsp::LanguageServer::Outcome outcome = frame->kind == lsp::Frame::Kind::kMessage
                                                             ? server.Handle(frame->body)
                                                             : server.Refused(frame->kind);
            for (const std::string& message : outcome.messages)
                if (!output.Send(message)) return 1;
            checks.Add(outcome.checks);
            if (frame->kind == lsp::Frame::Kind::kTooLong) return 1;
            if (const std::optional<int> status = server.ExitStatus()) return *status;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "The language server for slideshow scripts: diagnostics as xmltoztpj --check finds them, "
        "completion, hover, go to definition, document symbols and quick fixes, over standard "
        "input and output (the Language Server Protocol). Relative media paths are taken below "
        "the directory of this program, or the one the client names in "
        "initializationOptions.hostDirectory.",
        "xmltoztpj-lsp");
    std::string hostDirectory;
    app.add_option("--host-directory", hostDirectory,
                   "take relative script paths below DIRECTORY rather than this program's")
        ->type_name("DIRECTORY");
    int pauseMs = 150;
    app.add_option("--pause", pauseMs,
                   "milliseconds a document is left alone before it is checked (default 150)")
        ->check(CLI::Range(0, 10000))
        ->type_name("MS");
    app.add_flag("--stdio",
                 "speak over standard input and output (the only way; for clients "
                 "that pass it)");
    app.set_version_flag("--version", std::string("xmltoztpj-lsp ") + XMLTOZTPJ_VERSION);
    CLI11_PARSE(app, argc, argv);
    platform::SetBinaryMode(0);
    platform::SetBinaryMode(1);
    platform::IgnoreBrokenPipes();  // a client gone away is a failed write
    lsp::LanguageServer server(hostDirectory);
    return Serve(server, std::chrono::milliseconds(pauseMs));
}
