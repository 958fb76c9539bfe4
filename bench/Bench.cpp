// Measures the engine on a generated tree against the references a user
// would compare it with, in one alternating run so that the machine's other
// work weighs on every contender alike: the report (veltrane-list) against
// gdu (a parallel walker that stats every file), the unordered limit walk
// (every processor, no order, nothing kept) and, on one pinned core, the bare
// single-thread walk; warm and with the caches dropped; its memory; the
// search with the filters users set first and without; the engine's parts
// in this process; the window's Search command. It prints medians with their
// spread and asserts nothing about time.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/CompareBench.h"
#include "bench/EngineBench.h"
#include "bench/FolderPairsBench.h"
#include "bench/ProcessRun.h"
#include "bench/ReferenceWalks.h"
#include "bench/Stats.h"
#include "bench/TreeGenerator.h"
#include "bench/WindowBench.h"
#include "catalogue/DriveScan.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/DriveTable.h"
#include "platform/os/LocalTimeTable.h"
#include "platform/os/WorkerPool.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    TreeShape shape;
    std::string tree;  // an existing generated tree to reuse
    bool bKeep = false;
    int nRounds = 5;
    int nColdRounds = 3;
    std::string report;   // the report to measure; by default the one built beside the bench
    std::string before;   // an earlier report to measure in the same run
    int nPinnedCpu = -1;  // the core for the pinned runs; by default the last usable one
    bool bScaling = false;
    bool bSweep = false;
    bool bWindow = true;
    bool bProcesses = true;
    std::size_t nContentMiB = 3072;  // the tree of files with contents; 0 for none
    CCompareSettings compare;
    bool bFoldersOnly = false;
    std::string systemTree = "/usr";  // a real tree for the copied folders; empty for none
    std::string treeDates;  // what the measured tree's dates are, for each figure's heading
};

[[noreturn]] void Usage() {
    std::cerr
        << "usage: veltrane-bench [--files N] [--dirs N] [--uniform-dates] [--tree DIR] [--keep]\n"
           "                      [--rounds N]"
           " [--cold-rounds N] [--report PATH] [--before PATH] [--pin CPU]\n"
           "                      [--scaling] [--sweep] [--no-window] [--engine-only]\n"
           "                      [--content-mib N] [--compare-jobs N] [--folders-only]\n"
           "                      [--system-tree DIR]\n"
           "       veltrane-bench --walk THREADS DIR   (the reference walk alone)\n";
    std::exit(2);
}

std::string Executable() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&] {
            if (i + 1 == argc)
                Usage();
            return std::string(argv[++i]);
        };
        if (arg == "--files") {
            options.shape.nFiles = std::stoul(value());
        } else if (arg == "--dirs") {
            options.shape.nDirectories = std::stoul(value());
        } else if (arg == "--tree") {
            options.tree = value();
        } else if (arg == "--uniform-dates") {
            options.shape.bUniformDates = true;
        } else if (arg == "--keep") {
            options.bKeep = true;
        } else if (arg == "--rounds") {
            options.nRounds = std::stoi(value());
        } else if (arg == "--cold-rounds") {
            options.nColdRounds = std::stoi(value());
        } else if (arg == "--report") {
            options.report = value();
        } else if (arg == "--before") {
            options.before = value();
        } else if (arg == "--pin") {
            options.nPinnedCpu = std::stoi(value());
        } else if (arg == "--scaling") {
            options.bScaling = true;
        } else if (arg == "--sweep") {
            options.bSweep = true;
        } else if (arg == "--no-window") {
            options.bWindow = false;
        } else if (arg == "--engine-only") {
            options.bProcesses = false;
        } else if (arg == "--content-mib") {
            options.nContentMiB = std::stoul(value());
        } else if (arg == "--compare-jobs") {
            options.compare.nJobs = static_cast<unsigned>(std::stoul(value()));
        } else if (arg == "--folders-only") {
            // The copied folders alone.
            options.bFoldersOnly = true;
            options.bProcesses = false;
            options.bScaling = false;
            options.nContentMiB = 0;
        } else if (arg == "--system-tree") {
            options.systemTree = value();
        } else {
            Usage();
        }
    }
    if (options.report.empty()) {
        options.report =
            (std::filesystem::path(Executable()).parent_path() / "../app/list/veltrane-list")
                .lexically_normal()
                .string();
    }
    if (options.nPinnedCpu < 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        ::sched_getaffinity(0, sizeof set, &set);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                options.nPinnedCpu = cpu;
        }
    }
    return options;
}

