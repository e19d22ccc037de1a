#include "mlt_engine.h"

#include <Mlt.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace ztpj {

namespace {

// A profile for canvas, not guessed from any file.
std::unique_ptr<Mlt::Profile> ProfileOf(const Canvas& canvas) {
    auto profile = std::make_unique<Mlt::Profile>();
    profile->set_width(canvas.width);
    profile->set_height(canvas.height);
    profile->set_frame_rate(canvas.fps, 1);
    profile->set_progressive(1);
    profile->set_sample_aspect(1, 1);
    profile->set_display_aspect(canvas.width, canvas.height);
    profile->set_colorspace(709);
    profile->set_explicit(1);
    return profile;
}

bool IsStillImageService(const char* service) {
    return service && (std::strcmp(service, "qimage") == 0 || std::strcmp(service, "pixbuf") == 0);
}

// The codecs for a container: H.264 and AAC where it takes them, VP8 and
// Vorbis in WebM, FFmpeg's own choice elsewhere.
void ChooseCodecs(Mlt::Consumer& consumer, const std::string& container) {
    if (container == "webm") {
        consumer.set("vcodec", "libvpx");
        consumer.set("acodec", "libvorbis");
        return;
    }
    for (const char* h264 : {"mp4", "mov", "matroska", "mpegts", "flv", "avi"})
        if (container == h264) {
            consumer.set("vcodec", "libx264");
            consumer.set("preset", "veryfast");
            consumer.set("acodec", "aac");
            return;
        }
}

// Starts MLT in this process: "" when it runs, otherwise why not.
std::string StartMlt() {
    // The image producers need no display, unless the user has chosen one.
    if (std::string chosen; !platform::EnvironmentValue("QT_QPA_PLATFORM", chosen))
        platform::SetEnvironmentValue("QT_QPA_PLATFORM", "offscreen");
    mlt_log_set_level(MLT_LOG_QUIET);
    if (!Mlt::Factory::init())
        return "MLT could not start: its modules were not found (is the mlt package installed?)";
    return {};
}

ProbeResult ProbeFile(const std::string& native, int fps) {
    Canvas canvas;
    canvas.fps = fps;
    const std::unique_ptr<Mlt::Profile> profile = ProfileOf(canvas);
    Mlt::Producer producer(*profile, nullptr, native.c_str());
    ProbeResult result;
    if (!producer.is_valid()) {
        result.problem = "MLT cannot decode it";
        return result;
    }
    if (IsStillImageService(producer.get("mlt_service"))) {
        result.length.kind = MediaLength::kStill;
        return result;
    }
    result.length.kind = MediaLength::kTimed;
    result.length.seconds = static_cast<double>(producer.get_length()) / fps;
    return result;
}

// FFmpeg reads any text as a video of its characters drawn, in the codecs
// of text art.
bool FileHoldsMedia(const std::string& native) {
    const std::unique_ptr<Mlt::Profile> profile = ProfileOf(Canvas{});
    Mlt::Producer producer(*profile, "avformat", native.c_str());
    if (!producer.is_valid()) return false;
    const int streams = producer.get_int("meta.media.nb_streams");
    for (int stream = 0; stream < streams; ++stream) {
        const std::string key = "meta.media." + std::to_string(stream);
        const char* type = producer.get((key + ".stream.type").c_str());
        const char* codec = producer.get((key + ".codec.name").c_str());
        if (!type || !codec || (std::strcmp(type, "video") != 0 && std::strcmp(type, "audio") != 0))
            continue;
        bool text = false;
        for (const char* textArt : {"ansi", "bintext", "xbin", "idf", "tty"})
            text = text || std::strcmp(codec, textArt) == 0;
        if (!text) return true;
    }
    return false;
}

// MLT's FFmpeg consumer marks itself running only after it has started its
// thread, and that thread ends at once when it finds itself not running: a
// render whose thread is quicker than its starter takes no frame and leaves
// the consumer marked running for ever. Its end is told by the
// "consumer-stopped" event all the same, and such a render, which has
// delivered no frame, is started again.
constexpr int kConsumerStarts = 3;

void NoteConsumerStopped(mlt_properties, void* stopped, mlt_event_data) {
    static_cast<std::atomic<bool>*>(stopped)->store(true);
}

// The consumer tells each frame it has delivered (encoded and written) by
// the "consumer-frame-show" event.
void CountFrameDelivered(mlt_properties, void* delivered, mlt_event_data) {
    static_cast<std::atomic<int64_t>*>(delivered)->fetch_add(1);
}

std::string RenderDocument(const MltDocument& document, const Canvas& canvas,
                           const std::string& target, const std::string& container,
                           const RenderProgress& progress) {
    const std::unique_ptr<Mlt::Profile> profile = ProfileOf(canvas);
    Mlt::Producer producer(*profile, "xml-string", document.text.c_str());
    if (!producer.is_valid()) return "MLT cannot read the document it was given";
    Mlt::Consumer consumer(*profile, "avformat", target.c_str());
    if (!consumer.is_valid()) return "MLT's FFmpeg consumer is not available";
    consumer.set("f", container.c_str());
    ChooseCodecs(consumer, container);
    consumer.set("real_time", 0);
    consumer.set("terminate_on_pause", 1);
    consumer.set("frequency", 48000);
    consumer.set("channels", 2);
    consumer.connect(producer);
    std::atomic<bool> stopped{false};
    std::atomic<int64_t> delivered{0};
    const std::unique_ptr<Mlt::Event> stopListener(
        consumer.listen("consumer-stopped", &stopped, NoteConsumerStopped));
    const std::unique_ptr<Mlt::Event> frameListener(
        consumer.listen("consumer-frame-show", &delivered, CountFrameDelivered));
    for (int start = 1;; ++start) {
        stopped = false;
        if (consumer.start() != 0) return "the render could not start";
        while (!stopped && !consumer.is_stopped()) {
            if (progress) progress(producer.position(), document.frames);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        consumer.stop();
        if (delivered > 0 || start == kConsumerStarts) break;
        producer.seek(0);
    }
    if (progress) progress(producer.position(), document.frames);
    if (delivered < document.frames)
        return "the render stopped at frame " + std::to_string(delivered) + " of " +
               std::to_string(document.frames);
    return {};
}

// ---- The engine's process --------------------------------------------------
// MLT, GLib and the libraries under them end the process when an allocation
// fails, by design: they run in a child of the command's own, which serves
// its requests over a socket, so that the command outlives them and
// tells how they ended.

enum Request : char { kProbe = 'P', kHoldsMedia = 'M', kRender = 'R' };
enum Reply : char { kProgress = 'p', kDone = 'd' };

// A child that has ended is told by the answer that does not come.
template <typename T>
bool Put(int fd, const T& value) {
    return platform::SendAll(fd, &value, sizeof value);
}
bool Put(int fd, const std::string& text) {
    return Put(fd, static_cast<uint64_t>(text.size())) &&
           platform::SendAll(fd, text.data(), text.size());
}

template <typename T>
bool Take(int fd, T& value) {
    return platform::ReadAll(fd, &value, sizeof value);
}
bool Take(int fd, std::string& text) {
    uint64_t size = 0;
    if (!Take(fd, size)) return false;
    text.resize(size);
    return platform::ReadAll(fd, text.data(), size);
}

// The child's loop: MLT started, then each request answered until the
// command closes its end. Never returns.
[[noreturn]] void Serve(int channel) {
    const int requests = channel, replies = channel;
    platform::EndWithParent(platform::OnParentEnd::kKilled);
    // What the libraries say on their way out is not the command's to say:
    // the command tells how the engine ended.
    platform::DiscardStandardError();
    const std::string problem = StartMlt();
    if (!Put(replies, problem) || !problem.empty()) std::_Exit(0);
    for (char request; Take(requests, request);) {
        bool answered = false;
        if (request == kProbe) {
            std::string native;
            int fps = 0;
            if (!Take(requests, native) || !Take(requests, fps)) break;
            const ProbeResult result = ProbeFile(native, fps);
            answered = Put(replies, static_cast<int>(result.length.kind)) &&
                       Put(replies, result.length.seconds) && Put(replies, result.problem);
        } else if (request == kHoldsMedia) {
            std::string native;
            if (!Take(requests, native)) break;
            answered = Put(replies, FileHoldsMedia(native));
        } else if (request == kRender) {
            MltDocument document;
            Canvas canvas;
            std::string target, container;
            if (!Take(requests, document.text) || !Take(requests, document.frames) ||
                !Take(requests, canvas) || !Take(requests, target) || !Take(requests, container))
                break;
            const std::string outcome = RenderDocument(
                document, canvas, target, container,
                [&](int64_t done, int64_t) { Put(replies, kProgress) && Put(replies, done); });
            answered = Put(replies, kDone) && Put(replies, outcome);
        }
        if (!answered) break;
    }
    // Left to the system: MLT's modules keep threads that closing it races.
    std::_Exit(0);
}

// How a child that ended without an answer ended.
std::string HowItEnded(long child) {
    const platform::ChildEnding ending = platform::WaitForChild(child);
    if (ending.kind == platform::ChildEnding::kSignalled)
        return "ended by " + ending.signal +
               (ending.aborted ? ", as it does when memory runs out" : "");
    if (ending.kind == platform::ChildEnding::kExited)
        return "ended with status " + std::to_string(ending.status);
    return "ended";
}

}  // namespace

MltEngine::MltEngine(std::chrono::seconds stallLimit) : stallLimit_(stallLimit) {}

#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
// MLT and its modules keep memory of their own to the end (MLT 7.12):
// not ours to report. The modules stay loaded, and the stacks of
// allocations are followed through code without frame pointers, so that
// the leak checker can name them.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libmlt\nleak:libav\nleak:libx264\nleak:libQt\nleak:libfontconfig\nleak:libpango\n";
}
#endif

