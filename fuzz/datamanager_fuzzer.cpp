// The SS_ operations of the real data manager, driven by the input as a
// sequence of calls, against a deliberately simple model of what they must
// do (vectors and linear searches, written from docs/datamanager.md). Every
// call's result must be the model's; now and then, and for every project at
// the end, the saved file must print and read back as the model's project.
// Every project is closed at the end of an input, since the data manager's
// state is the process's.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ztdatamanager/project_file.h"
#include "ztdatamanager/ztdatamanager.h"

namespace {

using ztdatamanager::Background;
using ztdatamanager::MediaClip;
using ztdatamanager::PhotoScene;
using ztdatamanager::Project;
using ztdatamanager::Rect;
using ztdatamanager::TemplateClip;
using ztdatamanager::TrackClip;
using ztdatamanager::VideoScene;

// Status results of the calls that change or save something. Calls that create something return a
// handle instead, and there 0 means refused.
constexpr int32_t kDone = 0;
constexpr int32_t kRefused = 1;
constexpr TrackIndex kMusicTrack = 3;
// Expected from the track getters for a project that is not open. Video clips also carry it as
// madeFor, which is only looked at for audio clips.
constexpr TrackIndex kNoTrack = -1;
// Two open projects are enough to try handles of one project on the other, while the saves at the
// end of an input stay few.
constexpr std::size_t kMostOpenProjects = 2;
// In the order of the getters in TrackIndices. The model keeps track n at position n - 1 of its
// tracks array.
constexpr TrackIndex kTrackIndices[] = {1, 2, 3, 4};  // effect, illustration, music, text

// The trap ends the process abnormally, which makes the fuzzer keep the current input as a crash.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "datamanager fuzzer: %s\n", what.c_str());
    __builtin_trap();
}

// Both sides are widened to 64 bits so that signed statuses and unsigned handles share one check:
// a result of -1 stays different from the handle 0xFFFFFFFF, which would be equal in 32 bits.
void Expect(const char* call, int64_t expected, int64_t actual) {
    if (expected != actual)
        Fail(std::string(call) + " returned " + std::to_string(actual) + ", expected " +
             std::to_string(expected));
}

// A private directory for the saved files, with a final slash: in memory
// where there is a tmpfs, since every save is flushed to the disk.
// Removed when the process ends normally.
const std::string& ScratchDirectory() {
    struct Directory {
        Directory() {
            const bool inMemory = std::filesystem::is_directory("/dev/shm");
            std::string pattern = std::string(inMemory ? "/dev/shm" : "/tmp") + "/ztdm-fuzz-XXXXXX";
            if (!mkdtemp(pattern.data())) Fail("cannot make a scratch directory");
            path = pattern + "/";
        }
        ~Directory() {
            // The overload with an error code is used because an exception leaving a destructor
            // would terminate the process.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    // Made on the first call and then shared by all inputs of the process, so files of earlier
    // inputs may still lie in it.
    static const Directory directory;
    return directory.path;
}

// ---- The model ------------------------------------------------------------

// An item of a sequence addressed by index: the index it was last given,
// or none once a newer item took that index over.
template <typename Item>
struct Indexed {
    Item item;
    std::optional<int32_t> index;
};

// An entry without an index compares unequal to any number, so an item whose index was taken over
// can no longer be reached, though it keeps its place in the sequence.
template <typename Item>
Item* FindByIndex(std::vector<Indexed<Item>>& items, int32_t index) {
    for (Indexed<Item>& entry : items)
        if (entry.index == index) return &entry.item;
    return nullptr;
}

// Before the item at the smallest index not below index, or at the end;
// the new item takes the index over.
template <typename Item>
void InsertAtIndex(std::vector<Indexed<Item>>& items, int32_t index, Item item) {
    // With items at indices 2 and 5, inserting at 3 lands before 5. Inserting at 2 again lands
    // before the old 2, which loses its index; the order is then new 2, old item without index, 3,
    // 5. Inserting at 9 appends.
    std::size_t at = items.size();
    std::optional<int32_t> smallest;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<int32_t> given = items[i].index;
        if (given && *given >= index && (!smallest || *given < *smallest)) {
            smallest = given;
            at = i;
        }
    }
    // This has to come after the search, which needs the old holder of the index to find the
    // place, and before the insertion, or the new item would lose its index as well. It keeps each
    // index with one item at most.
    for (Indexed<Item>& entry : items)
        if (entry.index == index) entry.index.reset();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), {std::move(item), index});
}

