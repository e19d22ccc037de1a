// The media files a project names, and whether each is there, mapped to
// native paths the way the converter opens files (on POSIX drive Z: is the
// root directory).
#ifndef ZTPJ_MEDIA_FILES_H
#define ZTPJ_MEDIA_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ztdatamanager/project.h"

namespace ztpj {

// A path of the project and a thing that uses it, numbered as "ztpj show"
// numbers them.
struct MediaUse {
    std::string path;
    std::string user;
};

// Every path of the project with its user, in the order "ztpj show" lists
// them: the background image, the scenes' files, then the tracks' clips.
std::vector<MediaUse> MediaUses(const ztdatamanager::Project& project);

// A slot as the commands name it to people: its index plus 1, so that
// slots count from 1 as scenes, template clips, images and clips do (the
// project file keeps the index, from 0).
std::string SlotNumber(int32_t slot);

// Why a path names no file here; empty when it names one.
std::string Absence(const std::string& path);

// Whether the paths of a project name files here (Absence empty), for a
// project that names many: a file in a folder that is not there is missing
// without a lookup of its own, and a path or folder asked about again is
// not looked up again while it is remembered (the last few hundred of each
// are, whatever the project's size). What it remembers grows with the paths
// asked about, so that a few take little memory. One lookup per thread.
class FileLookup {
public:
    // The paths, and the folders, it remembers at the most.
    static constexpr std::size_t kRemembered = 512;

    bool IsThere(const std::string& path);

    // The slots that remember paths and folders now, for a test.
    std::size_t Slots() const { return files_.slots.size() + folders_.slots.size(); }

private:
    struct Remembered {
        bool filled = false;
        std::string key;
        bool there = false;
    };
    // Remembered keys by their hash, at most kRemembered of them: twice as
    // many slots as keys until then.
    struct Table {
        std::vector<Remembered> slots;
        std::size_t filled = 0;
    };
    Table files_;    // by project path
    Table folders_;  // by native path
};

}  // namespace ztpj

#endif
