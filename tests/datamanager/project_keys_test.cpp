// The members of the file, written once in project_keys.h: the writer
// writes each object's members as the header's tables spell and order them,
// and the reader knows each member by that spelling and no other.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datamanager/format/project_keys.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/track_kinds.h"

namespace {

namespace keys = ztdatamanager::keys;
using nlohmann::ordered_json;

// A project with every kind of object the file holds: both kinds of scene,
// a slot, a rectangle, a path that is not UTF-8 and a clip in every track.
ztdatamanager::Project EveryObject() {
    using namespace ztdatamanager;
    Project project;
    project.background = {1, 2, 3, "Z:\\bg.png"};
    project.scenes.push_back(VideoScene{{"Z:\\v.avi", 0.0, 1.0, Rect{1, 2, 3, 4}}});
    TemplateClip clip{"Z:\\t.swf", "Z:\\t.ini", {}};
    clip.slots[0] = {"Z:\\\xC4.png"};
    project.scenes.push_back(PhotoScene{{clip}});
    for (const TrackKindInfo& track : kTrackKinds)
        (project.*track.clips).push_back({{"Z:\\c.avi", 0.5, 2.0, std::nullopt}, 1.0});
    return project;
}

std::vector<std::string> Names(const ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& member : object.items()) names.push_back(member.key());
    return names;
}

// The names of an object's members in the header's table.
template <typename Fields>
std::vector<std::string> NamesOf(const Fields& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields) names.emplace_back(field.key);
    return names;
}

TEST(ProjectKeysTest, TheWriterWritesEachObjectAsTheHeaderSpellsAndOrdersIt) {
    const ordered_json file = ordered_json::parse(ztdatamanager::FormatProjectText(EveryObject()));
    EXPECT_EQ(Names(file), NamesOf(ztdatamanager::kRootFields));
    EXPECT_EQ(Names(file[keys::kBackground]), NamesOf(ztdatamanager::kBackgroundFields));

    const ordered_json& video = file[keys::kScenes][0];
    EXPECT_EQ(Names(video),
              (std::vector<std::string>{std::string(keys::kKind), std::string(keys::kClip)}));
    EXPECT_EQ(video[keys::kKind], keys::kVideoKind);
    EXPECT_EQ(Names(video[keys::kClip]), NamesOf(ztdatamanager::kClipFields));
    EXPECT_EQ(Names(video[keys::kClip][keys::kRect]), NamesOf(ztdatamanager::kRectFields));

    const ordered_json& photo = file[keys::kScenes][1];
    EXPECT_EQ(Names(photo),
              (std::vector<std::string>{std::string(keys::kKind), std::string(keys::kTemplates)}));
    EXPECT_EQ(photo[keys::kKind], keys::kPhotoKind);
    const ordered_json& clip = photo[keys::kTemplates][0];
    EXPECT_EQ(Names(clip), NamesOf(ztdatamanager::kTemplateFields));
    EXPECT_EQ(Names(clip[keys::kSlots][0]), NamesOf(ztdatamanager::kSlotFields));
    EXPECT_EQ(Names(clip[keys::kSlots][0][keys::kImages][0]), NamesOf(ztdatamanager::kBytesFields));

    std::vector<std::string> tracks;
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds)
        tracks.push_back(track.projectName);
    EXPECT_EQ(Names(file[keys::kTracks]), tracks);
    for (const std::string& track : tracks)
        EXPECT_EQ(Names(file[keys::kTracks][track][0]), NamesOf(ztdatamanager::kTrackClipFields))
            << track;
}

// Every object member of the text, by the JSON pointer of its object.
void CollectMembers(const ordered_json& value, const ordered_json::json_pointer& at,
                    std::vector<std::pair<ordered_json::json_pointer, std::string>>& members) {
    if (value.is_object()) {
        for (const auto& member : value.items()) {
            members.emplace_back(at, member.key());
            CollectMembers(member.value(), at / member.key(), members);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) CollectMembers(value[i], at / i, members);
    }
}

// The written text reads back; each member respelt is refused by name, so
// the reader matches each member on the spelling the writer used.
TEST(ProjectKeysTest, TheReaderKnowsEachMemberByTheWritersSpelling) {
    const std::string text = ztdatamanager::FormatProjectText(EveryObject());
    ASSERT_TRUE(ztdatamanager::ParseProjectText(text, "p").ok());
    const ordered_json file = ordered_json::parse(text);
    std::vector<std::pair<ordered_json::json_pointer, std::string>> members;
    CollectMembers(file, ordered_json::json_pointer(), members);
    ASSERT_GT(members.size(), 40u);
    for (const auto& [at, name] : members) {
        if (at.empty() && name == keys::kFormat) continue;  // then it is no project at all
        ordered_json respelt = file;
        ordered_json& object = respelt[at];
        ordered_json renamed = ordered_json::object();
        for (const auto& member : object.items())
            renamed[member.key() == name ? name + "X" : member.key()] = member.value();
        object = renamed;
        const ztdatamanager::LoadResult result =
            ztdatamanager::ParseProjectText(respelt.dump(2), "p");
        EXPECT_FALSE(result.ok()) << at.to_string() << " " << name;
        EXPECT_NE(result.error.find("unknown member \"" + name + "X\""), std::string::npos)
            << at.to_string() << " " << name << ": " << result.error;
    }
}

// A file's first bytes as the writer writes them, blanks aside.
TEST(ProjectKeysTest, AProjectFileIsKnownByItsFirstMember) {
    const std::string written = ztdatamanager::FormatProjectText({});
    const struct {
        std::string start;
        bool project;
    } cases[] = {
        {written.substr(0, ztdatamanager::kProjectStartBytes), true},
        {"{\"format\":\"ztpj\"", true},
        {" \r\n\t{ \"format\" :\n\"ztpj\", ...", true},
        {"{\"format\":\"ztp", false},
        {"{\"format\":\"ztpjx\"", false},
        {"{\"Format\":\"ztpj\"", false},
        {"{\"version\":1,\"format\":\"ztpj\"", false},
        {"[{\"format\":\"ztpj\"", false},
        {"{ \"format \":\"ztpj\"", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ztdatamanager::StartsLikeProjectFile(c.start), c.project) << c.start;
}

}  // namespace
