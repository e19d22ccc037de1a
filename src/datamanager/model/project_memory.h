// The memory a project's scenes are made in: handed out from chunks, never
// freed one by one, and freed as a whole when the project closes. The first
// chunks are small and each is twice the last up to a fixed size, which all
// the later ones have: a small project holds little, and a big one's memory
// goes up in steps of the same size. A block too big to share a chunk is
// allocated on its own, at its exact size, and freed as soon as it is given
// back (a vector's buffer that it outgrew), so that how much memory a
// project holds depends on what its scenes hold, not on where a geometric
// series of buffers happens to end. A memory made to take back small blocks
// (the clips', which outlive the projects they are placed in) hands each one
// given back out again for a block of its size.
#ifndef ZTDATAMANAGER_MODEL_PROJECT_MEMORY_H
#define ZTDATAMANAGER_MODEL_PROJECT_MEMORY_H

#include <cstddef>
#include <memory_resource>

namespace ztdatamanager {

class ProjectMemory final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kFirstChunkBytes = 64 << 10;
    static constexpr std::size_t kChunkBytes = 4 << 20;
    // Blocks larger than this get memory of their own.
    static constexpr std::size_t kLargestShared = kChunkBytes / 8;

    // Blocks of up to this size are taken back by a memory that takes them back.
    static constexpr std::size_t kLargestTakenBack = 512;

    enum class SmallBlocks { kGoWithTheMemory, kAreTakenBack };

    // Takes its memory from upstream, new_delete_resource() unless told.
    explicit ProjectMemory(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource(),
                           SmallBlocks small = SmallBlocks::kGoWithTheMemory)
        : upstream_(upstream), takesBack_(small == SmallBlocks::kAreTakenBack) {}
    ProjectMemory(const ProjectMemory&) = delete;
    ProjectMemory& operator=(const ProjectMemory&) = delete;
    ~ProjectMemory() override { Release(); }

    // Frees everything handed out.
    void Release() noexcept;

private:
    struct Chunk {
        Chunk* previous;
        std::size_t bytes;  // of the whole chunk, from its start
    };
    // A small block given back, until it is handed out again.
    struct Free {
        Free* next;
    };
    // Small blocks taken back are handed out in steps of this size.
    static constexpr std::size_t kStep = alignof(std::max_align_t);
    // Heads a block of its own, directly before the memory handed out.
    struct Large {
        Large* previous;
        Large* next;
        std::size_t bytes;  // of the whole block, from its start
        std::size_t alignment;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    // A new chunk, big enough for a block of bytes aligned to alignment.
    void* AllocateInNewChunk(std::size_t bytes, std::size_t alignment);
    void* AllocateLarge(std::size_t bytes, std::size_t alignment);
    // The room before the memory of a large block that its head takes.
    static std::size_t HeadRoom(std::size_t alignment);

    // The size in whole steps that a small block taken back is handed out at.
    static std::size_t StepsOf(std::size_t bytes);
    // The list of the blocks of bytes given back, bytes a step or a whole
    // number of steps.
    Free*& TakenBack(std::size_t bytes) { return takenBack_[bytes / kStep - 1]; }

    std::pmr::memory_resource* const upstream_;
    const bool takesBack_;
    Free* takenBack_[kLargestTakenBack / kStep] = {};
    Chunk* chunks_ = nullptr;
    std::size_t nextChunkBytes_ = kFirstChunkBytes;
    char* next_ = nullptr;  // the free part of the newest chunk
    char* end_ = nullptr;
    Large* large_ = nullptr;  // the newest of the blocks of their own
};

}  // namespace ztdatamanager

#endif
