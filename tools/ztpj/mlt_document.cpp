// The document: Shotcut's project marks (a main_bin playlist, a black
// background track first, named track playlists, a tractor marked shotcut
// and a mix transition from track 0 to every other) make the editors that
// read them show a timeline; melt plays the same document as it is.
#include "mlt_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

#include "svg_writer.h"

namespace ztpj {

namespace {

using ztdatamanager::Project;

std::string Text(int64_t value) { return std::to_string(value); }

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One thing in a playlist: a blank of length frames, or a producer's frames
// from in on.
struct Entry {
    std::string producer;  // empty for a blank
    int64_t in = 0;
    int64_t length = 0;
};

// A track of the document: a playlist and how its track is composited.
struct Track {
    std::string name;
    bool video = true;
    bool audio = true;
    std::string rect;      // where its picture goes, "X Y W H 1"
    bool distort = false;  // the picture stretched to the rectangle
    std::vector<Entry> entries;
    int64_t end = 0;  // the frame after its last entry
};

class DocumentWriter {
public:
    DocumentWriter(const Canvas& canvas, const MediaLookup& media, int64_t frames)
        : canvas_(canvas), media_(media), frames_(frames) {}

    const Canvas& canvas() const { return canvas_; }
    int64_t frames() const { return frames_; }

    // A producer of the file's stretch, length frames from frame in of the
    // file; a stand-in that names the file when it is missing.
    std::string FileProducer(const std::string& path, int64_t in, int64_t length) {
        const MediaFile& file = media_(path);
        if (file.missing) return StandIn("missing: " + path, "0x7f1d1dff", length);
        const std::string id = NextId();
        body_.Open("producer", {{"id", id}});
        Property("resource", file.native);
        if (file.length.kind != MediaLength::kTimed) {
            // A still image plays as long as it is asked to.
            Property("length", Text(in + length));
            Property("ttl", "1");
        }
        Property("shotcut:caption", BaseName(path));
        body_.Close();
        return id;
    }

    // A coloured card of length frames that says text.
    std::string StandIn(const std::string& text, const char* colour, int64_t length) {
        const std::string id = NextId();
        body_.Open("producer", {{"id", id}});
        Property("mlt_service", "pango");
        Property("text", text);
        Property("bgcolour", colour);
        Property("fgcolour", "0xffffffff");
        Property("size", Text(std::max(12, canvas_.height / 24)));
        Property("pad", Text(std::max(8, canvas_.height / 20)));
        Property("length", Text(length));
        Property("shotcut:caption", text);
        body_.Close();
        return id;
    }

    std::string Colour(const std::string& colour, int64_t length) {
        const std::string id = NextId();
        body_.Open("producer", {{"id", id}});
        Property("mlt_service", "color");
        Property("resource", colour);
        Property("length", Text(length));
        body_.Close();
        return id;
    }

    void Playlist(const std::string& id, const Track& track) {
        body_.Open("playlist", {{"id", id}});
        if (!track.name.empty()) {
            Property(track.video ? "shotcut:video" : "shotcut:audio", "1");
            Property("shotcut:name", track.name);
        }
        for (const Entry& entry : track.entries) {
            if (entry.producer.empty())
                body_.Empty("blank", {{"length", Text(entry.length)}});
            else
                body_.Empty("entry", {{"producer", entry.producer},
                                      {"in", Text(entry.in)},
                                      {"out", Text(entry.in + entry.length - 1)}});
        }
        body_.Close();
    }

    void Property(const std::string& name, const std::string& value) {
        body_.Element("property", {{"name", name}}, value);
    }

    SvgWriter& body() { return body_; }

private:
    std::string NextId() { return "producer" + std::to_string(next_++); }

