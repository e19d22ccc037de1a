// The .ztpj writer's inside, for writing a project that is not held as a
// Project: the registry has its own state written without first copying it.
#ifndef ZTDATAMANAGER_PROJECT_WRITER_H
#define ZTDATAMANAGER_PROJECT_WRITER_H

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "datamanager/format/json_printer.h"
#include "datamanager/format/project_keys.h"
#include "datamanager/storage/save_account.h"
#include "ztdatamanager/project.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/track_kinds.h"

namespace ztdatamanager {

// A path in two parts, one after the other: a directory that other paths
// share, which ends in a separator, and the rest.
struct SplitPath {
    std::string_view shared;
    std::string_view rest;
};

void PrintPath(JsonPrinter& printer, std::string_view path);
void PrintPath(JsonPrinter& printer, SplitPath path);
void PrintTime(JsonPrinter& printer, double time);
void PrintRect(JsonPrinter& printer, const std::optional<Rect>& rect);

// The members of a media clip, in an object that is open: of anything with
// path, startInFile, endInFile and rect as MediaClip has them.
template <typename Clip>
void PrintMediaClipMembers(JsonPrinter& printer, const Clip& clip) {
    printer.Key(keys::kPath);
    PrintPath(printer, clip.path);
    printer.Key(keys::kStartInFile);
    PrintTime(printer, clip.startInFile);
    printer.Key(keys::kEndInFile);
    PrintTime(printer, clip.endInFile);
    printer.Key(keys::kRect);
    PrintRect(printer, clip.rect);
}

template <typename Clip>
void PrintVideoScene(JsonPrinter& printer, const Clip& clip) {
    printer.BeginObject();
    printer.Key(keys::kKind);
    printer.String(keys::kVideoKind);
    printer.Key(keys::kClip);
    printer.BeginObject();
    PrintMediaClipMembers(printer, clip);
    printer.EndObject();
    printer.EndObject();
    CountVideoScene();
}

template <typename Clip>
void PrintTrackClip(JsonPrinter& printer, const Clip& clip, double startInTrack) {
    printer.BeginObject();
    PrintMediaClipMembers(printer, clip);
    printer.Key(keys::kStartInTrack);
    PrintTime(printer, startInTrack);
    printer.EndObject();
    CountTrackClip();
}

// A template clip: anything with templatePath, settingsPath and slots, a
// map from slot index to the slot's images in order.
template <typename Template>
void PrintTemplate(JsonPrinter& printer, const Template& clip) {
    printer.BeginObject();
    printer.Key(keys::kTemplate);
    PrintPath(printer, clip.templatePath);
    printer.Key(keys::kSettings);
    PrintPath(printer, clip.settingsPath);
    printer.Key(keys::kSlots);
    printer.BeginArray();
    std::size_t imageCount = 0;
    for (const auto& [slot, images] : clip.slots) {
        imageCount += images.size();
        printer.BeginObject();
        printer.Key(keys::kSlot);
        printer.Integer(slot);
        printer.Key(keys::kImages);
        printer.BeginArray();
        for (const auto& image : images) PrintPath(printer, image);
        printer.EndArray();
        printer.EndObject();
    }
    printer.EndArray();
    printer.EndObject();
    CountTemplateClip(imageCount);
}

// A photo scene from its template clips in order.
template <typename Templates>
void PrintPhotoScene(JsonPrinter& printer, const Templates& templates) {
    printer.BeginObject();
    printer.Key(keys::kKind);
    printer.String(keys::kPhotoKind);
    printer.Key(keys::kTemplates);
    printer.BeginArray();
    for (const auto& clip : templates) PrintTemplate(printer, clip);
    printer.EndArray();
    printer.EndObject();
    CountPhotoScene();
}

// Prints the items of one of the file's arrays, each as an array element.
using ItemsPrinter = std::function<void(JsonPrinter&)>;

// A project's parts as the writer takes them; the tracks in the order of
// kTrackKinds.
struct ProjectParts {
    const Background& background;
    ItemsPrinter scenes;
    std::array<ItemsPrinter, kTrackKindCount> tracks;
};

// Writes the project file at a native path, as SaveProjectFile does.
SaveResult SaveProjectParts(const ProjectParts& parts, const std::string& path);

// Writes the project file to the file open for writing at fd, from where it
// stands; what was written stays when a write fails.
SaveResult WriteProjectParts(const ProjectParts& parts, int fd);

}  // namespace ztdatamanager

#endif
