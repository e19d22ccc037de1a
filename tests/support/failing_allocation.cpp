/*
 * Puts the program's global operator new and delete, and under glibc malloc and its kin, behind
 * one counter that can make a chosen allocation fail. The counter, the target number and the two
 * switches are shared atomics, so a FailingAllocation works on this common state: its constructor
 * arms it, its destructor turns counting off. The operator new forms reach Allocate, which asks
 * ChosenToFail before it takes memory, while the replaced malloc functions ask MallocChosenToFail,
 * which checks a second switch first.
 */
#include "failing_allocation.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__) && !defined(XMLTOZTPJ_ADDRESS_SANITIZER)
#  define XMLTOZTPJ_REPLACE_MALLOC
// glibc's own allocator, under the names it keeps for programs that replace
// malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);
}
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<bool> countingMalloc{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> failAtAllocation{0};

// Whether this allocation is the one chosen to fail.
bool ChosenToFail() {
    // While counting is off, the counter stays as it is, so allocations outside a
    // FailingAllocation's life take no number.
    if (!counting.load(std::memory_order_relaxed)) return false;
    // fetch_add returns the value before the addition, hence the + 1. With a target of 3, the
    // third call reads 2, gets number 3 and fails; the fourth gets 4 and goes through.
    const std::size_t number = allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    return number == failAtAllocation.load(std::memory_order_relaxed);
}

#ifdef XMLTOZTPJ_REPLACE_MALLOC
constexpr bool kMallocReplaced = true;
// Goes to glibc directly: through the replaced malloc, one operator new would be counted twice
// under Counted::kEvery.
void* PlainMalloc(std::size_t size) { return __libc_malloc(size); }
void* AlignedMalloc(std::size_t alignment, std::size_t size) {
    return __libc_memalign(alignment, size);
}
void PlainFree(void* memory) { __libc_free(memory); }

// Whether this call of malloc or its kin is the one chosen to fail.
bool MallocChosenToFail() {
    // The switch is tested before ChosenToFail, which advances the counter; the other way round,
    // malloc calls would take numbers under Counted::kOperatorNew too.
    if (!countingMalloc.load(std::memory_order_relaxed) || !ChosenToFail()) return false;
    errno = ENOMEM;
    return true;
}
#else
constexpr bool kMallocReplaced = false;
void* PlainMalloc(std::size_t size) { return std::malloc(size); }
void* AlignedMalloc(std::size_t alignment, std::size_t size) {
    void* memory = nullptr;
    // posix_memalign reports failure in its result, which becomes null here. Allocate comes here
    // only with alignments above that of max_align_t.
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}
void PlainFree(void* memory) { std::free(memory); }
#endif

void* Allocate(std::size_t size, std::size_t alignment) {
    if (ChosenToFail()) return nullptr;
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory; operator
    // new must return a real pointer even for size zero.
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return PlainMalloc(size);
    return AlignedMalloc(alignment, size);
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
    return "leak:libtinyxml.so\n";
}
#endif

#ifdef XMLTOZTPJ_REPLACE_MALLOC
// Exported, as the C library's own calls of them must reach these.
#  define EXPORTED __attribute__((visibility("default")))
extern "C" {
EXPORTED void* malloc(std::size_t size) {
    return MallocChosenToFail() ? nullptr : __libc_malloc(size);
}
EXPORTED void* calloc(std::size_t count, std::size_t size) {
    return MallocChosenToFail() ? nullptr : __libc_calloc(count, size);
}
EXPORTED void* realloc(void* memory, std::size_t size) {
    return MallocChosenToFail() ? nullptr : __libc_realloc(memory, size);
}
EXPORTED void free(void* memory) { __libc_free(memory); }
EXPORTED void* memalign(std::size_t alignment, std::size_t size) {
    return MallocChosenToFail() ? nullptr : __libc_memalign(alignment, size);
}
EXPORTED void* aligned_alloc(std::size_t alignment, std::size_t size) {
    // Counted once, inside memalign.
    return memalign(alignment, size);
}
EXPORTED int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    // The error is the return value here, and the caller's pointer stays unwritten when the chosen
    // failure strikes.
    if (MallocChosenToFail()) return ENOMEM;
    *memory = __libc_memalign(alignment, size);
    return *memory ? 0 : ENOMEM;
}
}
#  undef EXPORTED
#endif

bool CountsMalloc() { return kMallocReplaced; }

FailingAllocation::FailingAllocation(std::size_t failAt, Counted counted) {
    // The number and the target are set before counting is switched on, so the first counted
    // allocation gets number 1 and is compared with the new target.
    allocations = 0;
    failAtAllocation = failAt;
    countingMalloc = counted == Counted::kEvery;
    counting = true;
}

FailingAllocation::~FailingAllocation() {
    counting = false;
    countingMalloc = false;
}

std::size_t FailingAllocation::counted() const { return allocations; }

bool FailingAllocation::failed() const {
    // The count runs on after the failure: with a target of 3, a count of 5 means it was reached,
    // a count of 2 that it was not. Zero is excluded first, as any count would satisfy the
    // comparison.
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Calls Allocate rather than AllocateOrThrow, so a failure comes back as null and no exception
    // meets the noexcept.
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

// All the delete forms end in PlainFree, because memory from PlainMalloc and AlignedMalloc alike
// is released by free; size and alignment are not needed.
void operator delete(void* memory) noexcept { PlainFree(memory); }
void operator delete[](void* memory) noexcept { PlainFree(memory); }
void operator delete(void* memory, std::size_t) noexcept { PlainFree(memory); }
void operator delete[](void* memory, std::size_t) noexcept { PlainFree(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { PlainFree(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { PlainFree(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { PlainFree(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { PlainFree(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { PlainFree(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { PlainFree(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    PlainFree(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    PlainFree(memory);
}
