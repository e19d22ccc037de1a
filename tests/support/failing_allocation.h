// Allocation failures on demand, for tests that check what a run leaves
// behind when memory runs out at any one point. Linking this library into
// a test program replaces the global operator new and delete of the whole
// process (the shared libraries' allocations included): each allocation is
// counted, and the one chosen fails as an exhausted heap does, by throwing
// std::bad_alloc (or returning null from the nothrow forms).
#ifndef XMLTOZTPJ_TESTS_SUPPORT_FAILING_ALLOCATION_H
#define XMLTOZTPJ_TESTS_SUPPORT_FAILING_ALLOCATION_H

#include <cstddef>

// While an object of this class lives, allocations are counted from 1 and
// the failAt-th one fails (0: none fails, only counting). One at a time.
class FailingAllocation {
public:
    explicit FailingAllocation(std::size_t failAt = 0);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Allocations asked for so far, the failed one included.
    std::size_t counted() const;
    // Whether the chosen allocation was reached and failed.
    bool failed() const;
};

#endif
