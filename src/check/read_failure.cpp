/*
 * Builds the message from the error number: too many open files, in this process or system-wide,
 * and lack of memory get specific advice, while other errors get the system's own text and a plain
 * retry.
 */
#include "check/read_failure.h"

#include <cerrno>
#include <cstring>

namespace script_check {

std::string CannotReadNow(int error) {
    switch (error) {
        case EMFILE:
            return "the script could not be opened: " + std::string(std::strerror(error)) +
                   "; close some of this program's files or raise its open-file limit (ulimit "
                   "-n), and try again";
        case ENFILE:
            return "the script could not be opened: " + std::string(std::strerror(error)) +
                   "; close some programs, and try again";
        // strerror would describe 0 as success, so it shares the out-of-memory text.
        case 0:
        case ENOMEM:
            return "the script could not be read: out of memory; free some memory or raise the "
                   "memory limit, and try again";
        default:
            return "the script could not be read: " + std::string(std::strerror(error)) +
                   "; try again";
    }
}

}  // namespace script_check