// One contender of an alternating run: a program, the processors it runs on,
// and its figures over the rounds.
struct Contender {
    Contender(std::string name_, std::vector<std::string> argv_, std::vector<int> cpus_ = {})
        : name(std::move(name_)), argv(std::move(argv_)), cpus(std::move(cpus_)) {}

    std::string name;
    std::vector<std::string> argv;
    std::vector<int> cpus;
    CSamples seconds;
    CSamples peakMiB;
    CSamples contextSwitches;
    bool bFailed = false;
};

// ", spread dates (1995-2025), load 2.10 2.50 2.71": which tree a figure is
// from and how busy the machine was as its rounds began.
std::string Conditions(const Options& options) {
    return ", " + options.treeDates + ", load " + LoadAverage();
}

// The futex calls of each contender, the median of three runs in turn,
// beside each other: the calls made waiting for a lock are what other
// threads' work costs a process. The report's beside the earlier one's, when
// there is one.
void PrintFutexCalls(const std::vector<Contender>& contenders) {
    std::printf(
        "  futex calls (perf stat -e syscalls:sys_enter_futex, median of 3 runs in turn):\n");
    std::vector<CSamples> calls(contenders.size());
    for (int run = 0; run < 3; ++run) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const std::optional<long long> count =
                CountFutexCalls(contenders[i].argv, contenders[i].cpus);
            if (!count) {
                std::printf("  futex: not measured\n");
                return;
            }
            calls[i].Add(static_cast<double>(*count));
        }
    }
    for (std::size_t i = 0; i < contenders.size(); ++i)
        std::printf("    %-32s %10.0f\n", contenders[i].name.c_str(), calls[i].Median());
    for (std::size_t i = 1; i < contenders.size(); ++i) {
        if (contenders[i].name == "before" && calls[0].Median() > 0) {
            std::printf("    %-32s 1/%.1f  (target at most 1/10)\n", "report / before",
                        calls[i].Median() / calls[0].Median());
        }
    }
}

// Runs every contender once a round, in turn, nRounds rounds; with bCold the
// caches are dropped before each run. False when they cannot be dropped.
bool RunAlternating(std::vector<Contender>& contenders, int nRounds, bool bCold) {
    for (int round = 0; round < nRounds; ++round) {
        for (Contender& contender : contenders) {
            if (bCold && !DropCaches())
                return false;
            const CProcessFigures figures = RunProcess(contender.argv, contender.cpus);
            if (!figures.bSucceeded) {
                contender.bFailed = true;
                continue;
            }
            contender.seconds.Add(figures.seconds);
            contender.peakMiB.Add(figures.peakMiB);
            contender.contextSwitches.Add(static_cast<double>(figures.nContextSwitches));
        }
    }
    return true;
}

void PrintContenders(const std::vector<Contender>& contenders) {
    for (const Contender& contender : contenders) {
        if (contender.bFailed || contender.seconds.Empty()) {
            std::printf("  %-34s failed to run\n", contender.name.c_str());
            continue;
        }
        std::printf("  %-34s %-26s peak %-20s switches %.0f\n", contender.name.c_str(),
                    contender.seconds.Text("s").c_str(), contender.peakMiB.Text("MiB", 0).c_str(),
                    contender.contextSwitches.Median());
    }
}

// "report / gdu  0.48 (0.44-0.52)": the median of the round-by-round ratios.
void PrintRatio(const std::vector<Contender>& contenders, std::size_t a, std::size_t b,
                const char* target) {
    if (a >= contenders.size() || b >= contenders.size())
        return;
    const Contender& x = contenders[a];
    const Contender& y = contenders[b];
    if (x.seconds.Empty() || y.seconds.Empty())
        return;
    std::printf("  %-34s %.2f x   (median over median; target %s)\n",
                (x.name + " / " + y.name).c_str(), x.seconds.Median() / y.seconds.Median(), target);
}

std::vector<std::string> Report(const Options& options, const std::string& root,
                                std::vector<std::string> flags = {}) {
    std::vector<std::string> argv{options.report};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(root);
    return argv;
}

