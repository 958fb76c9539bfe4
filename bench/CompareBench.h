#pragma once

#include <cstddef>

#include "catalogue/ContentCompare.h"

class CVeltraneDoc;

// A content comparison of a catalogue's duplicate list, measured on a warm
// cache: a first run reads the files into it, the second counts.
struct CompareFigures {
    double seconds = 0;
    CCompareCounts counts;
    unsigned nWorkers = 0;
    double peakHeapBytes = 0;  // above the heap before it, sampled between steps
    double keptHeapBytes = 0;  // still taken once it is over
};

CompareFigures MeasureCompare(CVeltraneDoc& doc, const CCompareSettings& settings);
