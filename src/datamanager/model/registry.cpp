/*
 * Keeps the open projects with their scenes and clips, and finds them by handle for the operations
 * that build and save a project. Scenes and clips are made first and placed later; placing one
 * sets its placed flag or its owner, which bars a second placing. Arguments that don't fit are
 * refused with false, 0 or kNoTrack before anything changes, while a failed allocation leaves as
 * an exception. No method here takes the lock, so callers must hold RegistryLock(). Saving copies
 * no scenes or placements: PartsOf gives the writer callbacks that read the state in place.
 */
#include "datamanager/model/registry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "datamanager/format/project_writer.h"
#include "datamanager/storage/save_account.h"
#include "datamanager/storage/save_failure.h"

namespace ztdatamanager {

namespace {

// Track indices are 1 on, in the order of kTrackKinds, the same in every
// project.
TrackIndex IndexOfTrack(TrackKind kind) { return static_cast<TrackIndex>(kind) + 1; }

bool TrackOfIndex(TrackIndex index, TrackKind& kind) {
    if (index < 1 || index > static_cast<TrackIndex>(kTrackKindCount)) return false;
    // Undoes IndexOfTrack: index 1 is the kind of value 0. The kind is left unset when the index
    // is refused.
    kind = static_cast<TrackKind>(index - 1);
    return true;
}

}  // namespace

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

uint32_t Registry::NextHandle() {
    // Stopping at the maximum keeps the counter from wrapping to 0, which stands for no handle,
    // and then to handles already in use.
    if (lastHandle_ == std::numeric_limits<uint32_t>::max()) return 0;  // all handles used
    return ++lastHandle_;
}

// The members are built in the order they are declared, so memory exists before paths and scenes
// draw on it. The Scenes object is only referred to, and its storage goes when memory is
// destroyed.
Registry::ProjectState::ProjectState()
    : memory(
          std::make_unique<ProjectMemory>()),  // from operator new, not the host's default resource
      scenes(*new (memory->allocate(sizeof(Scenes), alignof(Scenes))) Scenes(memory.get())) {}

Registry::ProjectState* Registry::FindProject(ProjectHandle project) {
    return const_cast<ProjectState*>(std::as_const(*this).FindProject(project));
}

// Every operation finds its project: the one found last is kept at hand.
const Registry::ProjectState* Registry::FindProject(ProjectHandle project) const {
    // The kept pointer stays good while other projects come and go, since the nodes of a std::map
    // don't move. CloseProject clears it when its own project goes.
    if (project != 0 && project == lastFound_.project) return lastFound_.state;
    const auto found = projects_.find(project);
    if (found == projects_.end()) return nullptr;
    lastFound_ = {project, const_cast<ProjectState*>(&found->second)};
    return lastFound_.state;
}

// A handle made after the project's last photo scene names none of them:
// the video clips, made just before they are placed, are told apart at once.
Registry::PhotoSceneState* Registry::FindPhotoScene(ProjectState& state, SceneHandle scene) {
    const auto& handles = state.scenes.photoSceneHandles;
    if (handles.empty() || scene > handles.back()) return nullptr;
    // The test above guarantees a handle not less than scene, so the result can be read without
    // comparing it to end(). The handles rise, as the search requires.
    const auto found = std::lower_bound(handles.begin(), handles.end(), scene);
    if (*found != scene) return nullptr;
    // Handles and scenes are added in pairs by NewScene, so one position serves both: the third
    // handle belongs to photoScenes[2].
    return &state.scenes.photoScenes[static_cast<std::size_t>(found - handles.begin())];
}

Registry::ClipRecord* Registry::FindClip(ClipHandle clip) {
    if (!clips_) return nullptr;
    const auto found = clips_->find(clip);
    return found == clips_->end() ? nullptr : &found->second;
}

ProjectHandle Registry::CreateProject() {
    const ProjectHandle handle = NextHandle();
    if (handle != 0) projects_.try_emplace(handle);
    return handle;
}

bool Registry::CloseProject(ProjectHandle project) {
    ProjectState* state = FindProject(project);
    if (!state) return false;
    // With no other project open, no clip can be needed any more, so the whole clip memory goes at
    // once instead of a record at a time.
    if (projects_.size() == 1) {
        ForgetClips();  // the last project's clips, and those never placed
    } else if (clips_) {
        // The placements and scene entries are the only list of the project's clips, so they are
        // walked before the project is erased. Clips not yet placed stay, as another open project
        // may still take them.
        for (const auto& track : state->tracks)
            for (const Placement& placement : track) clips_->erase(placement.clip);
        for (const SceneEntry& scene : state->scenes.inOrder.InOrder())
            if (scene.clip) clips_->erase(scene.handle);
    }
    projects_.erase(project);
    // The state was destroyed with its map node, so the kept pointer must not outlive it.
    if (lastFound_.project == project) lastFound_ = {};
    return true;
}

bool Registry::SaveProject(ProjectHandle project, const char* path) const {
    const ProjectState* state = FindProject(project);
    if (!state) return NoteSaveFailure("no open project has handle " + std::to_string(project));
    if (state->incomplete)
        return NoteSaveFailure(
            "the project is incomplete: an operation that built it failed part way, for want of "
            "memory");
    // The path is required even when a descriptor is there to be written to instead.
    if (!path) return NoteSaveFailure("no file name given");
    const int fd = SaveDescriptor();
    // The parts refer to *state, which stays in place and unchanged until the writer returns.
    const SaveResult saved =
        fd >= 0 ? WriteProjectParts(PartsOf(*state), fd) : SaveProjectParts(PartsOf(*state), path);
    return saved.ok() || NoteSaveFailure(saved.error);
}

void Registry::MarkIncomplete(ProjectHandle project) noexcept {
    // A handle that names no open project is ignored. Nothing here sets the flag back, so the
    // project can't be saved from then on.
    if (ProjectState* state = FindProject(project)) state->incomplete = true;
}

void Registry::MarkAllIncomplete() noexcept {
    for (auto& [handle, state] : projects_) state.incomplete = true;
}

bool Registry::SetBackground(ProjectHandle project, const BackgroundInfo* info) {
    ProjectState* state = FindProject(project);
    if (!state || !info) return false;
    // The search stops at the array's size, so a path that fills it without a terminator is
    // refused rather than read past its end.
    const void* end = std::memchr(info->imagePath, '\0', sizeof info->imagePath);
    if (!end) return false;  // an unterminated path
    // Filled apart from the state, so that a failed allocation for the path leaves the former
    // background whole.
    Background background;
    background.red = info->red;
    background.green = info->green;
    background.blue = info->blue;
    background.imagePath.assign(info->imagePath, static_cast<const char*>(end));
    state->background = std::move(background);
    return true;
}

SceneHandle Registry::NewScene(ProjectHandle project) {
    ProjectState* state = FindProject(project);
    if (!state) return 0;
    const SceneHandle handle = NextHandle();
    if (handle == 0) return 0;
    state->scenes.photoSceneHandles.push_back(handle);
    try {
        state->scenes.photoScenes.emplace_back();
    } catch (...) {  // both or neither
        state->scenes.photoSceneHandles.pop_back();
        throw;
    }
    return handle;
}

bool Registry::InsertScene(ProjectHandle project, int32_t sceneIndex, uint32_t sceneOrClip) {
    ProjectState* state = FindProject(project);
    if (!state || sceneIndex < 0) return false;
    if (PhotoSceneState* photo = FindPhotoScene(*state, sceneOrClip)) {
        if (photo->placed) return false;
        // The entry keeps a pointer to the photo scene. It holds while more scenes are made,
        // because a deque doesn't move its elements when it grows at the end.
        state->scenes.inOrder.Insert(sceneIndex, SceneEntry{sceneOrClip, photo, nullptr});
        // Set only after Insert has returned: if that throws, the scene still counts as unplaced.
        photo->placed = true;
        return true;
    }
    ClipRecord* clip = FindClip(sceneOrClip);
    // An owner other than 0 means the clip already lies in a track or is a video scene, in this
    // project or another.
    if (!clip || clip->kind != ClipKind::kVideo || clip->owner != 0) return false;
    state->scenes.inOrder.Insert(sceneIndex, SceneEntry{sceneOrClip, nullptr, clip});
    clip->owner = project;
    return true;
}

bool Registry::InsertTemplateClip(ProjectHandle project, int32_t sceneIndex, int32_t clipIndex,
                                  const char* templatePath, const char* settingsPath) {
    ProjectState* state = FindProject(project);
    if (!state || sceneIndex < 0 || clipIndex < 0 || !templatePath || !settingsPath) return false;
    const SceneEntry* scene = state->scenes.inOrder.Find(sceneIndex);
    if (!scene || !scene->photo) return false;  // none, or a video scene
    const SplitPath templateFile = state->paths.Keep(templatePath);
    scene->photo->templates.Insert(clipIndex, templateFile, state->paths.Keep(settingsPath));
    return true;
}

Registry::TemplateRecord* Registry::FindTemplateClip(ProjectState* state, int32_t sceneIndex,
                                                     int32_t clipIndex) {
    // Accepts a null state, so InsertImages can pass on the result of FindProject unchecked.
    if (!state) return nullptr;
    const SceneEntry* scene = state->scenes.inOrder.Find(sceneIndex);
    return scene && scene->photo ? scene->photo->templates.Find(clipIndex) : nullptr;
}

bool Registry::InsertImages(ProjectHandle project, int32_t sceneIndex, int32_t clipIndex,
                            int32_t slotIndex, const char* const* imagePaths, int32_t imageCount) {
    ProjectState* state = FindProject(project);
    TemplateRecord* clip = FindTemplateClip(state, sceneIndex, clipIndex);
    if (!clip || slotIndex < 0 || imageCount < 0 || (imageCount > 0 && !imagePaths)) return false;
    const auto count = static_cast<std::size_t>(imageCount);
    // All the paths are checked before the slot is touched, so one null among them refuses the
    // whole call.
    if (std::find(imagePaths, imagePaths + count, nullptr) != imagePaths + count) return false;
    // An empty list succeeds without creating the slot.
    if (count == 0) return true;
    // A slot that exists is added to, not replaced: with 2 images in it and 3 given, it ends with
    // 5. If the call fails part way it is cut back to 2, and a slot made by this very call is
    // removed.
    const auto [slot, created] = clip->slots.try_emplace(slotIndex);
    auto& images = slot->second;
    const std::size_t before = images.size();
    try {
        images.reserve(before + count);
        for (std::size_t i = 0; i < count; ++i) images.push_back(state->paths.Keep(imagePaths[i]));
    } catch (...) {  // all of a call's images or none
        images.resize(before);
        if (created) clip->slots.erase(slot);
        throw;
    }
    return true;
}

ClipHandle Registry::AddClip(ClipKind kind, const char* path, double startInFile, double endInFile,
                             TrackIndex madeFor) {
    if (projects_.empty()) return 0;  // nothing could ever hold the clip
    // Also runs for the first clip after ForgetClips, which leaves clips_ null.
    if (!clips_)
        clips_ = new (clipMemory_.allocate(sizeof(ClipTable), alignof(ClipTable)))
            ClipTable(&clipMemory_);
    const ClipHandle handle = NextHandle();
    // The clip memory isn't among the arguments: the table's allocator adds it as the last one,
    // because ClipRecord declares an allocator_type. That is how the path's text comes to lie in
    // clipMemory_.
    if (handle != 0)
        clips_->emplace(std::piecewise_construct, std::forward_as_tuple(handle),
                        std::forward_as_tuple(kind, path, startInFile, endInFile, madeFor));
    return handle;
}

void Registry::ForgetClips() noexcept {
    clips_ = nullptr;  // the table, its records and their paths are all in the memory
    clipMemory_.Release();
}

ClipHandle Registry::NewVideoClip(const char* path, double startInFile, double endInFile) {
    if (!path) return 0;
    // A video clip isn't tied to a track when made; InsertClipItem compares madeFor for audio
    // clips only.
    return AddClip(ClipKind::kVideo, path, startInFile, endInFile, kNoTrack);
}

ClipHandle Registry::NewAudioClip(const char* path, double startInFile, double endInFile,
                                  TrackIndex track) {
    if (!path) return 0;
    return AddClip(ClipKind::kAudio, path, startInFile, endInFile, track);
}

bool Registry::SetClipRect(ClipHandle clip, const ClipRect* rect) {
    ClipRecord* record = FindClip(clip);
    if (!record || record->kind != ClipKind::kVideo || !rect) return false;
    // Placements and scene entries point to this record, so a rectangle given after placing still
    // reaches the saved project, and a second one replaces the first.
    record->rect = Rect{rect->left, rect->top, rect->right, rect->bottom};
    return true;
}

bool Registry::InsertClipItem(ProjectHandle project, TrackIndex track, int32_t position,
                              ClipHandle clip, double startInTrack) {
    ProjectState* state = FindProject(project);
    TrackKind kind;
    ClipRecord* record = FindClip(clip);
    // The kind is read only below this line, once TrackOfIndex has set it.
    if (!state || !TrackOfIndex(track, kind) || !record || record->owner != 0) return false;
    const bool audioTrack = TrackKindOf(kind).media == ClipMedia::kAudio;
    if ((record->kind == ClipKind::kAudio) != audioTrack) return false;
    // An audio clip goes only into the track it was made for; one made for track 3 is refused by
    // track 4 even if both hold audio.
    if (record->kind == ClipKind::kAudio && record->madeFor != track) return false;
    auto& clips = state->tracks[static_cast<std::size_t>(kind)];
    // A position equal to the size appends: with 2 clips, 0 to 2 are valid and 3 is refused, so a
    // track has no gaps.
    if (position < 0 || static_cast<std::size_t>(position) > clips.size()) return false;
    clips.insert(clips.begin() + position, Placement{clip, record, startInTrack});
    // Comes after the insertion, so that a clip whose insertion threw can still be placed.
    record->owner = project;
    return true;
}

TrackIndex Registry::TrackIndexOf(ProjectHandle project, TrackKind kind) const {
    return FindProject(project) ? IndexOfTrack(kind) : kNoTrack;
}

ProjectParts Registry::PartsOf(const ProjectState& state) {
    const auto scenes = [&state](JsonPrinter& printer) {
        for (const SceneEntry& scene : state.scenes.inOrder.InOrder()) {
            // An entry has either a photo scene or a clip, never both, so one test decides which
            // pointer may be followed.
            if (scene.photo)
                PrintPhotoScene(printer, scene.photo->templates.InOrder());
            else
                PrintVideoScene(printer, *scene.clip);
        }
    };
    const auto track = [](const std::vector<Placement>& placements) {
        // The reference reaches the vector inside the state, not a local copy, so the callback
        // still works after the outer lambda has returned, as long as the state lives.
        return [&placements](JsonPrinter& printer) {
            for (const Placement& placement : placements)
                PrintTrackClip(printer, *placement.record, placement.startInTrack);
        };
    };
    ProjectParts parts{state.background, scenes, {}};
    for (std::size_t kind = 0; kind < kTrackKindCount; ++kind)
        parts.tracks[kind] = track(state.tracks[kind]);
    return parts;
}

}  // namespace ztdatamanager
