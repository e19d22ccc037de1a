/*
 * Writes progress as text blocks to a stream. Open picks standard output or a file and tells the
 * constructor whether the destructor closes it; Write builds a whole block in memory, then writes
 * and flushes it. The first failure sets failed_, and from then on Write returns false without
 * touching the stream.
 */
#include "progress_report.h"

#include <cerrno>
#include <cstring>

std::unique_ptr<ProgressReport> ProgressReport::Open(const std::string& target,
                                                     std::string& error) {
    if (target == "-") return std::make_unique<ProgressReport>(stdout, false);
    std::FILE* file = std::fopen(target.c_str(), "w");
    if (!file) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<ProgressReport>(file, true);
}

ProgressReport::ProgressReport(std::FILE* stream, bool owned) : stream_(stream), owned_(owned) {}

ProgressReport::~ProgressReport() {
    if (owned_) std::fclose(stream_);
}

bool ProgressReport::Write(std::size_t done, std::size_t total, std::initializer_list<Count> counts,
                           bool last) {
    if (failed_) return false;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string block = "done=" + std::to_string(done) + "\ntotal=" + std::to_string(total);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "\nelapsed=%.3f\n", elapsed);
    block += seconds;
    for (const Count& count : counts)
        block += std::string(count.key) + "=" + std::to_string(count.value) + "\n";
    block += last ? "progress=end\n" : "progress=continue\n";
    // Cleared so that error_ cannot name a leftover error from some earlier call.
    errno = 0;
    // The flush counts too: a full disk may show only when the buffered bytes leave the process.
    failed_ = std::fwrite(block.data(), 1, block.size(), stream_) != block.size() ||
              std::fflush(stream_) != 0;
    if (failed_) error_ = errno != 0 ? std::strerror(errno) : "a write failed";
    return !failed_;
}
