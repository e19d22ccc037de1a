// The state behind the SS_ operations: the open projects and the clips and
// scenes made for them, addressed by handle.
//
// Projects, scenes and clips draw their handles from one counter, never
// reused, so a handle names one thing only: SS_MainVideoTrack_InsertScene
// tells a photo scene from a video clip by it. A clip belongs to no project
// until it is placed (in a track or as a video scene); a project's clips and
// scenes go when it closes, and clips never placed go when the last open
// project closes, so that no clip is held while no project is open.
//
// A project whose build met a fault (an operation that ran out of memory
// part way, rather than refusing its arguments) lacks what that operation
// was to add: it is marked incomplete, and saving it is refused.
#ifndef ZTDATAMANAGER_REGISTRY_H
#define ZTDATAMANAGER_REGISTRY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "datamanager/format/project_writer.h"
#include "datamanager/model/indexed_sequence.h"
#include "datamanager/model/project_memory.h"
#include "datamanager/model/shared_paths.h"
#include "ztdatamanager/project.h"
#include "ztdatamanager/track_kinds.h"
#include "ztdatamanager/ztdatamanager.h"

namespace ztdatamanager {

constexpr TrackIndex kNoTrack = -1;  // the index given for an unknown project

class Registry {
public:
    ProjectHandle CreateProject();
    bool CloseProject(ProjectHandle project);
    bool SaveProject(ProjectHandle project, const char* path) const;
    bool SetBackground(ProjectHandle project, const BackgroundInfo* info);

    SceneHandle NewScene(ProjectHandle project);
    bool InsertScene(ProjectHandle project, int32_t sceneIndex, uint32_t sceneOrClip);
    bool InsertTemplateClip(ProjectHandle project, int32_t sceneIndex, int32_t clipIndex,
                            const char* templatePath, const char* settingsPath);
    bool InsertImages(ProjectHandle project, int32_t sceneIndex, int32_t clipIndex,
                      int32_t slotIndex, const char* const* imagePaths, int32_t imageCount);

    ClipHandle NewVideoClip(const char* path, double startInFile, double endInFile);
    ClipHandle NewAudioClip(const char* path, double startInFile, double endInFile,
                            TrackIndex track);
    bool SetClipRect(ClipHandle clip, const ClipRect* rect);
    bool InsertClipItem(ProjectHandle project, TrackIndex track, int32_t position, ClipHandle clip,
                        double startInTrack);
    TrackIndex TrackIndexOf(ProjectHandle project, TrackKind kind) const;

    // Marks a project, or every open project, as lacking what a failed
    // operation was to add to it. Neither allocates nor throws.
    void MarkIncomplete(ProjectHandle project) noexcept;
    void MarkAllIncomplete() noexcept;

private:
    enum class ClipKind { kVideo, kAudio };

    using Memory = std::pmr::polymorphic_allocator<std::byte>;

    // A clip's stretch of its media file (as MediaClip), with its path in
    // the clips' memory.
    struct ClipRecord {
        using allocator_type = Memory;
        ClipRecord(ClipKind clipKind, const char* file, double start, double end, TrackIndex track,
                   const Memory& memory)
            : kind(clipKind),
              path(file, memory),
              startInFile(start),
              endInFile(end),
              madeFor(track) {}

        ClipKind kind;
        std::pmr::string path;
        double startInFile;
        double endInFile;
        std::optional<Rect> rect;  // video clips only, when one was given
        TrackIndex madeFor;        // audio clips: the track given at creation
        ProjectHandle owner = 0;   // the project it is placed in; 0 while unplaced
    };

    struct Placement {
        ClipHandle clip;
        const ClipRecord* record;  // the clip's (elements of a node-based map keep their address)
        double startInTrack;
    };

