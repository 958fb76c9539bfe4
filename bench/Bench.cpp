// Measures the engine on a generated tree: the scan with the catalogue, the
// collation, the catalogue's memory per record and the save of the largest
// list a saved list can hold, with `find` on the same tree for comparison.
// It prints figures and asserts nothing about time.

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
        } else {
            std::cerr << "usage: veltrane-bench [--files N] [--dirs N] [--tree DIR] [--keep]\n";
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

double SaveLargestList(const std::string& dir) {
    // 8,190 names found twice: 16,380 records, the most a saved list holds.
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

    const std::size_t nRecords = doc.RecordCount();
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

    // The profile the window writes at exit goes to the bench's own folder.
    const std::string configDir = (workDir.empty() ? std::string("/tmp") : workDir) + "/config";
    std::filesystem::create_directories(configDir);
    ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    doc.EmptyCatalogue();
    malloc_trim(0);
    WindowFigures window{};
    if (MeasureWindow(1'000'000, window)) {
        // The command does what the bare scan and the collation do, and pumps.
        const double bareSeconds = scanSeconds + collateSeconds;
        std::printf("Search command (pumping)     %8.3f s   (%+.1f%% on scan + collation)\n",
                    window.searchSeconds, 100.0 * (window.searchSeconds / bareSeconds - 1.0));
        std::printf("first paint of a new list    %8.3f ms  (%d rows of long names)\n",
                    window.firstPaintMilliseconds, window.nPaintRows);
        std::printf("paint of the last screenful  %8.3f ms\n", window.paintMilliseconds);
    } else {
        std::printf("the main window could not be made: no window figures\n");
    }

    if (!workDir.empty() && !options.bKeep) {
        std::filesystem::remove_all(workDir);
    } else if (!workDir.empty()) {
        std::printf("tree kept at %s (reuse with --tree)\n", root.c_str());
    }
    return 0;
}
