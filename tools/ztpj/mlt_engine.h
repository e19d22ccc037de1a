// MLT, for what ztpj needs of it: the length of media files, whether a
// file is a video or a sound, and a document rendered to a video file with
// FFmpeg. MLT runs in a child process of the engine's own, started when it
// is first needed (a command that needs no file probed never starts it) and
// ended when the engine goes: an allocation failing in MLT or the libraries
// under it, which end their process, ends the child, and the engine tells
// it as the engine's failure. So does a child that makes no progress (no
// answer, no frame more rendered) for the engine's stall limit: it is
// killed.
#ifndef ZTPJ_MLT_ENGINE_H
#define ZTPJ_MLT_ENGINE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "mlt_document.h"
#include "timeline.h"

namespace ztpj {

struct ProbeResult {
    MediaLength length;
    std::string problem;  // set when MLT cannot decode the file
};

// How far a render is: done of total frames.
using RenderProgress = std::function<void(int64_t done, int64_t total)>;

// How long a child may make no progress before it is taken as stuck: far
// longer than MLT takes to open a project's media or render a frame of it
// on a slow machine.
constexpr std::chrono::seconds kStallLimit{600};

class MltEngine {
public:
    explicit MltEngine(std::chrono::seconds stallLimit = kStallLimit);
    ~MltEngine();
    MltEngine(const MltEngine&) = delete;
    MltEngine& operator=(const MltEngine&) = delete;

    // Starts MLT if it is not running: "" when it runs, otherwise why not.
    const std::string& Start();

    // The length of the file at native, counted in frames at fps; MLT
    // started if need be (unknown when it cannot start).
    ProbeResult Probe(const std::string& native, int fps);

    // Whether FFmpeg reads the file at native as a video or a sound: a
    // stream of pictures or sound in a codec of its own, not text shown as
    // pictures. MLT started if need be (false when it cannot start).
    bool HoldsMedia(const std::string& native);

    // Renders the document to target (a native path) in container (an
    // FFmpeg format name, "mp4"), H.264 and AAC where the container takes
    // them. Returns "" when done, otherwise what went wrong.
    std::string Render(const MltDocument& document, const Canvas& canvas, const std::string& target,
                       const std::string& container, const RenderProgress& progress);

private:
    // Takes the engine as ended: why, once its process ended without an
    // answer, or was killed for making no progress.
    const std::string& Failed();

    // Counts progress from now: a request sent, a frame more rendered.
    void Progressed();
    // Waits for the child's next word: false when it has made no progress
    // for the stall limit.
    bool Hears();

    std::chrono::seconds stallLimit_;
    std::chrono::steady_clock::time_point progressedAt_;
    bool stalled_ = false;
    bool tried_ = false;
    std::string problem_;
    long child_ = -1;   // the process MLT runs in
    int channel_ = -1;  // its end of the socket to it
};

}  // namespace ztpj

#endif
