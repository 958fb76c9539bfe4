#include "bench/WindowBench.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/VeltraneApp.h"
#include "catalogue/Folder.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/doc/AfxRes.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SimulatedInput.h"
#include "view/Commands.h"
#include "view/VeltraneView.h"

namespace {

using Clock = std::chrono::steady_clock;

CVeltraneApp& App() {
    static CVeltraneApp app;
    return app;
}

double SearchSeconds(CFrameWnd* pFrame, CVeltraneDoc* pDoc) {
    pDoc->m_strDrives = "c\n";
    pDoc->m_bDrivesChosen = true;
    const auto start = Clock::now();
    pFrame->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The search without the window: nothing shown, nothing let through.
class SilentProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

double EngineSearchSeconds() {
    CVeltraneDoc doc;
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    SilentProgress progress;
    const auto start = Clock::now();
    RunSearch(doc, progress);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The Compare Contents command until its comparison has ended, the window's
// timer taking the workers' results.
double CompareSeconds(CFrameWnd* pFrame, CVeltraneDoc* pDoc) {
    const auto start = Clock::now();
    pFrame->SendMessage(WM_COMMAND, ID_COMPARE_CONTENTS);
    ProcessEventsUntil([pDoc] { return !pDoc->IsComparing(); }, 600'000);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Rows of names of the form given (with one number in it), each name in
// two long directories.
void FileRows(CVeltraneDoc* pDoc, int nRows, const char* nameForm) {
    pDoc->EmptyCatalogue();
    const CFolder* folders[] = {
        &pDoc->AddFolder("c:\\bench\\a-fairly-deep-tree\\of-directories-with-long-names\\"
                         "projects\\quarterly-reports\\2024\\"),
        &pDoc->AddFolder("c:\\bench\\a-fairly-deep-tree\\of-directories-with-long-names\\"
                         "archive\\quarterly-reports\\2023\\"),
    };
    char name[128];
    for (int i = 0; i < nRows; ++i) {
        std::snprintf(name, sizeof name, nameForm, i / 2);
        FoundEntry entry;
        entry.attribute = 0x20;
        entry.name = name;
        entry.size = static_cast<std::uint64_t>(i) * 4099;
        pDoc->AddFile(entry, *folders[i % 2]);
    }
    pDoc->BuildDuplicateList();
    pDoc->UpdateAllViews(nullptr);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first paint of a new list, which measures its names for the columns.
double FirstPaintMilliseconds(CVeltraneView* pView) {
    const auto start = Clock::now();
    pView->Invalidate();
    pView->UpdateWindow();
    return MillisecondsSince(start);
}

struct PaintTimes {
    double averageMilliseconds;
    double slowestMilliseconds;
};

// Repeated paints of the whole client area at the end of the list.
PaintTimes LastScreenfulPaints(CVeltraneView* pView) {
    SimulateKeyStroke(pView, VK_END);
    ProcessPendingEvents();
    constexpr int kPaints = 200;
    PaintTimes times{0.0, 0.0};
    for (int i = 0; i < kPaints; ++i) {
        const auto start = Clock::now();
        pView->Invalidate();
        pView->UpdateWindow();
        const double milliseconds = MillisecondsSince(start);
        times.averageMilliseconds += milliseconds / kPaints;
        times.slowestMilliseconds = std::max(times.slowestMilliseconds, milliseconds);
    }
    return times;
}

}  // namespace

bool MeasureWindow(int nSearches, int nPaintRows, const CCompareSettings& compare,
                   WindowFigures& figures) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App();
    char name[] = "veltrane-bench";
    char* argv[] = {name, nullptr};
    if (!AfxWinInit(1, argv) || !App().InitInstance())
        return false;
    auto* pFrame = static_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* pDoc = static_cast<CVeltraneDoc*>(pFrame->GetActiveDocument());
    auto* pView = static_cast<CVeltraneView*>(pFrame->GetActiveView());
    pFrame->ShowWindow(SW_SHOW);
    ProcessPendingEvents();

    // As for the bare scan, a first run warms the cache and the second counts,
    // from an empty catalogue as the bare scan starts from one.
    // The comparison runs on the first search's list, on the cache the bare
    // comparison warmed.
    SearchSeconds(pFrame, pDoc);
    pView->SetCompareSettings(compare);
    figures.compareSeconds = CompareSeconds(pFrame, pDoc);
    for (int i = 0; i < nSearches; ++i) {
        pDoc->EmptyCatalogue();
        figures.searchSeconds.Add(SearchSeconds(pFrame, pDoc));
        pDoc->EmptyCatalogue();
        figures.engineSeconds.Add(EngineSearchSeconds());
    }
    // Names past the name column's cap, and names just short of it.
    FileRows(pDoc, nPaintRows, "quarterly-report-of-the-sales-department-%07d-final.odt");
    figures.nPaintRows = pDoc->m_listDuplicates.GetCount();
    figures.firstPaintMilliseconds = FirstPaintMilliseconds(pView);
    const PaintTimes times = LastScreenfulPaints(pView);
    figures.paintMilliseconds = times.averageMilliseconds;
    figures.slowestPaintMilliseconds = times.slowestMilliseconds;
    FileRows(pDoc, nPaintRows, "quarterly-report-%07d.odt");
    figures.firstPaintUnderCapMilliseconds = FirstPaintMilliseconds(pView);

    pFrame->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    App().ExitInstance();
    AfxWinTerm();
    return true;
}
