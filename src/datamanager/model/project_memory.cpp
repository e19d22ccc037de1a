/*
 * Hands out blocks in three ways. Those over kLargestShared, or aligned more strictly than a
 * chunk, come straight from upstream behind a Large head, and linking these heads both ways lets
 * do_deallocate free one at once. In a memory that takes blocks back, a small request first looks
 * in the free list of its size. What remains is cut from the newest chunk by moving next_ towards
 * end_, with a new chunk when it doesn't fit. Release walks both lists and leaves the object ready
 * for use again.
 */
#include "datamanager/model/project_memory.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>

namespace ztdatamanager {

namespace {

constexpr std::size_t kChunkAlignment = alignof(std::max_align_t);

// A memory resource's alignments are powers of two: rounding up is a mask,
// not a division, on every allocation.
char* AlignedUp(char* place, std::size_t alignment) {
    const auto address = reinterpret_cast<std::uintptr_t>(place);
    // The outer mask turns a full step into none: with alignment 16, an address ending in 9 moves
    // by 7, and an aligned one by 16 & 15 = 0.
    return place + ((alignment - (address & (alignment - 1))) & (alignment - 1));
}

}  // namespace

std::size_t ProjectMemory::StepsOf(std::size_t bytes) {
    // Zero bytes count as one, so TakenBack never gets an index below 0. With steps of 16, 20
    // bytes become 35 / 16 * 16 = 32.
    return (std::max<std::size_t>(bytes, 1) + kStep - 1) / kStep * kStep;
}

void ProjectMemory::Release() noexcept {
    while (chunks_) {
        Chunk* const chunk = chunks_;
        // The link lies inside the chunk itself, so it is read before the chunk is freed.
        chunks_ = chunk->previous;
        upstream_->deallocate(chunk, chunk->bytes, kChunkAlignment);
    }
    while (large_) {
        Large* const block = large_;
        large_ = block->previous;
        char* const start = reinterpret_cast<char*>(block + 1) - HeadRoom(block->alignment);
        upstream_->deallocate(start, block->bytes, std::max(block->alignment, alignof(Large)));
    }
    next_ = end_ = nullptr;
    nextChunkBytes_ = kFirstChunkBytes;
    // The free lists run through the chunks just freed, so they must be emptied too.
    std::fill(std::begin(takenBack_), std::end(takenBack_), nullptr);
}

void* ProjectMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (bytes > kLargestShared || alignment > kChunkAlignment)
        return AllocateLarge(bytes, alignment);
    if (takesBack_ && bytes <= kLargestTakenBack) {
        bytes = StepsOf(bytes);
        alignment = kStep;
        if (Free* const block = TakenBack(bytes)) {
            TakenBack(bytes) = block->next;
            return block;
        }
    }
    if (next_) {
        char* const place = AlignedUp(next_, alignment);
        // Aligning can carry place past end_, and the negative difference would then be cast to a
        // huge size: the order of the two tests matters.
        if (place <= end_ && static_cast<std::size_t>(end_ - place) >= bytes) {
            next_ = place + bytes;
            return place;
        }
    }
    return AllocateInNewChunk(bytes, alignment);
}

void* ProjectMemory::AllocateInNewChunk(std::size_t bytes, std::size_t alignment) {
    // A block too big for the next small chunk starts the series further on.
    while (nextChunkBytes_ < kChunkBytes && sizeof(Chunk) + alignment + bytes > nextChunkBytes_)
        nextChunkBytes_ *= 2;
    // As a first block, 100,000 bytes don't fit 64 KiB, so the chunk is 128 KiB and the next one
    // 256 KiB. What was left of the previous chunk is not used again.
    const std::size_t chunkBytes = nextChunkBytes_;
    auto* const chunk = static_cast<Chunk*>(upstream_->allocate(chunkBytes, kChunkAlignment));
    *chunk = Chunk{chunks_, chunkBytes};
    chunks_ = chunk;
    nextChunkBytes_ = std::min(chunkBytes * 2, kChunkBytes);
    char* const place = AlignedUp(reinterpret_cast<char*>(chunk + 1), alignment);
    next_ = place + bytes;
    end_ = reinterpret_cast<char*>(chunk) + chunkBytes;
    return place;
}

std::size_t ProjectMemory::HeadRoom(std::size_t alignment) {
    const std::size_t unit = std::max(alignment, alignof(Large));
    return (sizeof(Large) + unit - 1) / unit * unit;
}

void* ProjectMemory::AllocateLarge(std::size_t bytes, std::size_t alignment) {
    const std::size_t room = HeadRoom(alignment);
    if (bytes > SIZE_MAX - room) throw std::bad_alloc();
    const std::size_t whole = room + bytes;
    char* const start =
        static_cast<char*>(upstream_->allocate(whole, std::max(alignment, alignof(Large))));
    char* const memory = start + room;
    // The head ends exactly where the memory begins, so do_deallocate finds it by stepping back
    // one Large.
    auto* const block = new (memory - sizeof(Large)) Large{large_, nullptr, whole, alignment};
    if (large_) large_->next = block;
    large_ = block;
    return memory;
}

void ProjectMemory::do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) {
    // Must mirror the test in do_allocate, or a head would be looked for where none was written.
    if (bytes <= kLargestShared && alignment <= kChunkAlignment) {
        if (takesBack_ && bytes <= kLargestTakenBack) {
            Free*& list = TakenBack(StepsOf(bytes));
            list = new (memory) Free{list};
        }
        return;  // otherwise it goes with its chunk
    }
    Large* const block = static_cast<Large*>(memory) - 1;
    (block->next ? block->next->previous : large_) = block->previous;
    if (block->previous) block->previous->next = block->next;
    upstream_->deallocate(static_cast<char*>(memory) - HeadRoom(alignment), block->bytes,
                          std::max(alignment, alignof(Large)));
}

}  // namespace ztdatamanager
