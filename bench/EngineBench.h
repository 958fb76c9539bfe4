#pragma once

#include <string>

#include "bench/Stats.h"

// The engine measured inside this process on drive c (already bound): the
// whole search as the report runs it, its parts, and how fast it answers a
// cancel.
struct CEngineFigures {
    CSamples searchSeconds;       // RunSearch with nothing shown: walk, filing, collation
    CSamples collationSeconds;    // BuildDuplicateList alone
    CSamples writeSeconds;        // the duplicate list's record lines, written to /dev/null
    CSamples cancelMilliseconds;  // from the cancel to the search's return
    double saveSeconds = 0;       // a saved list of 16,380 records, the most one holds
    std::size_t nRecords = 0;
    int nNames = 0;
    int nDuplicates = 0;
};

// nJobs as for RunSearch; workDir takes the saved list.
CEngineFigures MeasureEngine(unsigned nJobs, int nRounds, const std::string& workDir);