std::vector<std::string> Gdu(const std::string& root) {
    return {"gdu", "-n", "-p", "-x", "-H", "-s", root};
}

std::vector<std::string> Walk(unsigned nThreads, const std::string& root) {
    return {Executable(), "--walk", std::to_string(nThreads), root};
}

void AllCores(const Options& options, const std::string& root, bool bGdu, bool bCold) {
    const unsigned nCpus = UsableProcessors();
    std::vector<Contender> contenders;
    contenders.emplace_back("report", Report(options, root));
    contenders.emplace_back("gdu -n -p -x -H -s", Gdu(root));
    contenders.emplace_back("limit walk (" + std::to_string(nCpus) + " threads)",
                            Walk(nCpus, root));
    if (!options.before.empty())
        contenders.emplace_back("before", std::vector<std::string>{options.before, root});
    if (!bGdu)
        contenders.erase(contenders.begin() + 1);
    // Cold, the disk is the bound: more listings in flight than processors.
    const std::size_t nFirstMore = contenders.size();
    if (bCold && options.bSweep) {
        for (unsigned times : {2u, 3u}) {
            const std::string jobs = std::to_string(times * nCpus);
            contenders.emplace_back("report --jobs " + jobs,
                                    Report(options, root, {"--jobs", jobs}));
        }
        contenders.emplace_back("limit walk (" + std::to_string(3 * nCpus) + " threads)",
                                Walk(3 * nCpus, root));
    }
    const int nRounds = bCold ? options.nColdRounds : options.nRounds;
    std::printf("\n%s, all %u processors, %d alternating rounds%s:\n",
                bCold ? "cold cache (dropped before each run)" : "warm cache", nCpus, nRounds,
                Conditions(options).c_str());
    if (!RunAlternating(contenders, nRounds, bCold)) {
        std::printf("  cold: not measured (the caches cannot be dropped here)\n");
        return;
    }
    PrintContenders(contenders);
    if (!bCold)
        PrintFutexCalls(contenders);
    const std::size_t limit = bGdu ? 2 : 1;
    if (bGdu)
        PrintRatio(contenders, 0, 1, bCold ? "<= 0.8" : "<= 0.5");
    PrintRatio(contenders, 0, limit, bCold ? "-" : "<= 1.8");
    if (!options.before.empty()) {
        if (bGdu)
            PrintRatio(contenders, limit + 1, 1, "-");
        PrintRatio(contenders, 0, limit + 1, "-");
    }
    for (std::size_t i = nFirstMore; bGdu && i + 1 < contenders.size(); ++i)
        PrintRatio(contenders, i, 1, "<= 0.8");
}

void OnePinnedCore(const Options& options, const std::string& root) {
    const std::vector<int> cpu{options.nPinnedCpu};
    std::vector<Contender> contenders;
    contenders.emplace_back("report --jobs 1", Report(options, root, {"--jobs", "1"}), cpu);
    contenders.emplace_back("bare walk (1 thread)", Walk(1, root), cpu);
    if (!options.before.empty())
        contenders.emplace_back("before", std::vector<std::string>{options.before, root}, cpu);
    std::printf("\none pinned core (cpu %d), warm cache, %d alternating rounds%s:\n",
                options.nPinnedCpu, options.nRounds, Conditions(options).c_str());
    RunAlternating(contenders, options.nRounds, false);
    PrintContenders(contenders);
    PrintRatio(contenders, 0, 1, "<= 1.15");
    if (!options.before.empty())
        PrintRatio(contenders, 2, 1, "-");
}

void TwoCores(const Options& options, const std::string& root) {
    const std::vector<int> cpus{0, 1};
    std::vector<Contender> contenders;
    contenders.emplace_back("report (default jobs)", Report(options, root), cpus);
    contenders.emplace_back("report --jobs 1", Report(options, root, {"--jobs", "1"}), cpus);
    std::printf("\ntwo cores (cpus 0,1), warm cache, %d alternating rounds%s:\n", options.nRounds,
                Conditions(options).c_str());
    RunAlternating(contenders, options.nRounds, false);
    PrintContenders(contenders);
    PrintRatio(contenders, 0, 1, "<= 1.0");
}

