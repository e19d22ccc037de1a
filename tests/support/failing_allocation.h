// Allocation failures on demand, for tests that check what a run leaves
// behind when memory runs out at any one point. Linking this library into
// a test program replaces the global operator new and delete of the whole
// process (the shared libraries' allocations included): each allocation is
// counted, and the one chosen fails as an exhausted heap does, by throwing
// std::bad_alloc (or returning null from the nothrow forms). Under glibc,
// outside the sanitizers (whose allocator is their own), it replaces malloc
// and its kin too, for the objects that count them as well: a failed one
// returns null with errno ENOMEM, as when fopen finds no memory for its
// buffer.
#ifndef XMLTOZTPJ_TESTS_SUPPORT_FAILING_ALLOCATION_H
#define XMLTOZTPJ_TESTS_SUPPORT_FAILING_ALLOCATION_H

#include <cstddef>

// Which allocations a FailingAllocation counts.
enum class Counted {
    kOperatorNew,  // operator new's alone
    kEvery,        // malloc's, calloc's and realloc's too, where they are replaced
};

// Whether malloc and its kin are counted with Counted::kEvery.
bool CountsMalloc();

// While an object of this class lives, allocations are counted from 1 and
// the failAt-th one fails (0: none fails, only counting). One at a time.
class FailingAllocation {
public:
    explicit FailingAllocation(std::size_t failAt = 0, Counted counted = Counted::kOperatorNew);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Allocations asked for so far, the failed one included.
    std::size_t counted() const;
    // Whether the chosen allocation was reached and failed.
    bool failed() const;
};

#endif
