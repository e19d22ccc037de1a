#include "datamanager/save_account.h"

#include <optional>
#include <utility>

namespace ztdatamanager {

namespace {

thread_local SaveAccount* accountInProgress = nullptr;
thread_local bool keepSavedFiles = false;
thread_local std::optional<SavedProject> lastSaved;

}  // namespace

// The setting is read once here, so changing it during a save affects the next account.
SaveAccount::SaveAccount() noexcept : keepFiles_(keepSavedFiles) {
    lastSaved.reset();
    accountInProgress = this;
}

SaveAccount::~SaveAccount() { accountInProgress = nullptr; }

void SaveAccount::Keep() noexcept { lastSaved = std::move(saved_); }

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
void CountFile(std::string_view path) {
    SaveAccount* account = accountInProgress;
    if (account && account->keepFiles_ && account->seen_.insert(path).second)
        account->saved_.files.emplace_back(path);
}

void KeepSavedFiles(bool keep) { keepSavedFiles = keep; }

const SavedProject* LastSavedProject() { return lastSaved ? &*lastSaved : nullptr; }

}  // namespace ztdatamanager