// A clip belongs to no project when it is made. Placing it, in a track or as a scene, sets the
// owner, and nothing but closing that project ends this, so a clip can be placed only once.
struct ModelClip {
    uint32_t handle;
    bool audio;
    MediaClip media;
    TrackIndex madeFor;
    ProjectHandle owner = 0;  // 0 while unplaced
};

// Belongs to its project from creation on, but can be reached by scene index only once it is
// placed. The project's scene list holds just the handle; the content stays here.
struct ModelPhotoScene {
    SceneHandle handle;
    ProjectHandle project;
    bool placed = false;
    std::vector<Indexed<TemplateClip>> templates;
};

// The order in a track is the order of the vector, as given by the insert position; startInTrack
// plays no part in it.
struct Placement {
    ClipHandle clip;
    double startInTrack;
};

struct ModelProject {
    ProjectHandle handle;
    Background background;
    std::vector<Indexed<uint32_t>> scenes;  // photo scene or video clip handles, in playing order
    std::array<std::vector<Placement>, 4> tracks;
};

// The Find functions return pointers into these vectors, so a pointer is good only until the next
// element is added to or erased from the same vector. Sessions look handles up afresh for each
// call.
struct Model {
    std::vector<ModelProject> projects;
    std::vector<ModelPhotoScene> photoScenes;
    std::vector<ModelClip> clips;

    template <typename Item>
    static Item* Find(std::vector<Item>& items, uint32_t handle) {
        for (Item& item : items)
            if (item.handle == handle) return &item;
        return nullptr;
    }
    // Each lookup searches one kind only, so a valid handle of another kind is as unknown here as
    // a bogus one.
    ModelProject* FindProject(uint32_t handle) { return Find(projects, handle); }
    ModelPhotoScene* FindPhotoScene(uint32_t handle) { return Find(photoScenes, handle); }
    ModelClip* FindClip(uint32_t handle) { return Find(clips, handle); }

    // The template clip that a call naming scene and clip index reaches.
    TemplateClip* FindTemplate(ProjectHandle project, int32_t sceneIndex, int32_t clipIndex) {
        ModelPhotoScene* scene = FindInsertedPhotoScene(project, sceneIndex);
        return scene ? FindByIndex(scene->templates, clipIndex) : nullptr;
    }

    // Goes from project to scene index to handle to photo scene. Null when any step fails, which
    // includes a video clip standing at that index, since its handle is not among the photo
    // scenes.
    ModelPhotoScene* FindInsertedPhotoScene(ProjectHandle project, int32_t sceneIndex) {
        ModelProject* state = FindProject(project);
        const uint32_t* scene = state ? FindByIndex(state->scenes, sceneIndex) : nullptr;
        return scene ? FindPhotoScene(*scene) : nullptr;
    }

    // Projects go first because the clip rule asks whether any is left: unplaced clips live on
    // while some project is open. With A and B open, an unplaced clip survives closing A and goes
    // with B. Photo scenes go with their project, placed or not.
    void Close(ProjectHandle project) {
        EraseIf(projects, [&](const ModelProject& p) { return p.handle == project; });
        EraseIf(photoScenes, [&](const ModelPhotoScene& s) { return s.project == project; });
        EraseIf(clips, [&](const ModelClip& c) {
            return c.owner == project || (projects.empty() && c.owner == 0);
        });
    }

