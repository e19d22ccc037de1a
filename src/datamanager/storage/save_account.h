// The account of an SS_SaveProject, taken by the writer as it writes the
// project, for LastSavedProject.
#ifndef ZTDATAMANAGER_SAVE_ACCOUNT_H
#define ZTDATAMANAGER_SAVE_ACCOUNT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

// Counts what the writer writes on the calling thread while it lives, and
// keeps the count as the thread's last save when told that the save
// succeeded. Only one at a time on a thread.
class SaveAccount {
public:
    SaveAccount() noexcept;
    ~SaveAccount();
    SaveAccount(const SaveAccount&) = delete;
    SaveAccount& operator=(const SaveAccount&) = delete;

    // The save is complete: its count becomes LastSavedProject.
    void Keep() noexcept;

private:
    friend void CountVideoScene() noexcept;
    friend void CountPhotoScene() noexcept;
    friend void CountTemplateClip(std::size_t images) noexcept;
    friend void CountTrackClip() noexcept;
    friend void CountFile(std::string_view shared, std::string_view rest);

    // Adds the path of shared and rest to saved_.files unless it is there already.
    void AddFile(std::string_view shared, std::string_view rest);
    void GrowFileSlots();

    // Where each of saved_.files is, found by its hash: open addressing,
    // a power of two of slots kept at most half full (a project names
    // hundreds of thousands of files; a node-based set spends more on its
    // nodes than on the hashing).
    struct FileSlot {
        std::size_t hash = 0;
        std::size_t file = 0;  // 1 + the file's index; 0 for a free slot
    };

    SavedProject saved_;
    bool keepFiles_;
    std::vector<FileSlot> fileSlots_;
    std::string path_;  // the path being added, whole
};

// The descriptor that SaveProjectsToDescriptor gave the calling thread's
// saves, or -1 when they go to their paths.
int SaveDescriptor() noexcept;

// The writer's notes of what it writes, counted when an account is being
// taken on the calling thread and ignored otherwise.
void CountVideoScene() noexcept;
void CountPhotoScene() noexcept;
void CountTemplateClip(std::size_t images) noexcept;
void CountTrackClip() noexcept;
// A path the project names, as it is held by the project being written:
// shared and rest one after the other. Throws std::bad_alloc when a file to
// keep finds no memory.
void CountFile(std::string_view shared, std::string_view rest);

}  // namespace ztdatamanager

#endif