MltEngine::~MltEngine() {
    if (channel_ >= 0) platform::CloseFile(channel_);
    if (child_ > 0) platform::WaitForChild(child_);
}

const std::string& MltEngine::Start() {
    if (tried_) return problem_;
    tried_ = true;
    std::cout.flush();
    std::fflush(nullptr);
    child_ = platform::ForkWithChannel(channel_);
    if (child_ == 0) Serve(channel_);
    if (child_ < 0) {
        problem_ = std::string("the media engine cannot start: ") + std::strerror(errno);
        return problem_;
    }
    std::string started;
    Progressed();
    if (!Hears() || !Take(channel_, started)) return Failed();
    problem_ = started;
    return problem_;
}

const std::string& MltEngine::Failed() {
    if (stalled_) platform::KillChild(child_);
    if (problem_.empty())
        problem_ = "the media engine failed (" +
                   (stalled_ ? "it made no progress for " + std::to_string(stallLimit_.count()) +
                                   " s, and was ended"
                             : HowItEnded(child_)) +
                   "); nothing was written";
    child_ = -1;
    return problem_;
}

void MltEngine::Progressed() { progressedAt_ = std::chrono::steady_clock::now(); }

bool MltEngine::Hears() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        progressedAt_ + stallLimit_ - std::chrono::steady_clock::now());
    stalled_ = !platform::WaitForInput(channel_, std::max(left, std::chrono::milliseconds(0)));
    return !stalled_;
}

