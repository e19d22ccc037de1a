// Prints JSON text as it goes, in the layout of .ztpj files: two spaces of
// indent per level, one member or array element per line, "\n" line ends,
// empty arrays and objects as [] and {}. That is the layout nlohmann-json
// gives with dump(2), without building the document as a value first: a
// project of 100,000 scenes prints in a fraction of the time and memory.
// (nlohmann-json prints only whole values; RapidJSON's streaming writer
// takes about twice as long over the bytes of paths. The tests hold this
// printer to nlohmann-json's print of the whole document.)
//
// The text is handed on to a sink in pieces of about kPieceSize bytes.
#ifndef ZTDATAMANAGER_JSON_PRINTER_H
#define ZTDATAMANAGER_JSON_PRINTER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datamanager/storage/atomic_file.h"

namespace ztdatamanager {

// A text as the printer writes a string: quoted, with the escapes JSON needs.
std::string QuotedText(std::string_view text);

class JsonPrinter {
public:
    static constexpr std::size_t kPieceSize = 1 << 20;

    explicit JsonPrinter(const ContentSink& sink);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the object member whose value comes next: one of the
    // format's own names, none of which has a character JSON escapes, so it
    // is written as it is.
    void Key(std::string_view key);

    // Characters JSON must escape are escaped; the bytes are otherwise
    // written as they are, so text must be UTF-8 for the file to be JSON.
    void String(std::string_view text);
    // The string of shared and rest one after the other, where shared is a
    // start that many strings have, held in one place: its escaped text is
    // kept from the last string that started with it there.
    void String(std::string_view shared, std::string_view rest);
    void Integer(int64_t value);
    // A finite double, in the shortest form that reads back as the same
    // double, always with a decimal point or an exponent: 0.0, 12.5, 1e-07.
    void Double(double value);
    void Null();

    // Ends the document's text with "\n" and hands on the rest; whether the
    // sink took every piece.
    bool Finish();

private:
    void BeforeValue();
    // The text between a string's quotes: value, escaped.
    void AppendEscaped(std::string_view value);
    // The same of a shared start, from its escaped text kept.
    void AppendShared(std::string_view shared);
    void NextItem();
    void Begin(char open);
    void End(char close);
    void StartLine(bool afterItem, std::size_t level);
    void PassOn();

    // The text not yet handed on; appended to without a function call per
    // piece, which is most of the cost of printing a big project.
    void Append(const char* bytes, std::size_t count) {
        if (count > kCapacity - size_) return AppendBeyondCapacity(bytes, count);
        std::memcpy(text_.get() + size_, bytes, count);
        size_ += count;
    }
    void Append(char byte) {
        if (size_ == kCapacity) PassOn();
        text_[size_++] = byte;
    }
    void AppendBeyondCapacity(const char* bytes, std::size_t count);

    static constexpr std::size_t kCapacity = 2 * kPieceSize;
    // After the text's capacity: the escaped text of the shared start of the
    // last string given with one, when it fits.
    static constexpr std::size_t kSharedRoom = 8 << 10;

    const ContentSink& sink_;
    std::unique_ptr<char[]> text_;
    std::string_view shared_;  // whose escaped text is kept, when not empty
    std::size_t sharedEscapedSize_ = 0;
    std::size_t size_ = 0;
    std::vector<std::size_t> itemCounts_;  // of each open array or object
    bool afterKey_ = false;
    bool taken_ = true;
};

}  // namespace ztdatamanager

#endif
