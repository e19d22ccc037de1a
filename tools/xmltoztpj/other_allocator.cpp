// The command's allocator settings where the C library's allocator takes
// none of glibc's (Windows, the browser, other C libraries) and under the
// sanitizers, whose allocator is their own: the allocator is left as the
// process started with it.
#include "allocator.h"

namespace allocator {

void StartAgainWithLargePages(char** /*argv*/, const std::string& /*scriptPath*/) {}

void PrepareForConversions(unsigned /*parseThreads*/) {}

bool KeepMemoryBetweenConversions() { return true; }

}  // namespace allocator
