/*
 * Writes the benchmark's input: a slideshow script of a chosen size and the small settings files
 * its template references lead to. One seeded generator is passed by reference through the scene
 * and track writers, so each draw depends on all draws before it, and adding, dropping or
 * reordering one changes the rest of the script. Output goes through an owning file handle that is
 * closed explicitly on success, which turns a failed write into an exception.
 */
#include "script_generator.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kImagesPerPhotoScene = 5;
constexpr int kTemplatesPerPhotoScene = 2;
constexpr int kScenesPerTrackClip = 4;

// SplitMix64: a fixed, portable sequence for a seed (the standard library's
// distributions differ between implementations).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From 0 to bound - 1; bound must be positive. The remainder is taken unsigned, so a draw with
    // its top bit set can't give a negative result.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    // A time in quarter seconds below bound seconds.
    double Time(int bound) { return Below(bound * 4) / 4.0; }

private:
    std::uint64_t state_;
};

// Closes the file when an exception unwinds past its owner; the result of fclose is lost here, so
// the normal path goes through Close instead.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Create(const std::string& path) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path + ": check the directory");
    return file;
}

void Close(File file, const std::string& path) {
    // A write error found first leaves the file to its owner, which closes it during the throw.
    // Otherwise release() gives it up before fclose, so it is not closed twice, and fclose reports
    // a failure to flush the last buffered bytes.
    if (std::ferror(file.get()) || std::fclose(file.release()) != 0)
        throw std::runtime_error("writing " + path + " failed: check the free disk space");
}

// Written beside its place and renamed over it, so that a conversion reading
// the file while another test writes the same settings sees them whole.
void WriteSettings(const std::string& path, int imageCount) {
    // The random part keeps concurrent writers off each other's staged file, and staying in the
    // same directory keeps the rename within one file system.
    const std::string staged = path + "." + std::to_string(std::random_device{}()) + ".tmp";
    File file = Create(staged);
    std::fprintf(file.get(), "[SWFINOF]\r\nnNumImages=%d\r\n", imageCount);
    Close(std::move(file), staged);
    std::filesystem::rename(staged, path);
}

// imageNumber runs on across scenes, so no image name repeats: the first photo scene takes 1 to 5,
// the next 6 to 10.
void WritePhotoScene(std::FILE* out, Random& random, int& imageNumber) {
    std::fputs("    <PhotoScene>\n", out);
    for (int t = 0; t < kTemplatesPerPhotoScene; ++t)
        std::fprintf(out, "      <SwfAction FileName=\"Themes\\t%02d.swf\"/>\n",
                     random.Below(kTemplateCount));
    for (int i = 0; i < kImagesPerPhotoScene; ++i)
        std::fprintf(out, "      <image name=\"Photos\\p%07d.jpg\"/>\n", ++imageNumber);
    std::fputs("    </PhotoScene>\n", out);
}

void WriteVideoScene(std::FILE* out, Random& random, int scene) {
    const double start = random.Time(60);
    // Quarter seconds print exactly with two decimals. The excerpt lasts from 1.00 to 10.75
    // seconds.
    std::fprintf(out,
                 "    <VideoScene FileName=\"Videos\\v%07d.avi\" StartTimeInFile=\"%.2f\" "
                 "EndTimeInFile=\"%.2f\"/>\n",
                 scene, start, start + 1.0 + random.Time(10));
}

void WriteClipTimes(std::FILE* out, Random& random, int clip) {
    const double start = random.Time(30);
    // A clip lasts at most 0.5 + 4.75 = 5.25 seconds and starts come 20 seconds apart, so clips of
    // one track never overlap.
    std::fprintf(out, " StartTimeInFile=\"%.2f\" EndTimeInFile=\"%.2f\" StartTimeInTrack=\"%.2f\"",
                 start, start + 0.5 + random.Time(5), clip * 20.0);
}

// One track element with clipCount clips of the media files <media>N<extension>.
void WriteTrack(std::FILE* out, Random& random, const char* track, const char* media,
                const char* extension, int clipCount, bool placed) {
    std::fprintf(out, "  <%s>\n", track);
    for (int clip = 0; clip < clipCount; ++clip) {
        std::fprintf(out, "    <Clip FileName=\"%s%06d%s\"", media, clip, extension);
        WriteClipTimes(out, random, clip);
        if (placed)
            std::fprintf(out, " x=\"%d\" y=\"%d\" Width=\"%d\" Height=\"%d\"", random.Below(640),
                         random.Below(360), 32 + random.Below(320), 32 + random.Below(180));
        std::fputs("/>\n", out);
    }
    std::fprintf(out, "  </%s>\n", track);
}

}  // namespace

void WriteTemplateSettings(const std::string& hostDirectory) {
    const std::filesystem::path themes = std::filesystem::path(hostDirectory) / "Themes";
    std::filesystem::create_directories(themes);
    for (int k = 0; k < kTemplateCount; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "t%02d.ini", k);
        WriteSettings((themes / name).string(), 1 + k % 4);
    }
}

void WriteScript(const std::string& scriptPath, int sceneCount, std::uint64_t seed) {
    File file = Create(scriptPath);
    std::FILE* out = file.get();
    Random random(seed);
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Slideshow>\n", out);
    std::fputs("  <BackgroundColor R=\"16\" G=\"24\" B=\"32\"/>\n  <MainTrack>\n", out);
    int imageNumber = 0;
    for (int scene = 0; scene < sceneCount; ++scene) {
        if (scene % 2 == 0)
            WritePhotoScene(out, random, imageNumber);
        else
            WriteVideoScene(out, random, scene);
    }
    std::fputs("  </MainTrack>\n", out);
    // Rounded down: 10 scenes give 2 clips per track, and fewer than 4 leave the track elements
    // empty.
    const int clipCount = sceneCount / kScenesPerTrackClip;
    WriteTrack(out, random, "EffectTrack", "Effects\\e", ".avi", clipCount, false);
    WriteTrack(out, random, "IllustrateTrack", "Pictures\\i", ".png", clipCount, true);
    WriteTrack(out, random, "MusicTrack", "Music\\m", ".wav", clipCount, false);
    std::fputs("</Slideshow>\n", out);
    Close(std::move(file), scriptPath);
}

}  // namespace bench
