// Writing the protocol's JSON with RapidJSON's writer.
#ifndef XMLTOZTPJ_LSP_JSON_WRITING_H
#define XMLTOZTPJ_LSP_JSON_WRITING_H

#include <cstring>
#include <string>
#include <string_view>

#include "third_party/rapidjson.h"
#include "lsp/text_positions.h"
#include "printable/utf8_text.h"

namespace lsp {

// RapidJSON's writer, whose every string, key or value, its own or in a
// value it is given whole (the client's, sent back), is written as UTF-8:
// text that is not (a script's bytes in a message) with U+FFFD as the
// check's JSON writes it, so that no client refuses the message.
class JsonWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
    using Base = rapidjson::Writer<rapidjson::StringBuffer>;

public:
    using Base::Base;

    bool String(const char* text, rapidjson::SizeType length, bool copy = false) {
        const std::string valid = ValidUtf8({text, length});
        return Base::String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()), copy);
    }
    bool String(const char* text) { return String(text, Length(text)); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy = false) {
        return String(text, length, copy);
    }
    bool Key(const char* text) { return Key(text, Length(text)); }

private:
    static rapidjson::SizeType Length(const char* text) {
        return static_cast<rapidjson::SizeType>(std::strlen(text));
    }
};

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
