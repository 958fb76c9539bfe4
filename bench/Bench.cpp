// Measures the engine on a generated tree: the scan with the catalogue, the
// collation, the catalogue's memory per record, the content comparison of
// every name and the save of the largest list a saved list can hold, with
// `find` on the same tree for comparison; then the content comparison's
// reading speed on a tree of files with contents. It prints figures and
// asserts nothing about time.

#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "bench/CompareBench.h"
#include "bench/TreeGenerator.h"
#include "bench/WindowBench.h"
#include "catalogue/DriveScan.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/SavedList.h"
#include "platform/os/DriveTable.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

double TimeFind(const std::string& root) {
    const std::string command =
        "find '" + root + "' -xdev -printf '%f\\t%s\\t%T@\\t%h\\n' > /dev/null";
    return SecondsOf([&] {
        if (std::system(command.c_str()) != 0)
            std::cerr << "find failed\n";
    });
}

struct Options {
    TreeShape shape;
    std::string tree;  // an existing generated tree to reuse
    bool bKeep = false;
    std::size_t nContentMiB = 3072;  // the tree of files with contents; 0 for none
    CCompareSettings compare;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--files") {
            options.shape.nFiles = std::stoul(value());
        } else if (arg == "--dirs") {
            options.shape.nDirectories = std::stoul(value());
        } else if (arg == "--tree") {
            options.tree = value();
        } else if (arg == "--keep") {
            options.bKeep = true;
        } else if (arg == "--content-mib") {
            options.nContentMiB = std::stoul(value());
        } else if (arg == "--jobs") {
            options.compare.nJobs = static_cast<unsigned>(std::stoul(value()));
        } else {
            std::cerr << "usage: veltrane-bench [--files N] [--dirs N] [--tree DIR] [--keep]"
                         " [--content-mib N] [--jobs N]\n";
            std::exit(2);
        }
    }
    return options;
}

// The scan shows nothing and lets nothing through: the bare engine.
class SilentProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

void ScanTree(CVeltraneDoc& doc) {
    SilentProgress progress;
    doc.EmptyCatalogue();
    doc.m_bSearching = true;
    CDriveScan scan(&doc, &progress);
    scan.ScanChosenDrives();
    doc.m_bSearching = false;
}

void PrintCompare(const char* what, const CompareFigures& figures, std::size_t nRecords) {
    std::printf("%-28s %8.3f s   (%u workers; %d of %d files decided, %llu reads, %d sets)\n", what,
                figures.seconds, figures.nWorkers, figures.counts.nFilesDone, figures.counts.nFiles,
                static_cast<unsigned long long>(figures.counts.nReads), figures.counts.nSets);
    std::printf("  read                       %8.3f GB/s (%.2f GB)\n",
                static_cast<double>(figures.counts.nBytesRead) / 1e9 / figures.seconds,
                static_cast<double>(figures.counts.nBytesRead) / 1e9);
    std::printf("  heap while it runs         %8.2f MB at most\n", figures.peakHeapBytes / 1e6);
    std::printf("  heap kept after it         %8.2f bytes per record\n",
                nRecords == 0 ? 0.0 : figures.keptHeapBytes / static_cast<double>(nRecords));
}

// The comparison's reading speed: names of three files each, all read whole.
void MeasureContentTree(const Options& options) {
    constexpr std::size_t kFileMiB = 8;
    const std::size_t nNames = std::max<std::size_t>(1, options.nContentMiB / (3 * kFileMiB));
    char pattern[] = "/tmp/veltrane-bench-content-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    GenerateContentTree(root, nNames, kFileMiB << 20);
    BindDrives(CDriveTable({{'c', root, {}}}));
    CVeltraneDoc doc;
    doc.m_strDrives = "c\n";
    ScanTree(doc);
    doc.BuildDuplicateList();
    const CompareFigures figures = MeasureCompare(doc, options.compare);
    PrintCompare("compare, files of 8 MiB", figures,
                 static_cast<std::size_t>(doc.m_listDuplicates.GetCount()));
    std::filesystem::remove_all(root);
}

