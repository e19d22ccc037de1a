// The browser build's standard output. Emscripten's C library writes it a
// line at a time, each line a call out to JavaScript, which is most of the
// time a conversion with its trace takes; the page reads what a command
// wrote when its main() returns, not as it is written, so the output is
// buffered in blocks instead. What a main() leaves in the buffer is flushed
// by the page after the call (fflush is exported: web/src/program.js).
#include <cstdio>

namespace {

char buffer[1 << 16];

[[maybe_unused]] const bool buffered = std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer) == 0;

}  // namespace
