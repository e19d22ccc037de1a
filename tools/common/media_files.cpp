/*
 * Collects the media paths a project refers to, each with a label saying where it is used, and
 * tells whether such a path leads to a file. Absence looks at the disk on each call and words the
 * reason for a message, while FileLookup::IsThere answers yes or no from two bounded tables, one
 * of files and one of folders. Both go through NativePath first, then EntryAt. An answer stays as
 * first found for as long as its slot holds the key.
 */
#include "media_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "ztdatamanager/native_path.h"
#include "ztdatamanager/track_kinds.h"

namespace ztpj {

namespace {

using ztdatamanager::PhotoScene;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// Labels count from 1: slot key 2 and image index 0 of owner "scene 1 template 2" give "scene 1
// template 2 slot 3 image 1".
void AddTemplateUses(std::vector<MediaUse>& uses, const std::string& owner,
                     const TemplateClip& clip) {
    uses.push_back({clip.templatePath, owner});
    uses.push_back({clip.settingsPath, owner + " settings"});
    for (const auto& [slot, images] : clip.slots)
        for (std::size_t i = 0; i < images.size(); ++i)
            uses.push_back({images[i], owner + " slot " + SlotNumber(slot) + " image " +
                                           std::to_string(i + 1)});
}

void AddTrackUses(std::vector<MediaUse>& uses, const char* track,
                  const std::vector<TrackClip>& clips) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        uses.push_back(
            {clips[i].clip.path, std::string(track) + " track clip " + std::to_string(i + 1)});
}

enum class Entry { kNothing, kFile, kFolder };

Entry EntryAt(const std::string& nativePath) {
    struct stat status;
    // A failed stat counts as nothing there whatever the cause, a folder that may not be searched
    // included. Links are followed, so a dangling one is nothing too.
    if (stat(nativePath.c_str(), &status) != 0) return Entry::kNothing;
    return S_ISDIR(status.st_mode) ? Entry::kFolder : Entry::kFile;
}

// The folder of an absolute path in POSIX form ("/a/b" of "/a/b/c.png"),
// which the system resolves a folder at a time: nothing below a folder that
// cannot be looked up can be. Empty for other paths (Windows', whose C
// library tells folders apart by how their paths end).
std::string FolderOf(const std::string& nativePath) {
    if (nativePath.size() < 2 || nativePath[0] != '/' || nativePath[1] == '/') return {};
    // "/c.png" has its last slash at 0, where the folder is "/" itself and not an empty string.
    const std::size_t end = nativePath.rfind('/');
    return nativePath.substr(0, end == 0 ? 1 : end);
}

std::size_t SlotOf(std::size_t slots, const std::string& key) {
    return std::hash<std::string>{}(key) % slots;
}

// Twice as many slots in table (16 at first), up to most, with the keys it
// holds.
template <class Table>
void Grow(Table& table, std::size_t most) {
    decltype(table.slots) slots(std::min(std::max<std::size_t>(16, 2 * table.slots.size()), most));
    table.filled = 0;
    for (auto& slot : table.slots) {
        if (!slot.filled) continue;
        auto& moved = slots[SlotOf(slots.size(), slot.key)];
        // Counted before the move marks the slot filled, so two keys landing in one slot count
        // once and the later one stays. Plain doubling keeps keys apart; only a size cut down to
        // most can bring them together.
        table.filled += !moved.filled;
        moved = std::move(slot);
    }
    table.slots = std::move(slots);
}

// What table remembers for key, else lookUp(), then remembered in key's slot.
template <class Table, class LookUp>
bool Remember(Table& table, std::size_t most, const std::string& key, LookUp lookUp) {
    // An empty table passes this test too (0 >= 0), so there is a slot to index below. With 16
    // slots, the call after the eighth is filled grows to 32.
    if (table.slots.size() < most && 2 * table.filled >= table.slots.size()) Grow(table, most);
    auto& slot = table.slots[SlotOf(table.slots.size(), key)];
    // Each key has one possible slot and no probing: a different key found there is overwritten,
    // and costs a new lookup when next asked for.
    if (!slot.filled || slot.key != key) {
        slot.there = lookUp();
        slot.key = key;
        table.filled += !slot.filled;
        slot.filled = true;
    }
    return slot.there;
}

}  // namespace

std::vector<MediaUse> MediaUses(const ztdatamanager::Project& project) {
    std::vector<MediaUse> uses;
    if (!project.background.imagePath.empty())
        uses.push_back({project.background.imagePath, "background image"});
    for (std::size_t s = 0; s < project.scenes.size(); ++s) {
        const std::string scene = "scene " + std::to_string(s + 1);
        if (const auto* video = std::get_if<VideoScene>(&project.scenes[s])) {
            uses.push_back({video->clip.path, scene + " video"});
            continue;
        }
        const auto& templates = std::get<PhotoScene>(project.scenes[s]).templates;
        for (std::size_t t = 0; t < templates.size(); ++t)
            AddTemplateUses(uses, scene + " template " + std::to_string(t + 1), templates[t]);
    }
    for (const ztdatamanager::TrackKindInfo& track : ztdatamanager::kTrackKinds)
        AddTrackUses(uses, track.projectName, project.*track.clips);
    return uses;
}

// Widened before adding, so that slot 2147483647 gives "2147483648" instead of overflowing
// int32_t.
std::string SlotNumber(int32_t slot) { return std::to_string(int64_t{slot} + 1); }

std::string Absence(const std::string& path) {
    const std::optional<std::string> native = ztdatamanager::NativePath(path);
    if (!native) return "its drive is not mapped on this system, only Z: is";
    switch (EntryAt(*native)) {
        case Entry::kNothing: return *native + " does not exist";
        case Entry::kFolder: return *native + " is a directory";
        case Entry::kFile: break;
    }
    // An empty string means that the file is there.
    return {};
}

bool FileLookup::IsThere(const std::string& path) {
    return Remember(files_, kRemembered, path, [this, &path] {
        const std::optional<std::string> native = ztdatamanager::NativePath(path);
        if (!native) return false;
        // Files sharing a missing folder cost one stat for the folder, not one each. The nested
        // Remember fills folders_ only, so the outer call's reference into files_ stays valid.
        if (const std::string folder = FolderOf(*native);
            !folder.empty() && !Remember(folders_, kRemembered, folder,
                                         [&folder] { return EntryAt(folder) == Entry::kFolder; }))
            return false;
        return EntryAt(*native) == Entry::kFile;
    });
}

}  // namespace ztpj
