/*
 * Turns each data manager operation into a line of text instead of building a project. An SS_
 * function formats its arguments and hands them, with its own name from __func__, to HandleCall,
 * StatusCall or TrackIndexCall, which under one lock settles success or failure, records the call
 * and returns the result. They share a single Recorder, so calls, failures and handle numbers
 * carry over from test to test until Reset.
 */
#include "recording_datamanager.h"

#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <type_traits>

namespace recording {

namespace {

struct Failure {
    int nth;  // 0: every call
};

struct Recorder {
    std::mutex lock;
    std::vector<Call> calls;
    std::map<std::string, std::vector<Failure>> failures;
    std::map<std::string, int> callCounts;
    // Projects, scenes and clips draw their handles from this one counter. It starts at 1 because
    // 0 stands for failure.
    uint32_t nextHandle = 1;
    // Kept here so that the pointer RecordingDataManager_Transcript returns outlives that call.
    std::string transcript;
};

// The recorder is built on first use, and only once even when several threads arrive together.
Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

std::string Number(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Limited to integers because a float would otherwise match this template better than the double
// overload and come out with std::to_string's six decimals.
template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
std::string Number(Integer value) {
    return std::to_string(value);
}

// Null and an empty string stay apart in the record: the first gives null, the second a pair of
// quotation marks. Characters inside the text are not escaped.
std::string Quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// Argument lists are built from these pieces, separated by ", ".
struct Arguments {
    std::string text;
    // A piece goes in as it stands, so a record or list built beforehand as one piece keeps its
    // own commas and counts as one argument.
    Arguments& operator<<(const std::string& piece) {
        if (!text.empty()) text += ", ";
        text += piece;
        return *this;
    }
};

// Counts the call and tells whether it is to fail.
bool ShouldFail(Recorder& recorder, const char* operation) {
    // Calls are counted whether or not they fail and whether or not a failure is set, so nth
    // counts from the last Reset, not from FailOperation. The caller must hold the lock.
    const int count = ++recorder.callCounts[operation];
    const auto found = recorder.failures.find(operation);
    if (found == recorder.failures.end()) return false;
    // One matching entry is enough: entries 1 and 3 for the same operation fail its first and
    // third calls.
    for (const Failure& failure : found->second)
        if (failure.nth == 0 || failure.nth == count) return true;
    return false;
}

// Builds texts such as "SS_CloseProject(1) = 0". It takes no lock itself: callers hold theirs from
// ShouldFail to here, so that the order of the records is the order in which results were settled.
void Record(Recorder& recorder, const char* operation, const Arguments& arguments, long long result,
            std::vector<unsigned char> record = {}) {
    recorder.calls.push_back(
        {std::string(operation) + "(" + arguments.text + ") = " + Number(result),
         std::move(record)});
}

// A handle operation: a fresh handle, or 0 when it is to fail.
uint32_t HandleCall(const char* operation, const Arguments& arguments) {
    Recorder& recorder = TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    // A failed call uses up no number: after handle 1, a failure returns 0 and the next success
    // returns 2.
    const uint32_t handle = ShouldFail(recorder, operation) ? 0 : recorder.nextHandle++;
    Record(recorder, operation, arguments, handle);
    return handle;
}

// A status operation: 0, or 1 when it is to fail.
int32_t StatusCall(const char* operation, const Arguments& arguments,
                   std::vector<unsigned char> record = {}) {
    Recorder& recorder = TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    const int32_t status = ShouldFail(recorder, operation) ? 1 : 0;
    Record(recorder, operation, arguments, status, std::move(record));
    return status;
}

TrackIndex TrackIndexCall(const char* operation, ProjectHandle project, TrackIndex index) {
    Recorder& recorder = TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    // The project handle is written down but not checked, so an index comes back for any handle.
    const TrackIndex result = ShouldFail(recorder, operation) ? -1 : index;
    Record(recorder, operation, Arguments() << Number(project), result);
    return result;
}

template <typename Record>
std::vector<unsigned char> BytesOf(const Record* record) {
    // A null record gives no bytes, which tells it from a record full of zeros. Otherwise the
    // bytes are copied during the call, padding included, so the caller may change or drop its
    // record afterwards.
    if (!record) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    return std::vector<unsigned char>(bytes, bytes + sizeof(Record));
}

}  // namespace

// The call counts go too, so that nth starts from 1 again. The transcript is left as it is, since
// the next request rebuilds it.
void Reset() {
    Recorder& recorder = TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    recorder.calls.clear();
    recorder.failures.clear();
    recorder.callCounts.clear();
    recorder.nextHandle = 1;
}

// Returns a copy made under the lock, so the caller can walk through it while further calls are
// recorded.
std::vector<Call> Calls() {
    Recorder& recorder = TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    return recorder.calls;
}

std::vector<std::string> CallTexts() {
    std::vector<std::string> texts;
    // The loop keeps the returned copy alive to its end, and the lock is already free by then.
    for (const Call& call : Calls()) texts.push_back(call.text);
    return texts;
}

void FailOperation(const std::string& operation, int nth) {
    Recorder& recorder = TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    // Failures add up for an operation until Reset. The name must be spelt as the function's own,
    // such as SS_SaveProject, since that is what __func__ gives; another name simply never
    // matches.
    recorder.failures[operation].push_back({nth});
}

}  // namespace recording

using recording::Arguments;
using recording::Number;
using recording::Quoted;

// The returned pointer holds until the next call of this function, which clears and rebuilds the
// same string.
const char* RecordingDataManager_Transcript(void) {
    recording::Recorder& recorder = recording::TheRecorder();
    const std::lock_guard<std::mutex> hold(recorder.lock);
    recorder.transcript.clear();
    for (const recording::Call& call : recorder.calls) recorder.transcript += call.text + "\n";
    return recorder.transcript.c_str();
}

ProjectHandle SS_CreateNewProject(void) { return recording::HandleCall(__func__, Arguments()); }

int32_t SS_SaveProject(ProjectHandle project, const char* path) {
    return recording::StatusCall(__func__, Arguments() << Number(project) << Quoted(path));
}

int32_t SS_CloseProject(ProjectHandle project) {
    return recording::StatusCall(__func__, Arguments() << Number(project));
}

// The fields are joined with + into one piece, while << parts the arguments, so the call reads
// like SS_Project_SetBackColorInfo(1, {0, 0, 0, null}) = 0. The bytes are stored beside the text.
int32_t SS_Project_SetBackColorInfo(ProjectHandle project, const BackgroundInfo* info) {
    Arguments arguments;
    arguments << Number(project);
    if (info)
        arguments << "{" + Number(info->red) + ", " + Number(info->green) + ", " +
                         Number(info->blue) + ", " + Quoted(info->imagePath) + "}";
    else
        arguments << "null";
    return recording::StatusCall(__func__, arguments, recording::BytesOf(info));
}

SceneHandle SS_MainVideoTrack_NewScene(ProjectHandle project) {
    return recording::HandleCall(__func__, Arguments() << Number(project));
}

int32_t SS_MainVideoTrack_InsertScene(ProjectHandle project, int32_t sceneIndex,
                                      uint32_t sceneOrClip) {
    return recording::StatusCall(
        __func__, Arguments() << Number(project) << Number(sceneIndex) << Number(sceneOrClip));
}

int32_t SS_MainVideoTrack_InsertSwfImageClipToScene(ProjectHandle project, int32_t sceneIndex,
                                                    int32_t clipIndex, const char* templatePath,
                                                    const char* settingsPath) {
    return recording::StatusCall(__func__, Arguments() << Number(project) << Number(sceneIndex)
                                                       << Number(clipIndex) << Quoted(templatePath)
                                                       << Quoted(settingsPath));
}

int32_t SS_MainVideoTrack_InsertImagesToClip(ProjectHandle project, int32_t sceneIndex,
                                             int32_t clipIndex, int32_t slotIndex,
                                             const char* const* imagePaths, int32_t imageCount) {
    std::string images = "[";
    // A null array or a count of 0 or less gives [], and a null entry gives null in its place. The
    // count is recorded separately as it was passed, so a null array with a count of 2 shows as
    // [], 2.
    for (int32_t i = 0; imagePaths && i < imageCount; ++i)
        images += (i ? ", " : "") + Quoted(imagePaths[i]);
    images += "]";
    return recording::StatusCall(__func__, Arguments() << Number(project) << Number(sceneIndex)
                                                       << Number(clipIndex) << Number(slotIndex)
                                                       << images << Number(imageCount));
}

ClipHandle SS_VideoClip_New(const char* path, double startInFile, double endInFile,
                            int32_t reserved1, int32_t reserved2) {
    return recording::HandleCall(__func__, Arguments() << Quoted(path) << Number(startInFile)
                                                       << Number(endInFile) << Number(reserved1)
                                                       << Number(reserved2));
}

ClipHandle SS_AudioClip_New(const char* path, double startInFile, double endInFile,
                            TrackIndex track) {
    return recording::HandleCall(__func__, Arguments() << Quoted(path) << Number(startInFile)
                                                       << Number(endInFile) << Number(track));
}

// Written as left, top, right, bottom; a null rectangle is recorded as null with no bytes.
int32_t SS_VideoClip_SetRectPos(ClipHandle clip, const ClipRect* rect) {
    Arguments arguments;
    arguments << Number(clip);
    if (rect)
        arguments << "{" + Number(rect->left) + ", " + Number(rect->top) + ", " +
                         Number(rect->right) + ", " + Number(rect->bottom) + "}";
    else
        arguments << "null";
    return recording::StatusCall(__func__, arguments, recording::BytesOf(rect));
}

int32_t SS_Track_InsertClipItem(ProjectHandle project, TrackIndex track, int32_t position,
                                ClipHandle clip, double startInTrack) {
    return recording::StatusCall(__func__, Arguments() << Number(project) << Number(track)
                                                       << Number(position) << Number(clip)
                                                       << Number(startInTrack));
}

// The four track queries return different numbers, so the index recorded by
// SS_Track_InsertClipItem shows which track a clip went to: 10 for effects, 40 for text.
TrackIndex SS_TextTrack_GetTrackIndex(ProjectHandle project) {
    return recording::TrackIndexCall(__func__, project, recording::kTextTrack);
}

TrackIndex SS_EffectTrack_GetTrackIndex(ProjectHandle project) {
    return recording::TrackIndexCall(__func__, project, recording::kEffectTrack);
}

TrackIndex SS_IllutionTrack_GetTrackIndex(ProjectHandle project) {
    return recording::TrackIndexCall(__func__, project, recording::kIllustrationTrack);
}

TrackIndex SS_MusicTrack_GetTrackIndex(ProjectHandle project) {
    return recording::TrackIndexCall(__func__, project, recording::kMusicTrack);
}
