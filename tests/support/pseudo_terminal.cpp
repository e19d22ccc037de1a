/*
 * Gives a test a terminal of a chosen width and reads back what was written to it. The constructor
 * opens the pair and wraps the terminal end in a stream, Drawn collects the output at the
 * controller end, and Pieces splits such text at carriage returns.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sstream>

namespace {

winsize SizeOf(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    return size;
}

}  // namespace

PseudoTerminal::PseudoTerminal(unsigned short columns) {
    winsize size = SizeOf(columns);
    if (openpty(&controller_, &terminal_, nullptr, nullptr, &size) != 0) return;
    // Without this, the read loop in Drawn would block once the waiting output is used up.
    fcntl(controller_, F_SETFL, O_NONBLOCK);
    stream_ = fdopen(terminal_, "w");
}

PseudoTerminal::~PseudoTerminal() {
    // fclose also closes terminal_, so the descriptor is closed directly only when no stream took
    // it over.
    if (stream_)
        std::fclose(stream_);
    else if (terminal_ >= 0)
        close(terminal_);
    if (controller_ >= 0) close(controller_);
}

void PseudoTerminal::Resize(unsigned short columns) const {
    const winsize size = SizeOf(columns);
    ioctl(controller_, TIOCSWINSZ, &size);
}

std::string PseudoTerminal::Drawn() const {
    std::string drawn;
    char buffer[4096];
    for (ssize_t length; (length = read(controller_, buffer, sizeof buffer)) > 0;)
        drawn.append(buffer, static_cast<std::size_t>(length));
    return drawn;
}

std::vector<std::string> Pieces(const std::string& drawn) {
    std::vector<std::string> pieces;
    std::stringstream text(drawn);
    for (std::string piece; std::getline(text, piece, '\r');)
        if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}
