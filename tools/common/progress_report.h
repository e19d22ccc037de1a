// Progress for programs rather than people (--progress FILE|-): a block of
// key=value lines for each update, flushed whole, the last block ending
// with progress=end, the others with progress=continue:
//   done=3
//   total=8
//   elapsed=1.250
//   converted=3
//   failed=0
//   progress=continue
// done and total come first, elapsed (seconds since the report began) next,
// then the command's own counts.
#ifndef XMLTOZTPJ_TOOLS_PROGRESS_REPORT_H
#define XMLTOZTPJ_TOOLS_PROGRESS_REPORT_H

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

class ProgressReport {
public:
    // Where the report goes: "-" for standard output, else a file made (or
    // emptied) for it. Null, with error set, when it cannot be opened.
    static std::unique_ptr<ProgressReport> Open(const std::string& target, std::string& error);

    // Writes to stream, which it closes when it goes if owned.
    ProgressReport(std::FILE* stream, bool owned);
    ~ProgressReport();
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;

    struct Count {
        const char* key;
        std::size_t value;
    };

    // One block; progress=end when last. False once a write has failed
    // (the reader has gone, the disk is full): nothing more is written.
    bool Write(std::size_t done, std::size_t total, std::initializer_list<Count> counts, bool last);
    // Why the write failed.
    const std::string& error() const { return error_; }

private:
    std::FILE* stream_;
    bool owned_;
    bool failed_ = false;
    std::string error_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

#endif
