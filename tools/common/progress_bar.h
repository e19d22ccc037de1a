// A progress bar on one line of a terminal, redrawn in place with a carriage
// return: "[#########...........] 3/7 scripts". Drawn only when its stream
// is a terminal; elsewhere (a pipe, a file) it writes nothing. Each drawing
// fits the terminal's width as it is then, short of its last column (where
// a terminal would wrap): the bar narrows, and on a very narrow terminal
// goes, leaving the count, cut short if need be.
#ifndef XMLTOZTPJ_TOOLS_PROGRESS_BAR_H
#define XMLTOZTPJ_TOOLS_PROGRESS_BAR_H

#include <cstddef>
#include <cstdio>
#include <string>

class ProgressBar {
public:
    ProgressBar(std::FILE* stream, std::size_t total, std::string unit);
    ~ProgressBar() { Hide(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Draws the bar with done of the total finished; drawing it again with
    // the same done redraws it for the terminal's width now (after SIGWINCH).
    void Show(std::size_t done);
    // Blanks the bar's line, so that a message can take it; Show draws it again.
    void Hide();

private:
    // The line for done, at most room characters.
    std::string Line(std::size_t done, std::size_t room) const;

    std::FILE* stream_;
    bool onTerminal_;
    std::size_t total_;
    std::string unit_;
    std::size_t drawnWidth_ = 0;  // the characters on the line now, 0 when hidden
};

// The terminal's width in columns, 80 when the stream is no terminal or
// does not tell.
std::size_t TerminalColumns(std::FILE* stream);

#endif