ProbeResult MltEngine::Probe(const std::string& native, int fps) {
    ProbeResult result;
    if (!Start().empty()) return result;
    int kind = 0;
    Progressed();
    if (!Put(channel_, kProbe) || !Put(channel_, native) || !Put(channel_, fps) || !Hears() ||
        !Take(channel_, kind) || !Take(channel_, result.length.seconds) ||
        !Take(channel_, result.problem)) {
        result = {};
        result.problem = Failed();
        return result;
    }
    result.length.kind = static_cast<MediaLength::Kind>(kind);
    return result;
}

bool MltEngine::HoldsMedia(const std::string& native) {
    bool media = false;
    if (!Start().empty()) return false;
    Progressed();
    if (!Put(channel_, kHoldsMedia) || !Put(channel_, native) || !Hears() ||
        !Take(channel_, media)) {
        Failed();
        return false;
    }
    return media;
}

namespace {

// A path through /proc/self names a descriptor of the command's, which the
// engine's process reaches through the command's process id.
std::string SeenFromTheChild(const std::string& path) {
    const std::string self = "/proc/self/";
    if (path.compare(0, self.size(), self) != 0) return path;
    return "/proc/" + std::to_string(platform::ProcessId()) + "/" + path.substr(self.size());
}

}  // namespace

std::string MltEngine::Render(const MltDocument& document, const Canvas& canvas,
                              const std::string& target, const std::string& container,
                              const RenderProgress& progress) {
    if (!Start().empty()) return problem_;
    Progressed();
    if (!Put(channel_, kRender) || !Put(channel_, document.text) ||
        !Put(channel_, document.frames) || !Put(channel_, canvas) ||
        !Put(channel_, SeenFromTheChild(target)) || !Put(channel_, container))
        return Failed();
    // The child tells the frames done as it polls them, whether or not one
    // more is: only a frame more is progress.
    int64_t doneBefore = -1;
    for (char reply; Hears() && Take(channel_, reply);) {
        if (reply == kDone) {
            std::string outcome;
            if (!Take(channel_, outcome)) break;
            return outcome;
        }
        int64_t done = 0;
        if (reply != kProgress || !Take(channel_, done)) break;
        if (done != doneBefore) Progressed();
        doneBefore = done;
        if (progress) progress(done, document.frames);
    }
    return Failed();
}

}  // namespace ztpj
