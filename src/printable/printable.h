// Text from a script, a project or a command line, as the commands show it
// to people: its bytes as they are but for control characters, each shown
// as \xHH, so that no name or value can move the cursor, ring the bell,
// recolour the terminal or start a line of its own. Backslashes stay as
// they are: Windows paths are full of them.
#ifndef XMLTOZTPJ_PRINTABLE_PRINTABLE_H
#define XMLTOZTPJ_PRINTABLE_PRINTABLE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The control characters: C0 (below 0x20), DEL, and C1 (U+0080 to U+009F,
// which terminals may take for ESC sequences) as UTF-8 writes them; each of
// their bytes is shown.
std::string Printable(std::string_view text);

// Printable(text) appended to out.
void AppendPrintable(std::string& out, std::string_view text);

// The most bytes Printable makes of one byte of text (\xHH).
constexpr std::size_t kPrintableBytesPerByte = 4;

// Printable(text) written at out, which has room for kPrintableBytesPerByte
// bytes for each byte of text; returns the end of what it wrote.
char* WritePrintable(char* out, std::string_view text);

// Printable(text) in double quotes: "Z:\media\a\x0Ab.avi".
std::string QuotedPrintable(std::string_view text);

// Writes a command's message to standard error as one line,
// "PROGRAM: MESSAGE", the message Printable.
void Tell(std::string_view program, std::string_view message);

// Writes Printable(text) to file without allocating, for the messages
// written when memory has run out.
void WritePrintable(std::FILE* file, const char* text);

#endif