    // Puts together the project a save must produce, from the handles in playing order. Media are
    // looked up only now, so a rectangle set after a clip was placed still counts.
    Project Expected(const ModelProject& state) {
        Project project;
        project.background = state.background;
        for (const Indexed<uint32_t>& entry : state.scenes) {
            if (const ModelPhotoScene* photo = FindPhotoScene(entry.item)) {
                PhotoScene scene;
                for (const Indexed<TemplateClip>& clip : photo->templates)
                    scene.templates.push_back(clip.item);
                project.scenes.emplace_back(std::move(scene));
            } else {
                // InsertScene lets in only photo scenes and video clips, and a placed clip stays
                // until its owner closes, so the lookup cannot give null here.
                project.scenes.emplace_back(VideoScene{FindClip(entry.item)->media});
            }
        }
        // Must follow the track numbering: effect, illustration, music, text for positions 0 to 3.
        std::vector<TrackClip>* tracks[] = {&project.effectTrack, &project.illustrationTrack,
                                            &project.musicTrack, &project.textTrack};
        for (std::size_t t = 0; t < state.tracks.size(); ++t)
            for (const Placement& placed : state.tracks[t])
                tracks[t]->push_back({FindClip(placed.clip)->media, placed.startInTrack});
        return project;
    }

private:
    template <typename Item, typename Predicate>
    static void EraseIf(std::vector<Item>& items, Predicate predicate) {
        items.erase(std::remove_if(items.begin(), items.end(), predicate), items.end());
    }
};

// ---- Drawing arguments from the input ------------------------------------