    const Canvas& canvas_;
    const MediaLookup& media_;
    int64_t frames_;
    SvgWriter body_;
    int next_ = 0;
};

void Append(Track& track, int64_t start, const std::string& producer, int64_t in, int64_t length) {
    if (length <= 0) return;
    if (start > track.end) track.entries.push_back({"", 0, start - track.end});
    track.entries.push_back({producer, in, length});
    track.end = start + length;
}

std::string FullCanvas(const Canvas& canvas) {
    return "0 0 " + Text(canvas.width) + " " + Text(canvas.height) + " 1";
}

// A rectangle of the reference canvas on canvas; one whose right or bottom
// is below its left or top is taken from the other corner.
std::string ScaledRect(const ztdatamanager::Rect& rect, const Canvas& canvas) {
    const double sx = static_cast<double>(canvas.width) / kReferenceWidth;
    const double sy = static_cast<double>(canvas.height) / kReferenceHeight;
    const double left = std::min<double>(rect.left, rect.right) * sx;
    const double top = std::min<double>(rect.top, rect.bottom) * sy;
    const double width = std::abs(static_cast<double>(rect.right) - rect.left) * sx;
    const double height = std::abs(static_cast<double>(rect.bottom) - rect.top) * sy;
    char text[128];
    std::snprintf(text, sizeof text, "%.6g %.6g %.6g %.6g 1", left, top, width, height);
    return text;
}

Track Background(DocumentWriter& writer, const ztdatamanager::Background& background) {
    Track track{"Background", true, false, FullCanvas(writer.canvas()), true, {}, 0};
    std::string producer;
    if (background.imagePath.empty()) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%02x%02x%02xff", background.red, background.green,
                      background.blue);
        producer = writer.Colour(colour, writer.frames());
    } else {
        producer = writer.FileProducer(background.imagePath, 0, writer.frames());
    }
    Append(track, 0, producer, 0, writer.frames());
    return track;
}

Track MainTrack(DocumentWriter& writer, const Timeline& timeline) {
    Track track{"Main track", true, true, FullCanvas(writer.canvas()), false, {}, 0};
    const int fps = writer.canvas().fps;
    for (std::size_t s = 0; s < timeline.scenes.size(); ++s)
        for (const TimedStretch& piece : timeline.scenes[s].pieces) {
            const int64_t start = FrameAt(piece.start, fps);
            const int64_t length = FrameAt(piece.end, fps) - start;
            if (length <= 0) continue;
            const std::string producer =
                piece.path
                    ? writer.FileProducer(*piece.path, FrameAt(piece.inFile, fps), length)
                    : writer.StandIn("template " + BaseName(*piece.templatePath) + ": no images",
                                     "0x334155ff", length);
            Append(track, start, producer, piece.path ? FrameAt(piece.inFile, fps) : 0, length);
        }
    return track;
}

// The clips of one track in as many playlists as their overlaps need: each
// goes to the first whose clips end before it starts.
std::vector<Track> ClipTracks(DocumentWriter& writer, const Timeline& timeline,
                              const ztdatamanager::TrackKindInfo& info, const std::string& name,
                              std::size_t& notPlaced) {
    const int fps = writer.canvas().fps;
    std::vector<const TimedClip*> clips;
    for (const TimedClip& clip : timeline.clips)
        if (clip.track == &info) {
            if (clip.placed)
                clips.push_back(&clip);
            else
                ++notPlaced;
        }
    std::stable_sort(clips.begin(), clips.end(), [](const TimedClip* a, const TimedClip* b) {
        return a->stretch.start < b->stretch.start;
    });
    std::vector<Track> tracks;
    std::vector<Track> placed;
    for (const TimedClip* clip : clips) {
        int64_t start = FrameAt(clip->stretch.start, fps);
        int64_t in = FrameAt(clip->stretch.inFile, fps);
        int64_t length = FrameAt(clip->stretch.end, fps) - start;
        if (start < 0) {  // what plays before the slideshow starts is cut off
            in -= start;
            length += start;
            start = 0;
        }
        if (length <= 0) continue;
        const std::string producer = writer.FileProducer(*clip->stretch.path, in, length);
        if (const auto& rect = clip->clip->clip.rect) {
            // A placed clip has a track of its own: the rectangle is its
            // track's compositing.
            Track own{name, true, false, ScaledRect(*rect, writer.canvas()), true, {}, 0};
            Append(own, start, producer, in, length);
            placed.push_back(std::move(own));
            continue;
        }
        std::size_t row = 0;
        while (row < tracks.size() && tracks[row].end > start) ++row;
        if (row == tracks.size()) {
            const std::string rowName = row == 0 ? name : name + " " + std::to_string(row + 1);
            const bool video = info.media == ztdatamanager::ClipMedia::kVideo;
            tracks.push_back({rowName, video, !video, FullCanvas(writer.canvas()), false, {}, 0});
        }
        Append(tracks[row], start, producer, in, length);
    }
    for (Track& track : placed) tracks.push_back(std::move(track));
    return tracks;
}

}  // namespace

