/*
 * Sends the forms of operator new through one function, which counts the request, checks whether
 * it is the one to fail, and otherwise takes memory from malloc or aligned_alloc. A
 * CFailingAllocation starts the countdown when it is made and stops it when it is destroyed. The
 * countdown, the counter and the failure flag are shared by the whole program, so an allocation on
 * another thread can be the one that fails. Only one such object should live at a time: a second
 * restarts the countdown, and whichever goes first ends it for both.
 */
#include "tests/app/list/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic: the search's workers allocate too. g_nUntilFailure counts the
// allocations to go before the failing one; -1 for none.
std::atomic<std::size_t> g_nAllocations = 0;
std::atomic<long long> g_nUntilFailure = -1;
std::atomic<bool> g_bFailed = false;

// Whether this allocation is the one to fail; only one does.
bool TakesTheFailure() {
    // With n = 2, two allocations lower the count to 1 and 0, and the third finds 0, leaves -1 and
    // fails. The exchange lets just one thread make the step from 0 to -1. When it loses a race it
    // reloads n, and the loop decides again.
    long long n = g_nUntilFailure.load(std::memory_order_relaxed);
    while (n >= 0) {
        if (g_nUntilFailure.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
            return n == 0;
    }
    return false;
}

void* Allocate(std::size_t size, std::size_t alignment) {
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (TakesTheFailure()) {
        g_bFailed = true;
        throw std::bad_alloc();
    }
    // operator new must not return null for size 0, but malloc(0) may, and that would be mistaken
    // for a lack of memory below.
    const std::size_t bytes = size == 0 ? 1 : size;
    // aligned_alloc gets a size rounded up to a multiple of the alignment: 100 bytes at alignment
    // 64 become 128.
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(bytes)
                  : std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// The nothrow forms share the count and the planned failure. The exception has to be caught here,
// since leaving a noexcept function with it would end the program.
void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

std::size_t AllocationCount() {
    return g_nAllocations;
}

// With n = 0 the very next allocation fails.
CFailingAllocation::CFailingAllocation(std::size_t n) {
    g_nUntilFailure = static_cast<long long>(n);
    g_bFailed = false;
}

// Stops a countdown that has not run out, so that later code is not hit by the failure.
CFailingAllocation::~CFailingAllocation() {
    g_nUntilFailure = -1;
}

bool CFailingAllocation::Failed() const {
    return g_bFailed;
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size) {
    return Allocate(size, kPlain);
}
void* operator new[](std::size_t size) {
    return Allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

// free takes memory from both malloc and aligned_alloc, so this and the forms below ignore size
// and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
// The nothrow deletes run when a constructor throws inside a new expression that used
// std::nothrow.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
