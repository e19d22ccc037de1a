#include "driver/script_loader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <tinyxml.h>

#include "driver/script_depth.h"
#include "driver/script_parse.h"

namespace xmltoztpj {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file with a terminator after it, sized as LoadFile sizes it;
// null when it cannot be read.
std::unique_ptr<char[]> ReadWholeFile(const char* path) {
    const File file(std::fopen(path, "rb"));
    if (!file) return nullptr;
    std::fseek(file.get(), 0, SEEK_END);
    const long length = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    if (length <= 0) return nullptr;
    const auto size = static_cast<std::size_t>(length);
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text || std::fread(text.get(), size, 1, file.get()) != 1) return nullptr;
    text[size] = '\0';
    return text;
}

// LoadFile's line-end normalisation, in place: CR LF and a lone CR become
// LF. Like LoadFile it stops at the first NUL, which ends the text. Most
// scripts have no CR, or one per line: the text between CRs moves in blocks.
void NormaliseLineEnds(char* text) {
    char* const end = text + std::strlen(text);
    char* out = static_cast<char*>(std::memchr(text, '\r', static_cast<std::size_t>(end - text)));
    if (!out) return;
    const char* in = out;
    while (in != end) {  // in is at a CR
        *out++ = '\n';
        if (*++in == '\n') ++in;  // *end is the NUL, so this stays within the text
        const void* cr = std::memchr(in, '\r', static_cast<std::size_t>(end - in));
        const char* next = cr ? static_cast<const char*>(cr) : end;
        const auto length = static_cast<std::size_t>(next - in);
        std::memmove(out, in, length);
        out += length;
        in = next;
    }
    *out = '\0';
}

}  // namespace

ScriptLoad LoadScriptFile(TiXmlDocument& document, const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return ScriptLoad::kNotRegularFile;
    if (info.st_size == 0) return ScriptLoad::kEmpty;
    const std::unique_ptr<char[]> text = ReadWholeFile(path);
    if (!text) return ScriptLoad::kUnreadable;
    NormaliseLineEnds(text.get());
    const ScriptScan scan = ScanScript(text.get());
    if (scan.overrun) return ScriptLoad::kOverrun;
    if (scan.depth > kMaxScriptDepth) return ScriptLoad::kTooDeep;
    if (scan.attributes > kMaxElementAttributes) return ScriptLoad::kTooManyAttributes;
    ParseScript(document, text.get(), scan);
    return document.Error() ? ScriptLoad::kNotWellFormed : ScriptLoad::kLoaded;
}

bool LoadScript(TiXmlDocument& document, const char* path) {
    return LoadScriptFile(document, path) == ScriptLoad::kLoaded;
}

}  // namespace xmltoztpj
