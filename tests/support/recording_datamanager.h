// A data manager for tests: implements every operation of ztdatamanager,
// records each call with its arguments in order, returns fresh non-zero
// handles, and can be told to fail an operation.
#ifndef XMLTOZTPJ_TESTS_RECORDING_DATAMANAGER_H
#define XMLTOZTPJ_TESTS_RECORDING_DATAMANAGER_H

#include <string>
#include <vector>

#include "ztdatamanager/ztdatamanager.h"

namespace recording {

// The track indices the recorder issues for each kind of track.
constexpr TrackIndex kEffectTrack = 10;
constexpr TrackIndex kIllustrationTrack = 20;
constexpr TrackIndex kMusicTrack = 30;
constexpr TrackIndex kTextTrack = 40;

struct Call {
    std::string text;                   // e.g. SS_VideoClip_New("Z:\a.avi", -1, 12.5, 0, 0) = 2
    std::vector<unsigned char> record;  // a BackgroundInfo or ClipRect, byte for byte
};

// Forgets the calls and failures; handles start again at 1.
void Reset();

std::vector<Call> Calls();
std::vector<std::string> CallTexts();

// Makes the operation fail: every call of it, or only its nth call (from 1).
// A failed handle operation returns 0, a failed status operation 1, a
// failed track index operation -1.
void FailOperation(const std::string& operation, int nth = 0);

}  // namespace recording

// The recorded calls, one a line, for hosts that load the recorder as the
// shared data manager library.
extern "C" ZTDATAMANAGER_API const char* RecordingDataManager_Transcript(void);

#endif
