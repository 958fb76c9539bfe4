#pragma once

#include <cstddef>

// This test program replaces the global operator new and delete (over malloc
// and free, which the sanitizers watch as usual) so that a test can make one
// allocation fail as when memory runs out.

// Allocations made with operator new since the program started.
std::size_t AllocationCount();

// The allocation after the next n throws std::bad_alloc, once, for as long
// as the object lives.
class CFailingAllocation {
public:
    explicit CFailingAllocation(std::size_t n);
    ~CFailingAllocation();
    CFailingAllocation(const CFailingAllocation&) = delete;
    CFailingAllocation& operator=(const CFailingAllocation&) = delete;

    // Whether the allocation failed.
    bool Failed() const;
};
