// The fixes of the findings that have one obvious fix, as the protocol's
// quick fixes: each finding's diagnostic carries its fix in its data.
#include "lsp/features.h"

namespace lsp {

namespace {

// The edits of a diagnostic's fix, as its data holds them; null when it has none.
const rapidjson::Value* EditsOf(const rapidjson::Value& diagnostic) {
    if (!diagnostic.IsObject()) return nullptr;
    const auto data = diagnostic.FindMember("data");
    if (data == diagnostic.MemberEnd() || !data->value.IsObject()) return nullptr;
    const auto fix = data->value.FindMember("fix");
    if (fix == data->value.MemberEnd() || !fix->value.IsArray() || fix->value.Empty())
        return nullptr;
    for (const rapidjson::Value& edit : fix->value.GetArray())
        if (!edit.IsObject() || !edit.HasMember("range") || !edit.HasMember("newText") ||
            !edit["newText"].IsString())
            return nullptr;
    return &fix->value;
}

}  // namespace

void WriteCodeActions(JsonWriter& out, const std::string& uri,
                      const rapidjson::Value& diagnostics) {
    out.StartArray();
    if (diagnostics.IsArray())
        for (const rapidjson::Value& diagnostic : diagnostics.GetArray()) {
            const rapidjson::Value* edits = EditsOf(diagnostic);
            if (!edits) continue;
            out.StartObject();
            WriteMember(out, "title",
                        std::string("Write \"") + (*edits)[0]["newText"].GetString() + "\"");
            WriteMember(out, "kind", "quickfix");
            out.Key("isPreferred");
            out.Bool(true);
            out.Key("diagnostics");
            out.StartArray();
            diagnostic.Accept(out);
            out.EndArray();
            out.Key("edit");
            out.StartObject();
            out.Key("changes");
            out.StartObject();
            out.Key(uri.c_str(), static_cast<rapidjson::SizeType>(uri.size()));
            edits->Accept(out);
            out.EndObject();
            out.EndObject();
            out.EndObject();
        }
    out.EndArray();
}

}  // namespace lsp
