/*
 * Draws a count with a bar on a single terminal line. Show measures the terminal, has Line build a
 * text that fits and pads over leftovers; Hide blanks the same stretch. Both rely on drawnWidth_,
 * the length of the text last drawn, which stays 0 when the stream is no terminal, so that Hide
 * then writes nothing.
 */
#include "progress_bar.h"

#include <algorithm>

#include "platform/process.h"

namespace {

constexpr std::size_t kBarWidth = 30;     // the bar's width where there is room
constexpr std::size_t kNarrowestBar = 5;  // narrower, the count alone is drawn
constexpr std::size_t kAssumedColumns = 80;

}  // namespace

std::size_t TerminalColumns(std::FILE* stream) {
    return platform::TerminalColumns(stream).value_or(kAssumedColumns);
}

ProgressBar::ProgressBar(std::FILE* stream, std::size_t total, std::string unit)
    : stream_(stream),
      onTerminal_(platform::IsTerminal(stream)),
      total_(total),
      unit_(std::move(unit)) {}

std::string ProgressBar::Line(std::size_t done, std::size_t room) const {
    const std::string count = std::to_string(done) + "/" + std::to_string(total_) + " " + unit_;
    // "[", the bar, "] ", the count.
    if (room < count.size() + 3 + kNarrowestBar) return count.substr(0, room);
    // The check above leaves space for at least kNarrowestBar cells, so the subtraction cannot
    // wrap.
    const std::size_t width = std::min(kBarWidth, room - count.size() - 3);
    // 3 of 7 in 30 cells fills 90 / 7 = 12; a total of 0 draws a full bar rather than dividing by
    // zero.
    const std::size_t filled = total_ == 0 ? width : done * width / total_;
    return "[" + std::string(filled, '#') + std::string(width - filled, '.') + "] " + count;
}

void ProgressBar::Show(std::size_t done) {
    if (!onTerminal_) return;
    const std::size_t room = TerminalColumns(stream_) - 1;
    const std::string line = Line(std::min(done, total_), room);
    // Blanks whatever a longer line drew before, as far as the line now reaches.
    const std::size_t reach = std::min(drawnWidth_, room);
    // Sizes are unsigned, so the difference is taken only when positive: 40 drawn before and 35
    // now gives 5 blanks.
    const std::string blanks(reach > line.size() ? reach - line.size() : 0, ' ');
    std::fprintf(stream_, "\r%s%s", line.c_str(), blanks.c_str());
    std::fflush(stream_);
    drawnWidth_ = line.size();
}

void ProgressBar::Hide() {
    if (drawnWidth_ == 0) return;
    const std::size_t reach = std::min(drawnWidth_, TerminalColumns(stream_) - 1);
    std::fprintf(stream_, "\r%s\r", std::string(reach, ' ').c_str());
    std::fflush(stream_);
    drawnWidth_ = 0;
}