    // A template clip as TemplateClip, in its project's memory, its paths
    // kept by the project's SharedPaths.
    struct TemplateRecord {
        using allocator_type = Memory;
        TemplateRecord(SplitPath templateFile, SplitPath settingsFile, const Memory& memory)
            : templatePath(templateFile), settingsPath(settingsFile), slots(memory) {}

        SplitPath templatePath;
        SplitPath settingsPath;
        std::pmr::map<int32_t, std::pmr::vector<SplitPath>> slots;
    };

    struct PhotoSceneState {
        using allocator_type = Memory;
        explicit PhotoSceneState(const Memory& memory) : templates(memory) {}

        IndexedSequence<TemplateRecord> templates;
        bool placed = false;
    };

    // A scene of the main track: a photo scene or a video clip, with what
    // it names.
    struct SceneEntry {
        uint32_t handle;
        PhotoSceneState* photo;  // nullptr for a video clip
        const ClipRecord* clip;  // nullptr for a photo scene
    };

    struct Scenes {
        explicit Scenes(const Memory& memory)
            : inOrder(memory), photoScenes(memory), photoSceneHandles(memory) {}

        IndexedSequence<SceneEntry> inOrder;
        // The photo scenes made for the project, placed or not, in the order
        // made, and their handles, which therefore rise.
        std::pmr::deque<PhotoSceneState> photoScenes;
        std::pmr::vector<SceneHandle> photoSceneHandles;
    };

    // A project's scenes are allocated from its own memory, which goes as a
    // whole when it closes: a project of 100,000 scenes holds over a
    // million pieces, each allocated and freed on its own otherwise. They
    // are made in that memory and never destroyed: all they hold is in it.
    struct ProjectState {
        ProjectState();

        std::unique_ptr<ProjectMemory> memory;
        SharedPaths paths{memory.get()};
        Scenes& scenes;
        Background background;
        std::array<std::vector<Placement>, kTrackKindCount> tracks;
        bool incomplete = false;  // an operation on it failed part way: never saved
    };

    uint32_t NextHandle();
    ProjectState* FindProject(ProjectHandle project);
    const ProjectState* FindProject(ProjectHandle project) const;
    static PhotoSceneState* FindPhotoScene(ProjectState& state, SceneHandle scene);
    ClipRecord* FindClip(ClipHandle clip);
    ClipHandle AddClip(ClipKind kind, const char* path, double startInFile, double endInFile,
                       TrackIndex madeFor);
    // Forgets every clip, and gives back the clips' memory as a whole.
    void ForgetClips() noexcept;
    static TemplateRecord* FindTemplateClip(ProjectState* state, int32_t sceneIndex,
                                            int32_t clipIndex);
    // The project's parts for the writer, read from the state as it writes.
    static ProjectParts PartsOf(const ProjectState& state);

    uint32_t lastHandle_ = 0;
    std::map<ProjectHandle, ProjectState> projects_;
    mutable struct {
        ProjectHandle project = 0;
        ProjectState* state = nullptr;
    } lastFound_;
    // The clips, which no project's memory can hold: they are made before
    // they are placed. Their records and paths come from a memory of their
    // own, where the blocks of the clips of a closed project are taken again
    // by the clips made after it, and which goes back as a whole when the
    // last project closes. In the host's heap, blocks of the clips' sizes
    // would be made anew as the script's freed tree gives back blocks of
    // other sizes, and how many depended on the length of every path.
    // The table is made in that memory with the first clip and, like the
    // records, which hold nothing outside it, never destroyed: it goes with
    // the memory, not a record and a path at a time.
    using ClipTable = std::pmr::unordered_map<ClipHandle, ClipRecord>;
    ProjectMemory clipMemory_{std::pmr::new_delete_resource(),
                              ProjectMemory::SmallBlocks::kAreTakenBack};
    ClipTable* clips_ = nullptr;
};

// The process's one registry, and the lock that every operation holds while it uses it.
Registry& TheRegistry();
std::mutex& RegistryLock();

}  // namespace ztdatamanager

#endif
