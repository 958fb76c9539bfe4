/*
 * Times the search engine in rounds that share one document. Each round runs a full search and
 * writes its duplicate list, then empties the catalogue and scans again so that collation can be
 * timed alone, and last starts a search that is cancelled partway. Saving a list is timed once,
 * after the rounds, on a separate synthetic catalogue.
 */
#include "bench/EngineBench.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "catalogue/DriveScan.h"
#include "catalogue/FileInfo.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/SavedList.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The search shows nothing; it may cancel itself at one message let through.
class SilentProgress : public CScanProgress {
public:
    SilentProgress(CVeltraneDoc& doc, long nCancelAt) : m_doc(doc), m_nCancelAt(nCancelAt) {}
    void ShowText(std::string_view) override {}
    void LetOneMessageThrough() override {
        // Counted before comparing, so the first call is number 1 and an nCancelAt of 0 lets the
        // search run to its end.
        if (++m_nCalls == m_nCancelAt) {
            m_doc.m_bSearching = false;
            // Stamped right after the flag is cleared, so the delay measured later is the engine's
            // own time to notice and return.
            m_cancelled = Clock::now();
            m_bCancelled = true;
        }
    }
    bool IsCancelled() const { return m_bCancelled; }
    Clock::time_point Cancelled() const { return m_cancelled; }

private:
    CVeltraneDoc& m_doc;
    long m_nCancelAt;
    long m_nCalls = 0;
    Clock::time_point m_cancelled;
    bool m_bCancelled = false;
};

double WriteRecordLines(const CVeltraneDoc& doc) {
    std::ofstream out("/dev/null");
    const auto start = Clock::now();
    doc.WriteRecordLines(out);
    // Flushed before the clock is read, so text still in the stream's buffer is paid for too.
    out.flush();
    return SecondsSince(start);
}

double SaveLargestList(const std::string& dir) {
    // 8,190 names found twice: 16,380 records, the most a saved list holds.
    CVeltraneDoc doc;
    const CFolder& folder = doc.AddFolder("c:\\bench\\");
    char name[16];
    for (int i = 0; i < 8190 * 2; ++i) {
        // Halving i gives neighbours the same name: 0 and 1 are both N000000.TXT, 16378 and 16379
        // both N008189.TXT. Their sizes still differ, 0 and 37 for the first pair.
        std::snprintf(name, sizeof name, "N%06d.TXT", i / 2);
        FoundEntry entry;
        entry.attribute = kAttrArchive;
        entry.name = name;
        entry.size = static_cast<std::uint64_t>(i) * 37;
        doc.AddFile(entry, folder);
    }
    doc.BuildDuplicateList();
    const std::string path = dir + "/largest.lst";
    const auto start = Clock::now();
    WriteSavedList(doc, path);
    const double seconds = SecondsSince(start);
    std::filesystem::remove(path);
    return seconds;
}

}  // namespace

CEngineFigures MeasureEngine(unsigned nJobs, int nRounds, const std::string& workDir) {
    CEngineFigures figures;
    CVeltraneDoc doc;
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    for (int round = 0; round < nRounds; ++round) {
        SilentProgress progress(doc, 0);
        auto start = Clock::now();
        RunSearch(doc, progress, nJobs);
        figures.searchSeconds.Add(SecondsSince(start));
        figures.writeSeconds.Add(WriteRecordLines(doc));
        // Overwritten each round, so the counts returned are those of the last full search.
        figures.nRecords = doc.RecordCount();
        figures.nNames = doc.m_mapNames.GetCount();
        figures.nDuplicates = doc.m_listDuplicates.GetCount();

        // The collation alone, on the catalogue as the scan leaves it.
        doc.EmptyCatalogue();
        // The scan is driven directly here rather than through RunSearch, so the flag that a
        // cancel clears is raised and lowered by hand.
        doc.m_bSearching = true;
        CDriveScan scan(&doc, &progress, nJobs);
        scan.ScanChosenDrives();
        doc.m_bSearching = false;
        start = Clock::now();
        doc.BuildDuplicateList();
        figures.collationSeconds.Add(SecondsSince(start));

        // A cancel through the pump of the 20,000th directory boundary.
        SilentProgress cancelling(doc, 20'000);
        RunSearch(doc, cancelling, nJobs);
        // A search that ends before its 20,000th message was never cancelled and adds no sample,
        // so there may be fewer of these than rounds.
        if (cancelling.IsCancelled())
            figures.cancelMilliseconds.Add(
                std::chrono::duration<double, std::milli>(Clock::now() - cancelling.Cancelled())
                    .count());
    }
    figures.saveSeconds = SaveLargestList(workDir);
    return figures;
}
