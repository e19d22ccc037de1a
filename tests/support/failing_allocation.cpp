/*
 * Replaces the global allocation functions with ones built on malloc and posix_memalign, and makes
 * one chosen allocation fail while a FailingAllocation lives. The new operators all go through
 * Allocate, which asks ChosenToFail before it touches the heap; the throwing forms turn its null
 * into std::bad_alloc. The state is three process-wide atomics, so allocations from different
 * threads share one count.
 */
#include "failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> failAtAllocation{0};

// Whether this allocation is the one chosen to fail.
bool ChosenToFail() {
    if (!counting.load(std::memory_order_relaxed)) return false;
    // fetch_add returns the count before this call, so the first allocation is number 1 and a
    // target of 0 matches none. A number is given out once, so code that retries after the failure
    // gets its memory.
    const std::size_t number = allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    return number == failAtAllocation.load(std::memory_order_relaxed);
}

void* Allocate(std::size_t size, std::size_t alignment) {
    if (ChosenToFail()) return nullptr;
    // malloc(0) may return null, which would look like a failure; one byte gives a real pointer.
    if (size == 0) size = 1;
    // malloc already meets alignments up to this one. Larger powers of two are also multiples of a
    // pointer's size, as posix_memalign requires.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* memory = Allocate(size, alignment);
    if (!memory) throw std::bad_alloc();
    return memory;
}

}  // namespace

#ifdef XMLTOZTPJ_ADDRESS_SANITIZER
// TinyXML links a node to its parent only once the node has parsed: when an
// allocation fails inside it, the node and what it holds are lost. That is
// TinyXML's own, and only programs that fail allocations on purpose see it;
// the rest of the suite still finds any leak of the converter's documents.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name, hence the C linkage and default visibility.
    // The text drops leak reports whose call stack passes through libtinyxml.so.
    return "leak:libtinyxml.so\n";
}
#endif

FailingAllocation::FailingAllocation(std::size_t failAt) {
    // The count and the target are set before counting is switched on, so the first allocation
    // counted already meets the new values.
    allocations = 0;
    failAtAllocation = failAt;
    counting = true;
}

// The count and target keep their values until the next object sets them.
FailingAllocation::~FailingAllocation() { counting = false; }

std::size_t FailingAllocation::counted() const { return allocations; }

bool FailingAllocation::failed() const {
    // With a target of 3 this is false after two allocations and true from the third on.
    return failAtAllocation != 0 && allocations >= failAtAllocation;
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
// The nothrow forms pass Allocate's null on to the caller; an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}

// free releases memory from malloc and posix_memalign alike, so the delete forms need neither size
// nor alignment.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
