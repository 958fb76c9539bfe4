/*
 * Times the finding of copied folders in a searched catalogue and weighs the heap it takes against
 * the catalogue's own. MeasureFolderPairs runs one search into a document, then builds the pairs
 * afresh from that same document in every round. The search and each round run under a CHeapWatch
 * of their own, so their byte counts start from zero. PrintFolderPairs sets the results beside
 * their targets, and the two generators write the trees of empty files to measure on.
 */
#include "bench/FolderPairsBench.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "bench/HeapCount.h"
#include "catalogue/FolderPairs.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/DriveTable.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class SilentProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

void MakeDirectory(const std::string& path) {
    // An existing directory fails here too, so a tree can't be generated twice under one root.
    if (::mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + path);
}

void MakeEmptyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot make " + path);
    ::close(fd);
}

double MiB(std::ptrdiff_t nBytes) {
    return static_cast<double>(nBytes) / (1024.0 * 1024.0);
}

}  // namespace

CFolderPairsFigures MeasureFolderPairs(const std::string& root, int nRounds) {
    CFolderPairsFigures figures;
    BindDrives(CDriveTable({{'c', root, {}}}));
    CVeltraneDoc doc;
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    {
        // The block ends this watch before the rounds start theirs, as only one may run at a time.
        const CHeapWatch watch;
        SilentProgress progress;
        const auto start = Clock::now();
        RunSearch(doc, progress);
        figures.searchSeconds = SecondsSince(start);
        // Read while the watch still counts. The document outlives the block, so the catalogue
        // stays in use through the rounds.
        figures.catalogueBytes = watch.NowBytes();
    }
    figures.nRecords = doc.RecordCount();
    figures.nDuplicates = doc.m_listDuplicates.GetCount();
    for (int round = 0; round < nRounds; ++round) {
        const CHeapWatch watch;
        const auto start = Clock::now();
        // Declared after the watch and so destroyed before it; the pairs are still alive when
        // NowBytes is read below.
        const CFolderPairs pairs(doc);
        figures.pairsSeconds.Add(SecondsSince(start));
        figures.nPairs = pairs.Pairs().size();
        // The peak is the highest of all rounds, while the pair count and the kept bytes are those
        // of the last one.
        figures.peakBytes = std::max(figures.peakBytes, watch.PeakBytes());
        figures.keptBytes = watch.NowBytes();
    }
    return figures;
}

void PrintFolderPairs(const std::string& what, const CFolderPairsFigures& figures) {
    std::printf("  %s: %zu files, %d duplicated, searched in %.3f s\n", what.c_str(),
                figures.nRecords, figures.nDuplicates, figures.searchSeconds);
    std::printf("    %-32s %s  (%zu pairs; target < 0.5 s)\n", "pairs found in",
                figures.pairsSeconds.Text("s").c_str(), figures.nPairs);
    // A catalogue figure of zero or less gives 0 instead of a division. A peak of 5 MiB against 40
    // MiB gives 0.125, within the target.
    const double fifth =
        figures.catalogueBytes > 0
            ? static_cast<double>(figures.peakBytes) / static_cast<double>(figures.catalogueBytes)
            : 0.0;
    std::printf(
        "    %-32s %.1f MiB at most, %.1f MiB kept, against the catalogue's %.1f MiB: "
        "%.3f of it (target < 0.2)\n",
        "heap beyond the catalogue", MiB(figures.peakBytes), MiB(figures.keptBytes),
        MiB(figures.catalogueBytes), fifth);
    std::fflush(stdout);
}

// Both folders get the same names, P0000000.JPG upwards, so each name occurs exactly twice.
void GenerateCopiedFolder(const std::string& root, std::size_t nFiles) {
    char name[32];
    for (const char* copy : {"/photos", "/backup"}) {
        MakeDirectory(root + copy);
        for (std::size_t i = 0; i < nFiles; ++i) {
            std::snprintf(name, sizeof name, "/P%07zu.JPG", i);
            MakeEmptyFile(root + copy + name);
        }
    }
}

// With 1,000 folders, __init__.py alone links 499,500 possible pairs of folders, though no two
// folders share anything else.
void GenerateCommonName(const std::string& root, std::size_t nFolders) {
    char name[48];
    for (std::size_t i = 0; i < nFolders; ++i) {
        std::snprintf(name, sizeof name, "/pkg%06zu", i);
        const std::string folder = root + name;
        MakeDirectory(folder);
        MakeEmptyFile(folder + "/__init__.py");
        // The buffer can be used again because folder already holds its own copy of the
        // directory's name.
        std::snprintf(name, sizeof name, "/own%06zu.py", i);
        MakeEmptyFile(folder + name);
    }
}
