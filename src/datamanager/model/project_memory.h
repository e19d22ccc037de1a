// The memory a project's scenes are made in: handed out from chunks of a
// fixed size, never freed one by one, and freed as a whole when the project
// closes. A block too big to share a chunk is allocated on its own, at its
// exact size, and freed as soon as it is given back (a vector's buffer that
// it outgrew), so that how much memory a project holds depends on what its
// scenes hold, not on where a geometric series of buffers happens to end.
#ifndef ZTDATAMANAGER_MODEL_PROJECT_MEMORY_H
#define ZTDATAMANAGER_MODEL_PROJECT_MEMORY_H

#include <cstddef>
#include <memory_resource>

namespace ztdatamanager {

class ProjectMemory final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kChunkBytes = 4 << 20;
    // Blocks larger than this get memory of their own.
    static constexpr std::size_t kLargestShared = kChunkBytes / 8;

    // Takes its memory from upstream, new_delete_resource() unless told.
    explicit ProjectMemory(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
        : upstream_(upstream) {}
    ProjectMemory(const ProjectMemory&) = delete;
    ProjectMemory& operator=(const ProjectMemory&) = delete;
    ~ProjectMemory() override { Release(); }

    // Frees everything handed out.
    void Release() noexcept;

private:
    struct Chunk {
        Chunk* previous;
    };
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

    void* AllocateLarge(std::size_t bytes, std::size_t alignment);
    // The room before the memory of a large block that its head takes.
    static std::size_t HeadRoom(std::size_t alignment);

    std::pmr::memory_resource* const upstream_;
    Chunk* chunks_ = nullptr;
    char* next_ = nullptr;  // the free part of the newest chunk
    char* end_ = nullptr;
    Large* large_ = nullptr;  // the newest of the blocks of their own
};

}  // namespace ztdatamanager

#endif
