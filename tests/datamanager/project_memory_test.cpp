// A project's memory: what it takes from its upstream resource while its
// containers grow, give back their outgrown buffers, and when it goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "datamanager/model/project_memory.h"

namespace {

using ztdatamanager::ProjectMemory;

// Counts the bytes its callers hold, and checks each block comes back whole.
class CountingResource final : public std::pmr::memory_resource {
public:
    std::size_t held = 0;
    std::size_t mostHeld = 0;
    std::map<void*, std::size_t> blocks;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        void* memory = std::pmr::new_delete_resource()->allocate(bytes, alignment);
        blocks[memory] = bytes;
        held += bytes;
        mostHeld = std::max(mostHeld, held);
        return memory;
    }
    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override {
        EXPECT_EQ(blocks.at(memory), bytes);
        blocks.erase(memory);
        held -= bytes;
        std::pmr::new_delete_resource()->deallocate(memory, bytes, alignment);
    }
    bool do_is_equal(const memory_resource& other) const noexcept override {
        return this == &other;
    }
};

TEST(ProjectMemoryTest, BlocksAreAlignedApartAndAllGoBackWhenItGoes) {
    CountingResource upstream;
    {
        ProjectMemory memory(&upstream);
        const struct {
            std::size_t bytes;
            std::size_t alignment;
        } cases[] = {{1, 1},
                     {3, 2},
                     {24, 8},
                     {100, 16},
                     {64, 64},  // more than a chunk's alignment: a block of its own
                     {ProjectMemory::kLargestShared, 8},
                     {ProjectMemory::kLargestShared + 1, 8},
                     {3 * ProjectMemory::kChunkBytes, 16},
                     {ProjectMemory::kChunkBytes - 100, 4096}};
        std::vector<std::pair<char*, std::size_t>> handedOut;
        for (int round = 0; round < 40; ++round)
            for (const auto& c : cases) {
                auto* block = static_cast<char*>(memory.allocate(c.bytes, c.alignment));
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u)
                    << c.bytes << " aligned to " << c.alignment;
                std::memset(block, round, c.bytes);
                handedOut.emplace_back(block, c.bytes);
            }
        for (const auto& [block, bytes] : handedOut) {
            for (const auto& [other, otherBytes] : handedOut) {
                if (block != other) {
                    EXPECT_TRUE(block + bytes <= other || other + otherBytes <= block);
                }
            }
        }
    }
    EXPECT_EQ(upstream.held, 0u);
    EXPECT_TRUE(upstream.blocks.empty());
}

// A vector grown one element at a time gives back each buffer it outgrows
// once the buffers are big: the memory held stays near what it holds now,
// not the sum of every size it had.
TEST(ProjectMemoryTest, OutgrownLargeBuffersGoBackAtOnce) {
    CountingResource upstream;
    ProjectMemory memory(&upstream);
    std::pmr::vector<std::uint64_t> values(&memory);
    for (std::uint64_t i = 0; i < (40u << 20) / sizeof(std::uint64_t); ++i) values.push_back(i);
    const std::size_t buffer = values.capacity() * sizeof(std::uint64_t);
    // The buffer being outgrown and its successor are held at once, no more.
    EXPECT_LE(upstream.mostHeld, buffer + buffer / 2 + 2 * ProjectMemory::kChunkBytes);
    EXPECT_LE(upstream.held, buffer + 2 * ProjectMemory::kChunkBytes);
    for (std::uint64_t i = 0; i < values.size(); i += 4099) EXPECT_EQ(values[i], i);
}

