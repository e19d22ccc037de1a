// Writing the protocol's JSON with RapidJSON's writer.
#ifndef XMLTOZTPJ_LSP_JSON_WRITING_H
#define XMLTOZTPJ_LSP_JSON_WRITING_H

#include <string_view>

#include "third_party/rapidjson.h"
#include "lsp/text_positions.h"

namespace lsp {

// Text that is not UTF-8 (a script's bytes in a message) is written with
// replacement characters rather than refused.
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNoFlags>;

inline void WriteString(JsonWriter& out, std::string_view text) {
    out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

inline void WriteMember(JsonWriter& out, const char* key, std::string_view text) {
    out.Key(key);
    WriteString(out, text);
}

inline void WritePosition(JsonWriter& out, TextPosition position) {
    out.StartObject();
    out.Key("line");
    out.Int(position.line);
    out.Key("character");
    out.Int(position.character);
    out.EndObject();
}

inline void WriteRange(JsonWriter& out, TextRange range) {
    out.StartObject();
    out.Key("start");
    WritePosition(out, range.start);
    out.Key("end");
    WritePosition(out, range.end);
    out.EndObject();
}

}  // namespace lsp

#endif
