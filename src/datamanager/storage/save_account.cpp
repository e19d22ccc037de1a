/*
 * Connects the writer's free counting functions to the SaveAccount living on the thread, through a
 * thread-local pointer that is null outside a save. Counts gather in the account and reach the
 * thread's state only through Keep. The constructor drops the previous account, so a save that
 * ends without Keep leaves LastSavedProject null.
 */
#include "datamanager/storage/save_account.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "datamanager/storage/thread_state.h"

namespace ztdatamanager {

namespace {

thread_local SaveAccount* accountInProgress = nullptr;
thread_local bool keepSavedFiles = false;
thread_local int saveDescriptor = -1;

}  // namespace

SaveAccount::SaveAccount() noexcept : keepFiles_(keepSavedFiles) {
    if (ThreadState* state = ThisThreadsStateIfMade()) state->lastSaved.reset();
    accountInProgress = this;
}

SaveAccount::~SaveAccount() { accountInProgress = nullptr; }

void SaveAccount::Keep() noexcept {
    // Without a thread state the count is dropped. The move takes the files that fileSlots_ still
    // indexes, so no file may be counted after this.
    if (ThreadState* state = ThisThreadsStateIfMade()) state->lastSaved = std::move(saved_);
}

void CountVideoScene() noexcept {
    if (SaveAccount* account = accountInProgress) {
        ++account->saved_.scenes;
        ++account->saved_.videoScenes;
    }
}

void CountPhotoScene() noexcept {
    if (SaveAccount* account = accountInProgress) ++account->saved_.scenes;
}

void CountTemplateClip(std::size_t images) noexcept {
    if (SaveAccount* account = accountInProgress) {
        ++account->saved_.templateClips;
        account->saved_.images += images;
    }
}

void CountTrackClip() noexcept {
    if (SaveAccount* account = accountInProgress) ++account->saved_.trackClips;
}

// A file that finds no memory fails the save, whose account goes with it.
void CountFile(std::string_view shared, std::string_view rest) {
    SaveAccount* account = accountInProgress;
    if (account && account->keepFiles_) account->AddFile(shared, rest);
}

void SaveAccount::AddFile(std::string_view shared, std::string_view rest) {
    // Growing comes before the add: 1024 slots take 512 files, and the 513th doubles them. A free
    // slot therefore always remains, which is what ends the probe below.
    if (2 * (saved_.files.size() + 1) > fileSlots_.size()) GrowFileSlots();
    path_.assign(shared).append(rest);
    const std::string_view path = path_;
    const std::size_t hash = std::hash<std::string_view>()(path);
    const std::size_t mask = fileSlots_.size() - 1;
    std::size_t at = hash & mask;
    for (; fileSlots_[at].file != 0; at = (at + 1) & mask)
        if (fileSlots_[at].hash == hash && saved_.files[fileSlots_[at].file - 1] == path) return;
    saved_.files.emplace_back(path);
    // The size after the add is the new index plus one, so 0 keeps meaning a free slot.
    fileSlots_[at] = {hash, saved_.files.size()};
}

void SaveAccount::GrowFileSlots() {
    std::vector<FileSlot> slots(std::max<std::size_t>(1024, 2 * fileSlots_.size()));
    const std::size_t mask = slots.size() - 1;
    for (const FileSlot& slot : fileSlots_) {
        if (slot.file == 0) continue;
        // The files held are distinct, so moving a slot needs no comparison of paths, only the
        // next free place.
        std::size_t at = slot.hash & mask;
        while (slots[at].file != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
    fileSlots_ = std::move(slots);
}

void KeepSavedFiles(bool keep) { keepSavedFiles = keep; }

void SaveProjectsToDescriptor(int fd) { saveDescriptor = fd; }

int SaveDescriptor() noexcept { return saveDescriptor; }

// The pointer leads into the thread's state; the next SaveAccount on this thread ends what it
// points to.
const SavedProject* LastSavedProject() {
    const ThreadState* state = ThisThreadsStateIfMade();
    return state && state->lastSaved ? &*state->lastSaved : nullptr;
}

}  // namespace ztdatamanager
