#include "standard_streams.h"

#ifndef _WIN32
#  include <fcntl.h>
#  include <unistd.h>
#endif

void HoldClosedStandardStreams() {
#ifndef _WIN32
    struct Stream {
        int fd;
        int openedAs;  // the direction in which it cannot be used
    };
    constexpr Stream kStreams[] = {
        {STDIN_FILENO, O_WRONLY}, {STDOUT_FILENO, O_RDONLY}, {STDERR_FILENO, O_RDONLY}};
    for (const Stream& stream : kStreams) {
        if (fcntl(stream.fd, F_GETFD) != -1) continue;
        const int fd = open("/dev/null", stream.openedAs);
        // open gives the lowest free descriptor: this one, the lower ones
        // being open already.
        if (fd >= 0 && fd != stream.fd) close(fd);
    }
#endif
}
