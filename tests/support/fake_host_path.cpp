/*
 * Answers platform::GetHostExecutablePath from a settable path, with CopyBounded's result as its
 * own; after a null path it returns false and leaves the buffer untouched.
 */
#include "fake_host_path.h"

#include <string>

#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace fake_host {

namespace {

bool available = true;
std::string executable = kDefaultExecutable;

}  // namespace

void SetExecutablePath(const char* path) {
    available = path != nullptr;
    executable = path ? path : "";
}

}  // namespace fake_host

bool platform::GetHostExecutablePath(char* buffer, std::size_t capacity) {
    return fake_host::available && xmltoztpj::CopyBounded(buffer, capacity, fake_host::executable);
}
