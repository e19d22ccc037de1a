#include "mlt_engine.h"

#include <Mlt.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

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

}  // namespace

MltEngine::MltEngine() = default;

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
#ifndef XMLTOZTPJ_ADDRESS_SANITIZER
    if (tried_ && problem_.empty()) Mlt::Factory::close();
#endif
}

const std::string& MltEngine::Start() {
    if (tried_) return problem_;
    tried_ = true;
    // The image producers need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    mlt_log_set_level(MLT_LOG_QUIET);
    if (!Mlt::Factory::init())
        problem_ =
            "MLT could not start: its modules were not found (is the mlt package installed?)";
    return problem_;
}

ProbeResult MltEngine::Probe(const std::string& native, int fps) {
    if (!Start().empty()) return {};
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
bool MltEngine::HoldsMedia(const std::string& native) {
    if (!Start().empty()) return false;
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

std::string MltEngine::Render(const MltDocument& document, const Canvas& canvas,
                              const std::string& target, const std::string& container,
                              const RenderProgress& progress) {
    if (!Start().empty()) return problem_;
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
    if (consumer.start() != 0) return "the render could not start";
    const int64_t last = document.frames - 1;
    while (!consumer.is_stopped()) {
        if (progress) progress(producer.position(), document.frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    consumer.stop();
    if (progress) progress(producer.position(), document.frames);
    if (producer.position() < last)
        return "the render stopped at frame " + std::to_string(producer.position()) + " of " +
               std::to_string(document.frames);
    return {};
}

}  // namespace ztpj
