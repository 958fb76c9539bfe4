#pragma once

#include <cstddef>
#include <string>

#include "bench/Stats.h"

// The copied folders found from a searched catalogue: how long finding them
// takes, and the heap it takes beyond the catalogue's.
struct CFolderPairsFigures {
    double searchSeconds = 0;
    CSamples pairsSeconds;
    std::size_t nRecords = 0;
    int nDuplicates = 0;
    std::size_t nPairs = 0;
    std::ptrdiff_t catalogueBytes = 0;  // the heap the search left in use
    std::ptrdiff_t peakBytes = 0;       // the most the pairs' finding took beyond it
    std::ptrdiff_t keptBytes = 0;       // what the pairs keep
};

// Searches root as drive c, then finds its pairs nRounds times.
CFolderPairsFigures MeasureFolderPairs(const std::string& root, int nRounds);
void PrintFolderPairs(const std::string& what, const CFolderPairsFigures& figures);

// Trees made to cost a naive pairing the square of their size, under root
// (which must exist): one folder of nFiles files and a whole copy of it; one
// name (with a file of a name of its own beside it) in each of nFolders folders.
void GenerateCopiedFolder(const std::string& root, std::size_t nFiles);
void GenerateCommonName(const std::string& root, std::size_t nFolders);
