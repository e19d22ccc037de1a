/*
 * ztdatamanager: the project data manager.
 *
 * Holds a slideshow project (background, main video track of scenes, effect,
 * illustration, music and text tracks) and saves it as a .ztpj file. These
 * are the operations a converter fills a project with. They have C linkage,
 * so that any build of the library with this interface can stand in for
 * another whatever compiler built it.
 *
 * Handles are non-zero 32-bit values; 0 means failure. Strings are
 * NUL-terminated 8-bit text, read during the call and copied if kept; the
 * records are read during the call and never referenced afterwards.
 */
#ifndef ZTDATAMANAGER_ZTDATAMANAGER_H
#define ZTDATAMANAGER_ZTDATAMANAGER_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(ZTDATAMANAGER_BUILDING)
#    define ZTDATAMANAGER_API __declspec(dllexport)
#  else
/* Not dllimport: callers reach the DLL through its import library's stubs,
   so the same compiled callers also link with a static stand-in. */
#    define ZTDATAMANAGER_API
#  endif
#else
#  define ZTDATAMANAGER_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ProjectHandle;
typedef uint32_t SceneHandle;
typedef uint32_t ClipHandle;
typedef int32_t TrackIndex;

/* The project background: a colour, or an image when imagePath is not empty. */
typedef struct BackgroundInfo {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t reserved[5]; /* zero */
    char imagePath[512]; /* NUL-terminated, zero bytes behind the terminator */
} BackgroundInfo;

/* Where an illustration clip is placed on the picture. */
typedef struct ClipRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} ClipRect;

/* Project life cycle. SS_SaveProject returns 0 when the file was written. */
ZTDATAMANAGER_API ProjectHandle SS_CreateNewProject(void);
ZTDATAMANAGER_API int32_t SS_SaveProject(ProjectHandle project, const char* path);
ZTDATAMANAGER_API int32_t SS_CloseProject(ProjectHandle project);

ZTDATAMANAGER_API int32_t SS_Project_SetBackColorInfo(ProjectHandle project,
                                                      const BackgroundInfo* info);

/* Main video track: photo scenes made of template clips, and video scenes. */
ZTDATAMANAGER_API SceneHandle SS_MainVideoTrack_NewScene(ProjectHandle project);
/* sceneOrClip is a SceneHandle (photo scene) or a video ClipHandle (video scene). */
ZTDATAMANAGER_API int32_t SS_MainVideoTrack_InsertScene(ProjectHandle project, int32_t sceneIndex,
                                                        uint32_t sceneOrClip);
ZTDATAMANAGER_API int32_t SS_MainVideoTrack_InsertSwfImageClipToScene(ProjectHandle project,
                                                                      int32_t sceneIndex,
                                                                      int32_t clipIndex,
                                                                      const char* templatePath,
                                                                      const char* settingsPath);
ZTDATAMANAGER_API int32_t SS_MainVideoTrack_InsertImagesToClip(ProjectHandle project,
                                                               int32_t sceneIndex,
                                                               int32_t clipIndex, int32_t slotIndex,
                                                               const char* const* imagePaths,
                                                               int32_t imageCount);

/* Clips. A time in file of -1.0 means the script gave none. */
ZTDATAMANAGER_API ClipHandle SS_VideoClip_New(const char* path, double startInFile,
                                              double endInFile, int32_t reserved1,
                                              int32_t reserved2);
ZTDATAMANAGER_API ClipHandle SS_AudioClip_New(const char* path, double startInFile,
                                              double endInFile, TrackIndex track);
ZTDATAMANAGER_API int32_t SS_VideoClip_SetRectPos(ClipHandle clip, const ClipRect* rect);

/* Tracks. SS_Track_InsertClipItem returns 0 when the clip was placed. */
ZTDATAMANAGER_API int32_t SS_Track_InsertClipItem(ProjectHandle project, TrackIndex track,
                                                  int32_t position, ClipHandle clip,
                                                  double startInTrack);
ZTDATAMANAGER_API TrackIndex SS_TextTrack_GetTrackIndex(ProjectHandle project);
ZTDATAMANAGER_API TrackIndex SS_EffectTrack_GetTrackIndex(ProjectHandle project);
ZTDATAMANAGER_API TrackIndex SS_IllutionTrack_GetTrackIndex(ProjectHandle project);
ZTDATAMANAGER_API TrackIndex SS_MusicTrack_GetTrackIndex(ProjectHandle project);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(BackgroundInfo) == 520, "BackgroundInfo is 520 bytes");
static_assert(offsetof(BackgroundInfo, red) == 0, "red at offset 0");
static_assert(offsetof(BackgroundInfo, green) == 1, "green at offset 1");
static_assert(offsetof(BackgroundInfo, blue) == 2, "blue at offset 2");
static_assert(offsetof(BackgroundInfo, reserved) == 3, "reserved at offsets 3 to 7");
static_assert(offsetof(BackgroundInfo, imagePath) == 8, "imagePath at offsets 8 to 519");
static_assert(sizeof(ClipRect) == 16, "ClipRect is 16 bytes");
static_assert(offsetof(ClipRect, left) == 0 && offsetof(ClipRect, top) == 4 &&
                  offsetof(ClipRect, right) == 8 && offsetof(ClipRect, bottom) == 12,
              "ClipRect fields at offsets 0, 4, 8, 12");
#else
_Static_assert(sizeof(BackgroundInfo) == 520, "BackgroundInfo is 520 bytes");
_Static_assert(sizeof(ClipRect) == 16, "ClipRect is 16 bytes");
#endif

#endif /* ZTDATAMANAGER_ZTDATAMANAGER_H */
