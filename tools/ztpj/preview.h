// What ztpj export --format mlt and ztpj render share: the canvas options,
// the files of a project looked up once each (there or missing, and their
// lengths), and the MLT document with what it could not show told on
// standard error.
#ifndef ZTPJ_PREVIEW_H
#define ZTPJ_PREVIEW_H

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "command.h"
#include "mlt_document.h"
#include "timeline.h"

namespace ztpj {

class MltEngine;

struct CanvasArguments {
    std::string size;
    std::string fps;
    bool strict = false;
};

// Declares --size, --fps and --strict.
void AddCanvasOptions(CLI::App& command, CanvasArguments& arguments);

// The canvas the options give; throws the UsageError of a wrong value.
Canvas ParseCanvas(const CanvasArguments& arguments);

// A whole number from 1 to most, all of text (an option's value).
std::optional<int> Count(std::string_view text, int most);

// The files of a project: each path mapped to a native one, and probed
// through engine (when there is one) the first time it is asked for.
class MediaCatalogue {
public:
    MediaCatalogue(MltEngine* engine, int fps) : engine_(engine), fps_(fps) {}

    const MediaFile& Lookup(const std::string& path);
    // The length a probe found; unknown for a missing file or without an engine.
    MediaLength Length(const std::string& path) { return Lookup(path).length; }

    // The first file that is there but that MLT cannot decode, or whose
    // name an MLT document cannot hold, and why.
    const std::string& undecodable() const { return undecodable_; }

private:
    MltEngine* engine_;
    int fps_;
    std::map<std::string, MediaFile> files_;
    std::string undecodable_;
};

// The document of project as command ("export", "render") makes it, with
// the files' lengths probed through engine (null: none). Missing files are
// counted on standard error as ztpj check counts them, and refused with
// --strict; a file MLT cannot decode is named and refused. Nothing when
// refused.
std::optional<MltDocument> PreviewDocument(const char* command,
                                           const ztdatamanager::Project& project,
                                           const std::string& title, const Canvas& canvas,
                                           bool strict, MltEngine* engine);

}  // namespace ztpj

#endif