// A memory that takes small blocks back hands each one out again for a
// block of its size, rounded up to whole steps of 16 bytes: blocks made and
// given back over and over take no more memory than one of them. Released,
// it starts afresh. A project's memory keeps what is given back.
TEST(ProjectMemoryTest, SmallBlocksTakenBackAreHandedOutAgainForTheirSize) {
    CountingResource upstream;
    ProjectMemory memory(&upstream, ProjectMemory::SmallBlocks::kAreTakenBack);
    const struct {
        std::size_t givenBack;
        std::size_t asked;
        bool same;
    } cases[] = {{1, 1, true},      {1, 16, true},          {17, 32, true},  {33, 48, true},
                 {48, 40, true},    {40, 64, false},        {64, 48, false}, {512, 500, true},
                 {513, 513, false}, {200000, 200000, false}};
    for (const auto& c : cases) {
        void* const block = memory.allocate(c.givenBack, 8);
        memory.deallocate(block, c.givenBack, 8);
        void* const next = memory.allocate(c.asked, 8);
        EXPECT_EQ(c.same, block == next) << c.givenBack << " then " << c.asked;
        if (c.asked <= ProjectMemory::kLargestTakenBack) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(next) % 16, 0u) << c.asked;
        }
        memory.deallocate(next, c.asked, 8);
    }
    const std::size_t held = upstream.held;
    for (int round = 0; round < 100000; ++round)
        memory.deallocate(memory.allocate(48 + round % 3, 8), 48 + round % 3, 8);
    EXPECT_EQ(held, upstream.held);
    memory.Release();
    EXPECT_EQ(0u, upstream.held);
    std::pmr::vector<std::pmr::string> strings(&memory);
    for (int i = 0; i < 1000; ++i) strings.emplace_back(std::string(40, 'a' + i % 26));
    EXPECT_EQ(std::string(40, 'a' + 999 % 26), std::string(strings.back()));

    ProjectMemory scenes(&upstream);
    void* const kept = scenes.allocate(48, 8);
    scenes.deallocate(kept, 48, 8);
    EXPECT_NE(kept, scenes.allocate(48, 8));
}

// Blocks of their own given back in any order: first, last, between.
TEST(ProjectMemoryTest, LargeBlocksGoBackInAnyOrder) {
    constexpr std::size_t kBytes = ProjectMemory::kLargestShared + 1;
    for (const std::vector<int>& order :
         std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 2, 0, 3}, {2, 0, 3, 1}}) {
        CountingResource upstream;
        ProjectMemory memory(&upstream);
        void* blocks[4];
        for (void*& block : blocks) block = memory.allocate(kBytes, 8);
        const std::size_t each = upstream.held / 4;
        std::size_t returned = 0;
        for (const int i : order) {
            memory.deallocate(blocks[i], kBytes, 8);
            ++returned;
            EXPECT_EQ(upstream.held, (4 - returned) * each);
        }
        EXPECT_NE(memory.allocate(kBytes, 8), nullptr);  // the list is whole after the removals
        memory.Release();
        EXPECT_EQ(upstream.held, 0u);
    }
}

// A small project takes a small chunk; the chunks after it are each twice
// the last up to the fixed size, which all the later ones have. Released,
// the memory starts again from a small chunk.
TEST(ProjectMemoryTest, ChunksGrowFromSmallToAFixedSize) {
    CountingResource upstream;
    ProjectMemory memory(&upstream);
    static_cast<void>(memory.allocate(100, 8));
    EXPECT_EQ(upstream.held, ProjectMemory::kFirstChunkBytes);
    std::vector<std::size_t> chunks = {ProjectMemory::kFirstChunkBytes};
    while (chunks.size() < 10) {
        const std::size_t held = upstream.held;
        static_cast<void>(memory.allocate(1000, 8));
        if (upstream.held != held) chunks.push_back(upstream.held - held);
    }
    const std::vector<std::size_t> expected = {64 << 10, 128 << 10, 256 << 10, 512 << 10, 1 << 20,
                                               2 << 20,  4 << 20,   4 << 20,   4 << 20,   4 << 20};
    EXPECT_EQ(chunks, expected);
    memory.Release();
    EXPECT_EQ(upstream.held, 0u);
    static_cast<void>(memory.allocate(100, 8));
    EXPECT_EQ(upstream.held, ProjectMemory::kFirstChunkBytes);
}

}  // namespace
