// Windows paths: the converter's path form is the platform's own, both ways.
#include "common/bounded_copy.h"
#include "platform/platform.h"

namespace platform {

bool ConverterPath(std::string_view native, char* buffer, std::size_t capacity) {
    return xmltoztpj::CopyBounded(buffer, capacity, native);
}

bool NativePath(const char* path, std::string& native) {
    native = path;
    return true;
}

}  // namespace platform
