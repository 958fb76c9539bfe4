/*
 * Replaces the global operator new and delete with forms over malloc and free that keep a running
 * total and its peak while a CHeapWatch exists. The forms defined here all go through Allocate and
 * Free. The counters are globals and the watch object holds nothing itself, so starting a second
 * watch would reset the first one's counts.
 */
#include "bench/HeapCount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The program's operator new and delete, counting while a watch runs. The
// counts are atomic because the search's workers allocate too; outside a
// watch each call costs one load more than the library's.
namespace {

std::atomic<bool> g_bCounting{false};
std::atomic<std::ptrdiff_t> g_nNow{0};
std::atomic<std::ptrdiff_t> g_nPeak{0};

void* Allocate(std::size_t nBytes) {
    // operator new must not return null for zero bytes, which malloc(0) may do, so one byte is
    // asked for.
    void* p = std::malloc(nBytes == 0 ? 1 : nBytes);
    if (p == nullptr)
        throw std::bad_alloc();
    if (g_bCounting.load(std::memory_order_relaxed)) {
        // The block's usable size is counted, because Free can ask malloc for the same number
        // again. fetch_add returns the total before the addition, so the size is added once more
        // to get the total after it.
        const std::ptrdiff_t nNow =
            g_nNow.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(p))) +
            static_cast<std::ptrdiff_t>(malloc_usable_size(p));
        std::ptrdiff_t nPeak = g_nPeak.load();
        // A failed exchange reloads nPeak, so the loop ends once this total is stored or another
        // thread has recorded one at least as high.
        while (nNow > nPeak && !g_nPeak.compare_exchange_weak(nPeak, nNow)) {
        }
    }
    return p;
}

void Free(void* p) {
    if (p == nullptr)
        return;
    // Blocks from before the watch are subtracted as well, so the total can fall below zero; hence
    // the signed type. The size must be read before the block is freed.
    if (g_bCounting.load(std::memory_order_relaxed))
        g_nNow.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t nBytes) {
    return Allocate(nBytes);
}
void* operator new[](std::size_t nBytes) {
    return Allocate(nBytes);
}
void* operator new(std::size_t nBytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(nBytes);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t nBytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(nBytes);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}

CHeapWatch::CHeapWatch() {
    g_nNow = 0;
    g_nPeak = 0;
    // Switched on last, so that counting starts from the zeroed totals.
    g_bCounting = true;
}

CHeapWatch::~CHeapWatch() {
    g_bCounting = false;
}

std::ptrdiff_t CHeapWatch::PeakBytes() const {
    return g_nPeak.load();
}

std::ptrdiff_t CHeapWatch::NowBytes() const {
    return g_nNow.load();
}
