// A pseudo-terminal for tests (POSIX): a program draws on its terminal
// side, the test reads what it drew from the other and sets its size.
#ifndef XMLTOZTPJ_TESTS_SUPPORT_PSEUDO_TERMINAL_H
#define XMLTOZTPJ_TESTS_SUPPORT_PSEUDO_TERMINAL_H

#include <cstdio>
#include <string>
#include <vector>

class PseudoTerminal {
public:
    explicit PseudoTerminal(unsigned short columns);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The terminal side as a stream; null when no pseudo-terminal could be had.
    std::FILE* stream() const { return stream_; }
    // Its descriptor, for a program's standard error.
    int terminal() const { return terminal_; }

    void Resize(unsigned short columns) const;
    // What was drawn since the last call, without waiting.
    std::string Drawn() const;

private:
    int controller_ = -1;
    int terminal_ = -1;
    std::FILE* stream_ = nullptr;
};

// The pieces of a drawing between carriage returns, blanks kept.
std::vector<std::string> Pieces(const std::string& drawn);

#endif