double SaveLargestList(const std::string& dir) {
    // 8,190 names found twice: 16,380 records, the longest list of the old format.
    CVeltraneDoc doc;
    const CFolder& folder = doc.AddFolder("c:\\bench\\");
    char name[16];
    for (int i = 0; i < 8190 * 2; ++i) {
        std::snprintf(name, sizeof name, "N%06d.TXT", i / 2);
        FoundEntry entry;
        entry.attribute = 0x20;
        entry.name = name;
        entry.size = static_cast<std::uint64_t>(i) * 37;
        doc.AddFile(entry, folder);
    }
    doc.BuildDuplicateList();
    const std::string path = dir + "/largest.lst";
    const double seconds = SecondsOf([&] { WriteSavedList(doc, path); });
    std::filesystem::remove(path);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    std::string root = options.tree;
    std::string workDir;
    if (root.empty()) {
        char pattern[] = "/tmp/veltrane-bench-XXXXXX";
        workDir = ::mkdtemp(pattern);
        root = workDir + "/tree";
        std::filesystem::create_directory(root);
        std::printf("generating %zu files in %zu directories under %s ...\n", options.shape.nFiles,
                    options.shape.nDirectories, root.c_str());
        std::fflush(stdout);
        const double seconds = SecondsOf([&] { GenerateTree(root, options.shape); });
        std::printf("generated in %.1f s\n", seconds);
    }

    BindDrives(CDriveTable({{'c', root, {}}}));
    CVeltraneDoc doc;
    doc.m_strDrives = "c\n";

    // A first pass of each warms the cache; the second is measured.
    TimeFind(root);
    const double findSeconds = TimeFind(root);
    ScanTree(doc);
    doc.EmptyCatalogue();
    malloc_trim(0);

    const std::size_t heapBefore = HeapInUse();
    const double scanSeconds = SecondsOf([&] { ScanTree(doc); });
    const double collateSeconds = SecondsOf([&] { doc.BuildDuplicateList(); });
    const std::size_t heapAfter = HeapInUse();

    std::size_t nRecords = 0;
    POSITION pos = doc.m_mapNames.GetStartPosition();
    while (pos != nullptr) {
        const std::string* pKey = nullptr;
        CObject* pList = nullptr;
        doc.m_mapNames.GetNextAssoc(pos, pKey, pList);
        nRecords += static_cast<std::size_t>(static_cast<CObList*>(pList)->GetCount());
    }
    const double bytesPerRecord =
        nRecords == 0 ? 0.0 : static_cast<double>(heapAfter - heapBefore) / nRecords;
    const double saveSeconds = SaveLargestList(workDir.empty() ? "/tmp" : workDir);

    std::printf("records                      %zu (%d names, %d duplicated files)\n", nRecords,
                doc.m_mapNames.GetCount(), doc.m_listDuplicates.GetCount());
    std::printf("find -xdev -printf           %8.3f s\n", findSeconds);
    std::printf("scan + AddFile               %8.3f s   (%.2f x find)\n", scanSeconds,
                scanSeconds / findSeconds);
    std::printf("BuildDuplicateList           %8.3f s\n", collateSeconds);
    std::printf("catalogue memory             %8.1f bytes per record\n", bytesPerRecord);
    std::printf("save of 16,380 records       %8.3f s\n", saveSeconds);
    PrintCompare("compare, every name", MeasureCompare(doc, options.compare), nRecords);

    // The profile the window writes at exit goes to the bench's own folder.
    const std::string configDir = (workDir.empty() ? std::string("/tmp") : workDir) + "/config";
    std::filesystem::create_directories(configDir);
    ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    doc.EmptyCatalogue();
    malloc_trim(0);
    WindowFigures window{};
    if (MeasureWindow(1'000'000, options.compare, window)) {
        // The command does what the bare scan and the collation do, and pumps.
        const double bareSeconds = scanSeconds + collateSeconds;
        std::printf("Search command (pumping)     %8.3f s   (%+.1f%% on scan + collation)\n",
                    window.searchSeconds, 100.0 * (window.searchSeconds / bareSeconds - 1.0));
        std::printf("first paint of a new list    %8.3f ms  (%d rows, names shortened)\n",
                    window.firstPaintMilliseconds, window.nPaintRows);
        std::printf("  names all measured         %8.3f ms  (%d rows, names short of the cap)\n",
                    window.firstPaintUnderCapMilliseconds, window.nPaintRows);
        std::printf("paint of the last screenful  %8.3f ms  (slowest of 200: %.3f ms)\n",
                    window.paintMilliseconds, window.slowestPaintMilliseconds);
        std::printf("Compare Contents command     %8.3f s   (the tree's list, from a timer)\n",
                    window.compareSeconds);
    } else {
        std::printf("the main window could not be made: no window figures\n");
    }

    if (options.nContentMiB > 0)
        MeasureContentTree(options);

    if (!workDir.empty() && !options.bKeep) {
        std::filesystem::remove_all(workDir);
    } else if (!workDir.empty()) {
        std::printf("tree kept at %s (reuse with --tree)\n", root.c_str());
    }
    return 0;
}
