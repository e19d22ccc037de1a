// The SS_ operations: each one runs on the registry under its lock, and
// turns a refusal or any exception (such as running out of memory) into its
// failure value, so that nothing is thrown across the C interface.
//
// A refusal leaves everything as it was. An exception means the operation
// failed part way for want of resources, and what it was to add is missing:
// the project it builds is marked incomplete, so that it is never saved as
// if it were whole. A clip not yet placed may be meant for any open project,
// so a fault in making or changing one marks every open project.
#include <mutex>

#include "datamanager/model/registry.h"
#include "datamanager/storage/save_account.h"
#include "datamanager/storage/save_failure.h"
#include "datamanager/storage/thread_state.h"
#include "ztdatamanager/ztdatamanager.h"

namespace {

using ztdatamanager::Registry;
using ztdatamanager::TrackKind;

constexpr int32_t kDone = 0;
constexpr int32_t kRefused = 1;

// The projects that an operation failing part way leaves lacking something.
class Affected {
public:
    static Affected Nothing() { return Affected(Scope::kNothing, 0); }
    static Affected Project(ProjectHandle project) { return Affected(Scope::kProject, project); }
    static Affected EveryOpenProject() { return Affected(Scope::kEveryOpenProject, 0); }

    void MarkIncomplete(Registry& registry) const noexcept {
        if (scope_ == Scope::kProject) registry.MarkIncomplete(project_);
        if (scope_ == Scope::kEveryOpenProject) registry.MarkAllIncomplete();
    }

private:
    enum class Scope { kNothing, kProject, kEveryOpenProject };
    Affected(Scope scope, ProjectHandle project) : scope_(scope), project_(project) {}

    Scope scope_;
    ProjectHandle project_;
};

template <typename Result, typename Operation>
Result Run(Result failure, Affected affected, Operation operation) noexcept {
    try {
        const std::lock_guard<std::mutex> hold(ztdatamanager::RegistryLock());
        try {
            return operation(ztdatamanager::TheRegistry());
        } catch (...) {
            affected.MarkIncomplete(ztdatamanager::TheRegistry());
            return failure;
        }
    } catch (...) {  // the lock could not be taken: the operation did not run
        return failure;
    }
}

template <typename Operation>
int32_t RunStatus(Affected affected, Operation operation) noexcept {
    return Run(kRefused, affected,
               [&](Registry& registry) { return operation(registry) ? kDone : kRefused; });
}

TrackIndex RunTrackIndex(ProjectHandle project, TrackKind kind) noexcept {
    return Run(ztdatamanager::kNoTrack, Affected::Project(project),
               [&](Registry& registry) { return registry.TrackIndexOf(project, kind); });
}

}  // namespace

ProjectHandle SS_CreateNewProject(void) {
    return Run<ProjectHandle>(0, Affected::Nothing(),
                              [](Registry& registry) { return registry.CreateProject(); });
}

int32_t SS_SaveProject(ProjectHandle project, const char* path) {
    ztdatamanager::ForgetSaveFailure();
    // Where the thread keeps the save's outcome: a save whose outcome could
    // not be told is not made.
    if (!ztdatamanager::ThisThreadsState()) {
        ztdatamanager::NoteSaveFailure(std::string());  // told as "out of memory"
        return kRefused;
    }
    ztdatamanager::SaveAccount account;  // what the writer writes, for LastSavedProject
    // A save that fails leaves the project as it was.
    const int32_t status = RunStatus(Affected::Nothing(), [&](Registry& registry) {
        return registry.SaveProject(project, path);
    });
    if (status != kDone) ztdatamanager::NoteSaveFailure("the project could not be saved");
    if (status == kDone) account.Keep();
    return status;
}

int32_t SS_CloseProject(ProjectHandle project) {
    return RunStatus(Affected::Nothing(),
                     [&](Registry& registry) { return registry.CloseProject(project); });
}

int32_t SS_Project_SetBackColorInfo(ProjectHandle project, const BackgroundInfo* info) {
    return RunStatus(Affected::Project(project),
                     [&](Registry& registry) { return registry.SetBackground(project, info); });
}

SceneHandle SS_MainVideoTrack_NewScene(ProjectHandle project) {
    return Run<SceneHandle>(0, Affected::Project(project),
                            [&](Registry& registry) { return registry.NewScene(project); });
}

int32_t SS_MainVideoTrack_InsertScene(ProjectHandle project, int32_t sceneIndex,
                                      uint32_t sceneOrClip) {
    return RunStatus(Affected::Project(project), [&](Registry& registry) {
        return registry.InsertScene(project, sceneIndex, sceneOrClip);
    });
}

int32_t SS_MainVideoTrack_InsertSwfImageClipToScene(ProjectHandle project, int32_t sceneIndex,
                                                    int32_t clipIndex, const char* templatePath,
                                                    const char* settingsPath) {
    return RunStatus(Affected::Project(project), [&](Registry& registry) {
        return registry.InsertTemplateClip(project, sceneIndex, clipIndex, templatePath,
                                           settingsPath);
    });
}

int32_t SS_MainVideoTrack_InsertImagesToClip(ProjectHandle project, int32_t sceneIndex,
                                             int32_t clipIndex, int32_t slotIndex,
                                             const char* const* imagePaths, int32_t imageCount) {
    return RunStatus(Affected::Project(project), [&](Registry& registry) {
        return registry.InsertImages(project, sceneIndex, clipIndex, slotIndex, imagePaths,
                                     imageCount);
    });
}

// The two reserved values carry nothing; every caller passes 0.
ClipHandle SS_VideoClip_New(const char* path, double startInFile, double endInFile, int32_t,
                            int32_t) {
    return Run<ClipHandle>(0, Affected::EveryOpenProject(), [&](Registry& registry) {
        return registry.NewVideoClip(path, startInFile, endInFile);
    });
}

ClipHandle SS_AudioClip_New(const char* path, double startInFile, double endInFile,
                            TrackIndex track) {
    return Run<ClipHandle>(0, Affected::EveryOpenProject(), [&](Registry& registry) {
        return registry.NewAudioClip(path, startInFile, endInFile, track);
    });
}

int32_t SS_VideoClip_SetRectPos(ClipHandle clip, const ClipRect* rect) {
    return RunStatus(Affected::EveryOpenProject(),
                     [&](Registry& registry) { return registry.SetClipRect(clip, rect); });
}

int32_t SS_Track_InsertClipItem(ProjectHandle project, TrackIndex track, int32_t position,
                                ClipHandle clip, double startInTrack) {
    return RunStatus(Affected::Project(project), [&](Registry& registry) {
        return registry.InsertClipItem(project, track, position, clip, startInTrack);
    });
}

TrackIndex SS_TextTrack_GetTrackIndex(ProjectHandle project) {
    return RunTrackIndex(project, TrackKind::kText);
}

TrackIndex SS_EffectTrack_GetTrackIndex(ProjectHandle project) {
    return RunTrackIndex(project, TrackKind::kEffect);
}

TrackIndex SS_IllutionTrack_GetTrackIndex(ProjectHandle project) {
    return RunTrackIndex(project, TrackKind::kIllustration);
}

TrackIndex SS_MusicTrack_GetTrackIndex(ProjectHandle project) {
    return RunTrackIndex(project, TrackKind::kMusic);
}
