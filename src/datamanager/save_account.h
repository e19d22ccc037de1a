// The account of an SS_SaveProject, taken by the writer as it writes the
// project, for LastSavedProject.
#ifndef ZTDATAMANAGER_SAVE_ACCOUNT_H
#define ZTDATAMANAGER_SAVE_ACCOUNT_H

#include <cstddef>
#include <string_view>
#include <unordered_set>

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
    friend void CountFile(std::string_view path);

    SavedProject saved_;
    bool keepFiles_;
    // The files in saved_.files, as views of the project being written,
    // which outlives the save.
    std::unordered_set<std::string_view> seen_;
};

// The writer's notes of what it writes, counted when an account is being
// taken on the calling thread and ignored otherwise.
void CountVideoScene() noexcept;
void CountPhotoScene() noexcept;
void CountTemplateClip(std::size_t images) noexcept;
void CountTrackClip() noexcept;
// A path the project names, as it is held by the project being written.
// Throws std::bad_alloc when a file to keep finds no memory.
void CountFile(std::string_view path);

}  // namespace ztdatamanager

#endif