// The report at each number of jobs, for the default's cap, and at two and
// three times the processors, where threads wait for each other.
void Sweep(const Options& options, const std::string& root) {
    std::vector<unsigned> sweep;
    for (unsigned jobs : {1u, 2u, 4u, 6u, 8u, 10u, 12u, 14u, 16u, 20u}) {
        if (jobs <= UsableProcessors() + 4)
            sweep.push_back(jobs);
    }
    for (unsigned times : {2u, 3u}) {
        if (times * UsableProcessors() > sweep.back())
            sweep.push_back(times * UsableProcessors());
    }
    std::vector<Contender> contenders;
    for (unsigned jobs : sweep) {
        contenders.emplace_back("report --jobs " + std::to_string(jobs),
                                Report(options, root, {"--jobs", std::to_string(jobs)}));
    }
    std::printf("\njobs sweep, warm cache, %d alternating rounds%s:\n", options.nRounds,
                Conditions(options).c_str());
    RunAlternating(contenders, options.nRounds, false);
    PrintContenders(contenders);
}

// The report over the tree and, as a second drive, the directories
// programs keep for themselves (a tenth as many files again): with no
// filter, with those directories left out, and with empty files left out as
// well (the tree's files are all empty, so then nothing is filed).
void Filters(const Options& options, const std::string& root, const std::string& excludable) {
    std::vector<std::string> excluded;
    for (const char* dir : kExcludableDirectories)
        excluded.insert(excluded.end(), {"--exclude", dir});
    std::vector<std::string> withMinimum = excluded;
    withMinimum.insert(withMinimum.end(), {"--min-size", "1"});
    auto report = [&](const std::string& program, const std::vector<std::string>& flags) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), flags.begin(), flags.end());
        argv.insert(argv.end(), {root, excludable});
        return argv;
    };
    std::vector<Contender> contenders;
    contenders.emplace_back("report, no filter", report(options.report, {}));
    contenders.emplace_back("report, the five left out", report(options.report, excluded));
    contenders.emplace_back("report, and --min-size 1", report(options.report, withMinimum));
    if (!options.before.empty())
        contenders.emplace_back("before, no filter", report(options.before, {}));
    std::printf(
        "\nfilters, warm cache, all processors, the tree and %s, %d alternating rounds%s:\n",
        excludable.c_str(), options.nRounds, Conditions(options).c_str());
    RunAlternating(contenders, options.nRounds, false);
    PrintContenders(contenders);
    PrintRatio(contenders, 1, 0, "< 1: less is read");
    PrintRatio(contenders, 2, 0, "< 1");
    if (!options.before.empty())
        PrintRatio(contenders, 0, 3, "within noise");
}

// The directories programs keep, beside the tree (kept with it): made
// when missing.
std::string ExcludableTree(const Options& options, const std::string& root) {
    const std::string excludable = root + "-excludable";
    if (!std::filesystem::exists(excludable)) {
        std::filesystem::create_directory(excludable);
        GenerateExcludableTree(excludable, options.shape);
    }
    return excludable;
}

