#pragma once

#include <cstddef>

// The heap that one stretch of this process's work takes beyond what it
// found in use: every operator new and delete of the program is counted
// while a watch runs. Only one watch runs at a time, on one thread.
class CHeapWatch {
public:
    CHeapWatch();
    ~CHeapWatch();
    CHeapWatch(const CHeapWatch&) = delete;
    CHeapWatch& operator=(const CHeapWatch&) = delete;

    // Bytes, from the watch's start: the most in use at any moment, and in use now.
    std::ptrdiff_t PeakBytes() const;
    std::ptrdiff_t NowBytes() const;
};
