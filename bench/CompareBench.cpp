/*
 * Measures one content comparison after an untimed run has warmed the cache. The timed run drives
 * the comparison step by step on the calling thread, so the heap can be sampled between steps
 * against a baseline taken beforehand.
 */
#include "bench/CompareBench.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "catalogue/VeltraneDoc.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLookInterval = std::chrono::milliseconds(50);

double HeapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

}  // namespace

CompareFigures MeasureCompare(CVeltraneDoc& doc, const CCompareSettings& settings) {
    CompareContents(doc, settings);
    malloc_trim(0);
    CompareFigures figures;
    // Zero jobs means one per hardware thread; hardware_concurrency may itself return 0, hence the
    // floor of 1.
    figures.nWorkers =
        settings.nJobs != 0 ? settings.nJobs : std::max(1U, std::thread::hardware_concurrency());
    const double heapBefore = HeapInUse();
    const auto start = Clock::now();
    {
        // The loop CompareContents runs, with the heap looked at between
        // steps, seldom: looking walks the whole heap.
        CContentComparison comparison(doc, settings);
        auto lastLook = Clock::now();
        while (!comparison.Step()) {
            if (Clock::now() - lastLook > kLookInterval) {
                figures.peakHeapBytes = std::max(figures.peakHeapBytes, HeapInUse() - heapBefore);
                lastLook = Clock::now();
            }
            comparison.WaitForWork(std::chrono::milliseconds(100));
        }
        // Taken before the scope closes and destroys the comparison; its teardown counts in the
        // seconds, and the kept heap is read after it.
        figures.counts = comparison.Counts();
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.keptHeapBytes = HeapInUse() - heapBefore;
    return figures;
}