// Peak memory of the report over trees from 125,000 to 2,000,000 files.
void Scaling(const Options& options, const std::string& workDir) {
    std::printf("\nmemory of the report by tree size (20 files a directory, %s dates):\n",
                options.shape.bUniformDates ? "uniform" : "spread");
    for (std::size_t nFiles : {125'000u, 250'000u, 500'000u, 1'000'000u, 2'000'000u}) {
        const std::string root = workDir + "/scaling-" + std::to_string(nFiles);
        std::filesystem::create_directory(root);
        GenerateTree(root, TreeShape{nFiles, nFiles / 20, 0.30, options.shape.bUniformDates});
        std::vector<Contender> contenders{Contender("report", Report(options, root))};
        RunAlternating(contenders, 2, false);
        const double mib = contenders[0].peakMiB.Max();
        std::printf("  %9zu files  peak %7.1f MiB  %6.1f bytes per file  (%.3f s)\n", nFiles, mib,
                    mib * 1024 * 1024 / static_cast<double>(nFiles),
                    contenders[0].seconds.Median());
        std::fflush(stdout);
        std::filesystem::remove_all(root);
    }
}

// What each search's start costs to read the time zone: in the zone this
// process runs in, and in one with daylight saving time since before 1980.
void MeasureLocalTimeTable() {
    const auto measure = [](const char* what) {
        const auto start = Clock::now();
        const CLocalTimeTable table = CLocalTimeTable::ForCurrentZone();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("  %-34s %.1f ms  (%zu changes; target < 20 ms)\n", what, ms, table.Changes());
    };
    const char* zone = std::getenv("TZ");
    const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
    measure("local time table, this zone");
    ::setenv("TZ", "Europe/Berlin", 1);
    measure("  in Europe/Berlin");
    if (saved) {
        ::setenv("TZ", saved->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// The search shows nothing and lets nothing through: the bare engine.
class SilentProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

// The tree of the drive chosen as "c\n", searched and collated.
void SearchTree(CVeltraneDoc& doc) {
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    SilentProgress progress;
    RunSearch(doc, progress);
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
    SearchTree(doc);
    const CompareFigures figures = MeasureCompare(doc, options.compare);
    PrintCompare("compare, files of 8 MiB", figures,
                 static_cast<std::size_t>(doc.m_listDuplicates.GetCount()));
    std::filesystem::remove_all(root);
}

void InProcess(const Options& options, const std::string& root, const std::string& workDir) {
    BindDrives(CDriveTable({{'c', root, {}}}));
    const CEngineFigures engine = MeasureEngine(0, options.nRounds, workDir);
    std::printf("\nthe engine in this process (%u jobs), %d rounds%s:\n", DefaultSearchJobs(),
                options.nRounds, Conditions(options).c_str());
    std::printf("  records %zu, %d names, %d duplicated files\n", engine.nRecords, engine.nNames,
                engine.nDuplicates);
    std::printf("  %-34s %s\n", "search (walk, filing, collation)",
                engine.searchSeconds.Text("s").c_str());
    std::printf("  %-34s %s  (target < 0.1 s)\n", "BuildDuplicateList",
                engine.collationSeconds.Text("s").c_str());
    std::printf("  %-34s %s\n", "record lines written out", engine.writeSeconds.Text("s").c_str());
    std::printf("  %-34s %s  (target < 100 ms)\n", "cancel answered in",
                engine.cancelMilliseconds.Text("ms", 1).c_str());
    std::printf("  %-34s %.3f s\n", "save of 16,380 records", engine.saveSeconds);
    MeasureLocalTimeTable();
    {
        CVeltraneDoc doc;
        SearchTree(doc);
        PrintCompare("compare, every name", MeasureCompare(doc, options.compare), engine.nRecords);
    }
    std::fflush(stdout);

    if (!options.bWindow)
        return;
    // The profile the window writes at exit goes to the bench's own folder.
    const std::string configDir = workDir + "/config";
    std::filesystem::create_directories(configDir);
    ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    WindowFigures window;
    if (!MeasureWindow(options.nRounds, 1'000'000, options.compare, window)) {
        std::printf("the main window could not be made: no window figures\n");
        return;
    }
    std::printf("\nthe main window, offscreen:\n");
    std::printf("  %-34s %s\n", "the same search, in turn with it",
                window.engineSeconds.Text("s").c_str());
    std::printf("  %-34s %s  (%+.1f%% on the search without the window; target within 10%%)\n",
                "Search command (pumping)", window.searchSeconds.Text("s").c_str(),
                100.0 * (window.searchSeconds.Median() / window.engineSeconds.Median() - 1.0));
    std::printf("  %-34s %.3f ms  (%d rows, names shortened)\n", "first paint of a new list",
                window.firstPaintMilliseconds, window.nPaintRows);
    std::printf("  %-34s %.3f ms  (%d rows, names short of the cap)\n", "  names all measured",
                window.firstPaintUnderCapMilliseconds, window.nPaintRows);
    std::printf("  %-34s %.3f ms  (slowest of 200: %.3f ms)\n", "paint of the last screenful",
                window.paintMilliseconds, window.slowestPaintMilliseconds);
    std::printf("  %-34s %.3f s   (the tree's list, from a timer)\n", "Compare Contents command",
                window.compareSeconds);
}

// The copied folders after a search, on the tree, on a real one, and on
// trees where a pairing by pairs of files or folders would take the square
// of their size: one folder of many files and its copy, one name in many
// folders, each at two sizes so that the growth shows.
void CopiedFolders(const Options& options, const std::string& root, const std::string& workDir) {
    std::printf("\ncopied folders after the search, %d rounds (load average %s):\n",
                options.nRounds, LoadAverage().c_str());
    PrintFolderPairs("the tree", MeasureFolderPairs(root, options.nRounds));
    if (!options.systemTree.empty())
        PrintFolderPairs(options.systemTree,
                         MeasureFolderPairs(options.systemTree, options.nRounds));
    for (std::size_t nFiles : {50'000u, 100'000u}) {
        const std::string tree = workDir + "/copied-" + std::to_string(nFiles);
        std::filesystem::create_directory(tree);
        GenerateCopiedFolder(tree, nFiles);
        PrintFolderPairs("one folder of " + std::to_string(nFiles) + " files and its copy",
                         MeasureFolderPairs(tree, options.nRounds));
        std::filesystem::remove_all(tree);
    }
    for (std::size_t nFolders : {25'000u, 50'000u}) {
        const std::string tree = workDir + "/common-" + std::to_string(nFolders);
        std::filesystem::create_directory(tree);
        GenerateCommonName(tree, nFolders);
        PrintFolderPairs("one name in " + std::to_string(nFolders) + " folders",
                         MeasureFolderPairs(tree, options.nRounds));
        std::filesystem::remove_all(tree);
    }
    std::printf("  (load average after: %s)\n", LoadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--walk") {
        const std::size_t nFiles =
            WalkUnordered(argv[3], static_cast<unsigned>(std::stoul(argv[2])));
        return nFiles > 0 ? 0 : 1;
    }
    Options options = ParseOptions(argc, argv);
    char pattern[] = "/tmp/veltrane-bench-XXXXXX";
    const std::string workDir = ::mkdtemp(pattern);
    std::string root = options.tree;
    if (root.empty()) {
        root = workDir + "/tree";
        std::filesystem::create_directory(root);
        std::printf("generating %zu files in %zu directories, %s dates, under %s ...\n",
                    options.shape.nFiles, options.shape.nDirectories,
                    options.shape.bUniformDates ? "uniform" : "spread", root.c_str());
        std::fflush(stdout);
        const auto start = Clock::now();
        GenerateTree(root, options.shape);
        std::printf("generated in %.1f s\n",
                    std::chrono::duration<double>(Clock::now() - start).count());
    }
    options.treeDates = DescribeTreeDates(root);
    std::printf("tree: %s, %s\n", root.c_str(), options.treeDates.c_str());
    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    std::printf("report: %s\n", options.report.c_str());
    if (!options.before.empty())
        std::printf("before: %s\n", options.before.c_str());
    const bool bGdu = ProgramExists("gdu");
    if (!bGdu)
        std::printf("gdu: not installed (apt-get install gdu), left out\n");

    // A first pass warms the cache.
    RunProcess(Walk(UsableProcessors(), root));
    if (options.bProcesses) {
        AllCores(options, root, bGdu, false);
        OnePinnedCore(options, root);
        if (UsableProcessors() >= 2)
            TwoCores(options, root);
        if (options.bSweep)
            Sweep(options, root);
        Filters(options, root, ExcludableTree(options, root));
        // --cold-rounds 0 asks for warm figures alone.
        if (options.nColdRounds > 0) {
            AllCores(options, root, bGdu, true);
            RunProcess(Walk(UsableProcessors(), root));
        }
    }
    // Before the engine runs in this process: a child forked from a large
    // process counts the pages it shared with it until it runs the report.
    if (options.bScaling)
        Scaling(options, workDir);
    if (!options.bFoldersOnly)
        InProcess(options, root, workDir);
    CopiedFolders(options, root, workDir);
    if (options.nContentMiB > 0)
        MeasureContentTree(options);

    if (options.tree.empty() && options.bKeep) {
        std::filesystem::remove_all(workDir + "/config");
        std::printf("tree kept at %s (reuse with --tree), beside it %s-excludable\n", root.c_str(),
                    root.c_str());
    } else {
        std::filesystem::remove_all(workDir);
    }
    std::printf("\nreproduce: %s", Executable().c_str());
    for (int i = 1; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\n");
    return 0;
}
