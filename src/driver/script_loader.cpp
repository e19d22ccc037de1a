#include "driver/script_loader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <tinyxml.h>

#include "driver/script_parse.h"
#include "driver/script_scan.h"
#include "driver/script_stack.h"
#include "platform/platform.h"

namespace xmltoztpj {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file's length in bytes; -1 when it cannot be had.
long FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    return std::fseek(file, 0, SEEK_SET) == 0 ? length : -1;
}

// Reads the whole file, length bytes, into text with a terminator after it,
// sized as LoadFile sizes it: kLoaded when it did.
ScriptLoad ReadWholeFile(std::FILE* file, long length, std::unique_ptr<char[]>& text) {
    if (length <= 0) return ScriptLoad::kUnreadable;
    const auto size = static_cast<std::size_t>(length);
    text.reset(new (std::nothrow) char[size + 1]);
    if (!text) {
        errno = ENOMEM;
        return ScriptLoad::kNoResources;
    }
    errno = 0;
    if (std::fread(text.get(), size, 1, file) != 1) {
        if (errno == 0) errno = EIO;  // the file ended early: it shrank while read
        text.reset();
        return ScriptLoad::kUnreadable;
    }
    text[size] = '\0';
    return ScriptLoad::kLoaded;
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

// Reads the regular file at path whole into text: kLoaded when it did.
ScriptLoad ReadScriptText(const char* path, std::unique_ptr<char[]>& text) {
    platform::OpenFailure failure = platform::OpenFailure::kNoFile;
    const File file(platform::OpenRegularFile(path, &failure));
    if (!file)
        return failure == platform::OpenFailure::kNoResources ? ScriptLoad::kNoResources
                                                              : ScriptLoad::kNotRegularFile;
    const long length = FileLength(file.get());
    if (length == 0) return ScriptLoad::kEmpty;
    return ReadWholeFile(file.get(), length, text);
}

// Parses text, which the document may keep pointers into, the parse in
// pieces where the host asks for it, as parsing says.
ScriptLoad Parse(TiXmlDocument& document, const std::unique_ptr<char[]>& text,
                 const PieceParsing& parsing) {
    NormaliseLineEnds(text.get());
    // The depth this thread's stack allows is taken here, on the caller's
    // stack, a few frames above TinyXML's recursion.
    const ScriptLimits limits{ScriptDepthAllowed(), kMaxElementAttributes};
    const ScriptScan scan = ScanScript(text.get(), limits);
    if (scan.overrun) return ScriptLoad::kOverrun;
    if (scan.depth > limits.depth) return ScriptLoad::kTooDeep;
    if (scan.attributes > kMaxElementAttributes) return ScriptLoad::kTooManyAttributes;
    if (const std::optional<PieceParsing> inPieces = AsTheHostAsks(parsing))
        ParseScript(document, text.get(), scan, *inPieces);
    else
        document.Parse(text.get(), nullptr, TIXML_DEFAULT_ENCODING);
    return document.Error() ? ScriptLoad::kNotWellFormed : ScriptLoad::kLoaded;
}

// LoadScriptFile, as parsing says.
ScriptLoad Load(TiXmlDocument& document, const char* path, const PieceParsing& parsing) {
    std::unique_ptr<char[]> text;
    const ScriptLoad read = ReadScriptText(path, text);
    return read == ScriptLoad::kLoaded ? Parse(document, text, parsing) : read;
}

}  // namespace

ScriptLoad LoadScriptFile(TiXmlDocument& document, const char* path) {
    return Load(document, path, PieceParsing());
}

ScriptLoad LoadScriptText(TiXmlDocument& document, std::string_view text) {
    if (text.empty()) return ScriptLoad::kEmpty;
    const std::size_t length = std::min(text.size(), text.find('\0'));
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text.data(), length);
    copy[length] = '\0';
    return Parse(document, copy, PieceParsing());
}

LoadOutcome LoadScript(TiXmlDocument& document, const char* path) {
    // How the load went is all that is asked: a script that does not parse
    // in pieces is not parsed again for TinyXML's own error.
    PieceParsing parsing;
    parsing.reparseFailure = false;
    LoadOutcome outcome;
    outcome.load = Load(document, path, parsing);
    const bool unread =
        outcome.load == ScriptLoad::kNoResources || outcome.load == ScriptLoad::kUnreadable;
    outcome.error = unread ? errno : 0;
    return outcome;
}

}  // namespace xmltoztpj
