#include "progress_bar.h"

#include <algorithm>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

namespace {

constexpr std::size_t kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, std::size_t total, std::string unit)
    : stream_(stream),
      onTerminal_(isatty(fileno(stream)) != 0),
      total_(total),
      unit_(std::move(unit)) {}

void ProgressBar::Show(std::size_t done) {
    if (!onTerminal_) return;
    done = std::min(done, total_);
    const std::size_t filled = total_ == 0 ? kBarWidth : done * kBarWidth / total_;
    const std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') +
                             "] " + std::to_string(done) + "/" + std::to_string(total_) + " " +
                             unit_;
    // Blanks whatever a longer line drew before.
    const std::string blanks(drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0, ' ');
    std::fprintf(stream_, "\r%s%s", line.c_str(), blanks.c_str());
    std::fflush(stream_);
    drawnWidth_ = line.size();
}

void ProgressBar::Hide() {
    if (drawnWidth_ == 0) return;
    std::fprintf(stream_, "\r%s\r", std::string(drawnWidth_, ' ').c_str());
    std::fflush(stream_);
    drawnWidth_ = 0;
}