int64_t FrameAt(double seconds, int fps) { return std::llround(seconds * fps); }

MltDocument WriteMltDocument(const Project& project, const Timeline& timeline, const Canvas& canvas,
                             const MediaLookup& media, const std::string& title) {
    MltDocument document;
    document.frames = std::max<int64_t>(1, FrameAt(timeline.duration, canvas.fps));
    DocumentWriter writer(canvas, media, document.frames);

    SvgWriter& body = writer.body();
    body.Open("playlist", {{"id", "main_bin"}});
    writer.Property("xml_retain", "1");
    body.Close();
    std::vector<Track> tracks;
    tracks.push_back(Background(writer, project.background));
    tracks.push_back(MainTrack(writer, timeline));
    // The pictures over the main track in the order of the kinds' table
    // (effect, illustration, text); the sound under them all.
    for (const ztdatamanager::ClipMedia media :
         {ztdatamanager::ClipMedia::kVideo, ztdatamanager::ClipMedia::kAudio})
        for (const ztdatamanager::TrackKindInfo& info : ztdatamanager::kTrackKinds) {
            if (info.media != media) continue;
            for (Track& track : ClipTracks(writer, timeline, info, info.title, document.notPlaced))
                tracks.push_back(std::move(track));
        }

    const std::string black = writer.Colour("0x000000ff", document.frames);
    Track base{"", true, true, "", false, {}, 0};
    Append(base, 0, black, 0, document.frames);
    writer.Playlist("background", base);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        writer.Playlist("playlist" + std::to_string(i), tracks[i]);

    body.Open(
        "tractor",
        {{"id", "tractor0"}, {"title", title}, {"in", "0"}, {"out", Text(document.frames - 1)}});
    writer.Property("shotcut", "1");
    body.Empty("track", {{"producer", "background"}});
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Attributes attributes{{"producer", "playlist" + std::to_string(i)}};
        if (!tracks[i].video) attributes.push_back({"hide", "video"});
        if (!tracks[i].audio) attributes.push_back({"hide", "audio"});
        body.Empty("track", attributes);
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::string b = std::to_string(i + 1);
        body.Open("transition", {{"id", "mix" + b}});
        writer.Property("a_track", "0");
        writer.Property("b_track", b);
        writer.Property("mlt_service", "mix");
        writer.Property("always_active", "1");
        writer.Property("sum", "1");
        body.Close();
        if (!tracks[i].video) continue;
        body.Open("transition", {{"id", "composite" + b}});
        writer.Property("a_track", "0");
        writer.Property("b_track", b);
        writer.Property("mlt_service", "affine");
        writer.Property("rect", tracks[i].rect);
        writer.Property("distort", tracks[i].distort ? "1" : "0");
        writer.Property("fill", "1");
        body.Close();
    }
    body.Close();

    SvgWriter mlt;
    mlt.Open("mlt", {{"LC_NUMERIC", "C"}, {"producer", "main_bin"}, {"title", title}});
    mlt.Empty("profile", {{"description", Text(canvas.width) + "x" + Text(canvas.height) + " " +
                                              Text(canvas.fps) + " fps"},
                          {"width", Text(canvas.width)},
                          {"height", Text(canvas.height)},
                          {"progressive", "1"},
                          {"sample_aspect_num", "1"},
                          {"sample_aspect_den", "1"},
                          {"display_aspect_num", Text(canvas.width)},
                          {"display_aspect_den", Text(canvas.height)},
                          {"frame_rate_num", Text(canvas.fps)},
                          {"frame_rate_den", "1"},
                          {"colorspace", "709"}});
    mlt.Insert(body.Finish());
    document.text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + mlt.Finish();
    return document;
}

}  // namespace ztpj