class Arguments {
public:
    // Borrows the input without copying it, so the data has to outlive this object.
    Arguments(const uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

    bool More() const { return next_ < end_; }
    // The input is read from front to back; past its end every byte is 0.
    uint8_t Byte() { return More() ? *next_++ : 0; }
    bool Bool() { return Byte() & 1; }

    // A handle given so far (preferably of the pool's kind) or a bogus one.
    uint32_t Handle(const std::vector<uint32_t>& pool) {
        // Bytes below 200 pick from the wanted pool, 200 to 229 from all handles given, the rest
        // go to the bogus values. A pool of 3 and byte 10 give entry 10 % 3 = 1. An empty pool
        // falls through to the next source. Pools keep the handles of closed projects, so stale
        // ones are tried too.
        const uint8_t choice = Byte();
        if (choice < 200 && !pool.empty()) return pool[choice % pool.size()];
        if (choice < 230 && !given_.empty()) return given_[choice % given_.size()];
        switch (choice % 4) {
            case 0: return 0;
            case 1: return 0xFFFFFFFFu;
            case 2: return given_.empty() ? 1 : given_.back() + 1;
            default: return Raw<uint32_t>();
        }
    }

    // Mostly small, also negative and huge.
    int32_t Index() {
        // Bytes below 200 give 0 to 7, so that calls often meet an index already in use. Above
        // that, 200 gives -1, 201 the largest value, 202 the smallest, and 203 takes four more
        // bytes.
        const uint8_t choice = Byte();
        if (choice < 200) return choice % 8;
        switch (choice % 4) {
            case 0: return -1;
            case 1: return std::numeric_limits<int32_t>::max();
            case 2: return std::numeric_limits<int32_t>::min();
            default: return Raw<int32_t>();
        }
    }

    double Time() {
        static const double kTimes[] = {-1.0,
                                        0.0,
                                        -0.0,
                                        2.5,
                                        1e21,
                                        1e-7,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
        // Byte 12 gives entry 12 % 9 = 3, which is 2.5. Bytes from 250 on take the next bytes as
        // an arbitrary double, which may also be a NaN.
        const uint8_t choice = Byte();
        if (choice < 250) return kTimes[choice % std::size(kTimes)];
        return Raw<double>();
    }

    // A length byte, then that many bytes: any but NUL, so non-UTF-8 and
    // control characters included.
    std::string Text(std::size_t maxLength = 64) {
        // The length is capped at maxLength. Zero bytes become 1 because the text is handed over
        // as a C string, which would otherwise end earlier than the model's copy. Once the input
        // is used up, the length is 0 and the text empty.
        std::string text(std::min<std::size_t>(Byte(), maxLength), '\0');
        for (char& c : text) c = static_cast<char>(std::max<uint8_t>(Byte(), 1));
        return text;
    }

    void Given(uint32_t handle) { given_.push_back(handle); }

private:
    // The next sizeof(Value) bytes as they lie in memory.
    template <typename Value>
    Value Raw() {
        // Collected byte by byte so that an input running out supplies zeros, then copied with
        // memcpy, which needs no alignment.
        uint8_t bytes[sizeof(Value)];
        for (uint8_t& byte : bytes) byte = Byte();
        Value value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    const uint8_t* next_;
    const uint8_t* end_;
    std::vector<uint32_t> given_;  // every handle returned in this input
};

// ---- The calls -------------------------------------------------------------

class Session {
public:
    // One session handles one input. Its model starts empty while the data manager lives as long
    // as the process, so the two agree only if the previous input left no project open.
    Session(const uint8_t* data, std::size_t size) : args_(data, size) {}

    void Run() {
        while (args_.More()) Step();
        while (!model_.projects.empty()) {
            // A copy of the handle, since Close erases the model entry it comes from. Each round
            // removes one project, so the loop ends.
            const ProjectHandle project = model_.projects.front().handle;
            SaveAndCompare(project, true);
            Close(project);
        }
        // A clip can be made only while some project is open, so a handle returned here would show
        // that a project survived the closing loop.
        Expect("SS_VideoClip_New with no project open", 0,
               SS_VideoClip_New("v.avi", -1.0, -1.0, 0, 0));
    }

private:
    void Step() {
        // Changing the number of cases changes the meaning of each selector byte, and with it what
        // inputs collected earlier do.
        switch (args_.Byte() % 14) {
            case 0: CreateProject(); break;
            case 1: Close(args_.Handle(projects_)); break;
            case 2: SaveAndCompare(args_.Handle(projects_), false); break;
            case 3: SaveRefused(); break;
            case 4: SetBackground(); break;
            case 5: NewScene(); break;
            case 6: InsertScene(); break;
            case 7: InsertTemplate(); break;
            case 8: InsertImages(); break;
            case 9: NewVideoClip(); break;
            case 10: NewAudioClip(); break;
            case 11: SetRect(); break;
            case 12: InsertClipItem(); break;
            default: TrackIndices(); break;
        }
    }

    // made is the model's verdict. A refused creation must return 0; a successful one must return
    // a handle new to this input, across all kinds and including those of closed projects. The
    // rest of the model relies on that uniqueness.
    void Created(const char* call, uint32_t handle, bool made, std::vector<uint32_t>& pool) {
        if (!made) return Expect(call, 0, handle);
        if (handle == 0 || !handles_.insert(handle).second)
            Fail(std::string(call) + " gave the handle " + std::to_string(handle) +
                 ", which is 0 or was given before");
        pool.push_back(handle);
        args_.Given(handle);
    }

    void CreateProject() {
        if (model_.projects.size() >= kMostOpenProjects) return;  // each is saved at the end
        const ProjectHandle project = SS_CreateNewProject();
        Created("SS_CreateNewProject", project, true, projects_);
        model_.projects.push_back({project, {}, {}, {}});
    }

    void Close(ProjectHandle project) {
        // Asked before the model changes. A handle already closed or never given must be refused,
        // and then the model stays as it is.
        const bool open = model_.FindProject(project) != nullptr;
        Expect("SS_CloseProject", open ? kDone : kRefused, SS_CloseProject(project));
        if (open) model_.Close(project);
    }

    // Saves to a file and requires it to read back as the model's project;
    // at the end of an input, also to be the model's project printed, byte
    // for byte (every print costs a 2 MiB buffer, so not on every save).
    void SaveAndCompare(ProjectHandle project, bool byteForByte) {
        ModelProject* state = model_.FindProject(project);
        const std::string path = ScratchDirectory() + "saved.ztpj";
        Expect("SS_SaveProject", state ? kDone : kRefused, SS_SaveProject(project, path.c_str()));
        if (!state) return;
        // The cheap check compares the loaded project with the expected one and is enough when
        // they are equal. Otherwise, or when byteForByte is set, the file's text decides, and a
        // project that compared unequal must also print to that same text.
        const Project expected = model_.Expected(*state);
        const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(path);
        if (!loaded.ok()) Fail("the saved file does not load: " + loaded.error);
        // Times that are NaN equal nothing: such projects are compared as text.
        const bool same = *loaded.project == expected;
        if (same && !byteForByte) return;
        const std::string expectedText = ztdatamanager::FormatProjectText(expected);
        std::ifstream file(path, std::ios::binary);
        std::ostringstream written;
        written << file.rdbuf();
        if (written.str() != expectedText)
            Fail("the saved file is not the model's project; expected:\n" + expectedText +
                 "\nsaved:\n" + written.str());
        if (!same && ztdatamanager::FormatProjectText(*loaded.project) != expectedText)
            Fail("the saved file reads back as another project than it holds");
    }

    // Saves that must fail and leave nothing behind: no path, an empty one,
    // a missing directory, a destination that is a directory.
    void SaveRefused() {
        const std::string& scratch = ScratchDirectory();
        const std::string directory = scratch + "directory.ztpj";
        // Does nothing when an earlier call already made the directory.
        std::filesystem::create_directory(directory);
        const std::string missing = scratch + "missing/saved.ztpj";
        const char* paths[] = {nullptr, "", missing.c_str(), directory.c_str()};
        const ProjectHandle project = args_.Handle(projects_);
        // The project may be open or not: these paths must be refused either way, so the model
        // need not be asked.
        Expect("SS_SaveProject to an unusable path", kRefused,
               SS_SaveProject(project, paths[args_.Byte() % std::size(paths)]));
        // saved.ztpj may remain from an earlier successful save and directory.ztpj is made above.
        // Any other name, such as a temporary file or the missing directory, was left by the
        // failed save.
        for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
            const std::string name = entry.path().filename().string();
            if (name != "saved.ztpj" && name != "directory.ztpj")
                Fail("a failed save left " + name + " behind");
        }
        if (!std::filesystem::is_directory(directory)) Fail("a failed save replaced a directory");
    }

    void SetBackground() {
        const ProjectHandle project = args_.Handle(projects_);
        BackgroundInfo info;
        // The zeros also supply the path's terminator, since only the path's own bytes are copied
        // in below.
        std::memset(&info, 0, sizeof info);
        info.red = args_.Byte();
        info.green = args_.Byte();
        info.blue = args_.Byte();
        for (uint8_t& reserved : info.reserved) reserved = args_.Byte();  // never read
        // 0xFF: no terminator within the record; 0xFE: the longest path it holds.
        const uint8_t form = args_.Byte();
        const bool terminated = form != 0xFF;
        std::string path = args_.Text();
        // Form 0xFF fills the whole field and leaves no room for a terminator, which must be
        // refused. Form 0xFE stops one byte short, so the zeroed last byte ends the path and it
        // must be accepted in full.
        if (form >= 0xFE) path.resize(sizeof info.imagePath - (terminated ? 1 : 0), 'x');
        std::memcpy(info.imagePath, path.data(), path.size());
        const bool nullRecord = args_.Byte() == 0xFF;

        ModelProject* state = model_.FindProject(project);
        const bool accepted = state && terminated && !nullRecord;
        Expect("SS_Project_SetBackColorInfo", accepted ? kDone : kRefused,
               SS_Project_SetBackColorInfo(project, nullRecord ? nullptr : &info));
        // An accepted call replaces color and path together; an empty path clears the earlier one.
        if (accepted) state->background = {info.red, info.green, info.blue, path};
    }

    void NewScene() {
        const ProjectHandle project = args_.Handle(projects_);
        const bool open = model_.FindProject(project) != nullptr;
        const SceneHandle scene = SS_MainVideoTrack_NewScene(project);
        Created("SS_MainVideoTrack_NewScene", scene, open, scenes_);
        // Not placed yet, so calls that address scenes by index do not reach it until InsertScene
        // has succeeded.
        if (open) model_.photoScenes.push_back({scene, project, false, {}});
    }

    void InsertScene() {
        const ProjectHandle project = args_.Handle(projects_);
        const int32_t index = args_.Index();
        // The call takes photo scenes and video clips alike, so one bit chooses the pool to draw
        // from.
        const uint32_t scene = args_.Handle(args_.Bool() ? scenes_ : clips_);
        ModelProject* state = model_.FindProject(project);
        ModelPhotoScene* photo = model_.FindPhotoScene(scene);
        ModelClip* clip = model_.FindClip(scene);
        // Handles are unique across kinds, so photo and clip are never both set. A photo scene
        // fits only its own project and only once; a clip has to be a video clip without an owner.
        const bool placeable = photo ? photo->project == project && !photo->placed
                                     : clip && !clip->audio && clip->owner == 0;
        const bool accepted = state && index >= 0 && placeable;
        Expect("SS_MainVideoTrack_InsertScene", accepted ? kDone : kRefused,
               SS_MainVideoTrack_InsertScene(project, index, scene));
        if (!accepted) return;
        if (photo) photo->placed = true;
        if (clip) clip->owner = project;
        InsertAtIndex(state->scenes, index, scene);
    }

    void InsertTemplate() {
        const ProjectHandle project = args_.Handle(projects_);
        const int32_t sceneIndex = args_.Index();
        const int32_t clipIndex = args_.Index();
        const std::string templatePath = args_.Text();
        const std::string settingsPath = args_.Text();
        const uint8_t missing = args_.Byte();  // 0xFF: no template path, 0xFE: no settings path
        ModelPhotoScene* scene = model_.FindInsertedPhotoScene(project, sceneIndex);
        // Both texts are drawn even when one is replaced by null, so this byte does not shift how
        // the following input is read. An empty path is accepted; only a missing one is refused.
        const bool accepted = scene && clipIndex >= 0 && missing < 0xFE;
        Expect("SS_MainVideoTrack_InsertSwfImageClipToScene", accepted ? kDone : kRefused,
               SS_MainVideoTrack_InsertSwfImageClipToScene(
                   project, sceneIndex, clipIndex, missing == 0xFF ? nullptr : templatePath.c_str(),
                   missing == 0xFE ? nullptr : settingsPath.c_str()));
        if (accepted)
            InsertAtIndex(scene->templates, clipIndex,
                          TemplateClip{templatePath, settingsPath, {}});
    }

    void InsertImages() {
        const ProjectHandle project = args_.Handle(projects_);
        const int32_t sceneIndex = args_.Index();
        const int32_t clipIndex = args_.Index();
        const int32_t slotIndex = args_.Index();
        // Zero to four images; an empty list is a valid call that adds nothing.
        std::vector<std::string> images(args_.Byte() % 5);
        for (std::string& image : images) image = args_.Text();
        std::vector<const char*> pointers;
        for (const std::string& image : images) pointers.push_back(image.c_str());
        const std::size_t hole = args_.Byte() % 16;  // below the count: that entry is null
        if (hole < images.size()) pointers[hole] = nullptr;
        pointers.push_back("beyond the count.jpg");  // must not be read
        const int32_t count = args_.Byte() == 0xFF ? -1 : static_cast<int32_t>(images.size());

        TemplateClip* clip = model_.FindTemplate(project, sceneIndex, clipIndex);
        // All or nothing: with three images and hole 1, the first path is valid, yet the call must
        // be refused and no image added.
        const bool accepted = clip && slotIndex >= 0 && count >= 0 && hole >= images.size();
        Expect("SS_MainVideoTrack_InsertImagesToClip", accepted ? kDone : kRefused,
               SS_MainVideoTrack_InsertImagesToClip(project, sceneIndex, clipIndex, slotIndex,
                                                    pointers.data(), count));
        // Looking up a slot creates it when it is absent, so an empty list must not get that far.
        // Images for a slot already in use are appended.
        if (accepted && !images.empty()) {
            std::vector<std::string>& slot = clip->slots[slotIndex];
            slot.insert(slot.end(), images.begin(), images.end());
        }
    }

    void NewVideoClip() {
        const std::string path = args_.Text();
        const bool nullPath = args_.Byte() == 0xFF;
        const double start = args_.Time();
        const double end = args_.Time();
        // Passed for both trailing arguments and left out of the model, so a nonzero value must
        // not change the outcome.
        const int32_t reserved = args_.Bool() ? 0 : static_cast<int32_t>(args_.Byte());
        // No project is named in the call; it is enough that any is open. The same holds for audio
        // clips.
        const bool made = !nullPath && !model_.projects.empty();
        const ClipHandle clip =
            SS_VideoClip_New(nullPath ? nullptr : path.c_str(), start, end, reserved, reserved);
        Created("SS_VideoClip_New", clip, made, clips_);
        if (made) model_.clips.push_back({clip, false, {path, start, end, std::nullopt}, kNoTrack});
    }

    void NewAudioClip() {
        const std::string path = args_.Text();
        const bool nullPath = args_.Byte() == 0xFF;
        const double start = args_.Time();
        const double end = args_.Time();
        // The remainder keeps the sign, so this spans -5 to 5 and includes tracks that do not
        // exist. The clip is made regardless; only one made for the music track can be placed
        // later.
        const TrackIndex track = args_.Index() % 6;
        const bool made = !nullPath && !model_.projects.empty();
        const ClipHandle clip =
            SS_AudioClip_New(nullPath ? nullptr : path.c_str(), start, end, track);
        Created("SS_AudioClip_New", clip, made, clips_);
        if (made) model_.clips.push_back({clip, true, {path, start, end, std::nullopt}, track});
    }

    void SetRect() {
        const ClipHandle handle = args_.Handle(clips_);
        // Braces evaluate their parts from left to right, so the input bytes reach the four fields
        // in a fixed order, which function arguments would not guarantee.
        const ClipRect rect{args_.Index(), args_.Index(), args_.Index(), args_.Index()};
        const bool nullRect = args_.Byte() == 0xFF;
        ModelClip* clip = model_.FindClip(handle);
        // Placed and unplaced video clips are both accepted, with any four numbers; audio clips
        // have no rectangle.
        const bool accepted = clip && !clip->audio && !nullRect;
        Expect("SS_VideoClip_SetRectPos", accepted ? kDone : kRefused,
               SS_VideoClip_SetRectPos(handle, nullRect ? nullptr : &rect));
        if (accepted) clip->media.rect = Rect{rect.left, rect.top, rect.right, rect.bottom};
    }

    void InsertClipItem() {
        const ProjectHandle project = args_.Handle(projects_);
        const TrackIndex track = args_.Index() % 6;
        const ClipHandle handle = args_.Handle(clips_);
        const double startInTrack = args_.Time();
        ModelProject* state = model_.FindProject(project);
        ModelClip* clip = model_.FindClip(handle);
        const bool trackExists = track >= 1 && track <= 4;
        const std::size_t clipsInTrack =
            state && trackExists ? state->tracks[static_cast<std::size_t>(track - 1)].size() : 0;
        const uint8_t at = args_.Byte();
        // Reaches one position past the last valid one: with 3 clips the result is 0 to 4, where 3
        // appends and 4 must be refused. Bytes from 240 on bring negative and huge positions.
        const int32_t position =
            at < 240 ? static_cast<int32_t>(at % (clipsInTrack + 2)) : args_.Index();
        // An audio clip goes only into the music track, and only if it was made for it; a video
        // clip goes into any of the other three.
        const bool fits = clip && (clip->audio ? track == kMusicTrack && clip->madeFor == track
                                               : track != kMusicTrack);
        // The sign is tested before the cast, since a negative position would turn into a huge
        // unsigned one. Positions shift later clips back and leave no gaps, unlike the indices of
        // scenes and templates.
        const bool accepted = state && trackExists && fits && clip->owner == 0 && position >= 0 &&
                              static_cast<std::size_t>(position) <= clipsInTrack;
        Expect("SS_Track_InsertClipItem", accepted ? kDone : kRefused,
               SS_Track_InsertClipItem(project, track, position, handle, startInTrack));
        if (!accepted) return;
        clip->owner = project;
        std::vector<Placement>& placed = state->tracks[static_cast<std::size_t>(track - 1)];
        placed.insert(placed.begin() + position, {handle, startInTrack});
    }

    void TrackIndices() {
        const ProjectHandle project = args_.Handle(projects_);
        const bool open = model_.FindProject(project) != nullptr;
        // Asks all four getters about the same handle; the answer depends only on whether the
        // project is open, not on what its tracks hold.
        TrackIndex (*const getters[])(ProjectHandle) = {
            SS_EffectTrack_GetTrackIndex, SS_IllutionTrack_GetTrackIndex,
            SS_MusicTrack_GetTrackIndex, SS_TextTrack_GetTrackIndex};
        for (std::size_t i = 0; i < std::size(getters); ++i)
            Expect("SS_..._GetTrackIndex", open ? kTrackIndices[i] : kNoTrack, getters[i](project));
    }

    Arguments args_;
    Model model_;
    std::set<uint32_t> handles_;  // every handle given in this input, to see none given twice
    // Handles are added to these pools and never removed, unlike the model's lists, so that calls
    // on closed projects and their scenes and clips keep being tried.
    std::vector<uint32_t> projects_;
    std::vector<uint32_t> scenes_;
    std::vector<uint32_t> clips_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session(data, size).Run();
    return 0;
}
