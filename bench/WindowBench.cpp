#include "bench/WindowBench.h"

#include <chrono>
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

void FileRows(CVeltraneDoc* pDoc, int nRows) {
    pDoc->EmptyCatalogue();
    const CFolder& folder = pDoc->AddFolder("c:\\bench\\");
    char name[48];
    for (int i = 0; i < nRows; ++i) {
        std::snprintf(name, sizeof name, "a-longer-file-name-%07d.txt", i / 2);
        FoundEntry entry;
        entry.attribute = 0x20;
        entry.name = name;
        pDoc->AddFile(entry, folder);
    }
    pDoc->BuildDuplicateList();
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

// The average of repeated paints of the whole client area at the end of the list.
double LastScreenfulPaintMilliseconds(CVeltraneView* pView) {
    SimulateKeyStroke(pView, VK_END);
    ProcessPendingEvents();
    constexpr int kPaints = 200;
    const auto start = Clock::now();
    for (int i = 0; i < kPaints; ++i) {
        pView->Invalidate();
        pView->UpdateWindow();
    }
    return MillisecondsSince(start) / kPaints;
}

}  // namespace

bool MeasureWindow(int nSearches, int nPaintRows, WindowFigures& figures) {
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
    SearchSeconds(pFrame, pDoc);
    for (int i = 0; i < nSearches; ++i) {
        pDoc->EmptyCatalogue();
        figures.searchSeconds.Add(SearchSeconds(pFrame, pDoc));
        pDoc->EmptyCatalogue();
        figures.engineSeconds.Add(EngineSearchSeconds());
    }
    FileRows(pDoc, nPaintRows);
    figures.nPaintRows = pDoc->m_listDuplicates.GetCount();
    figures.firstPaintMilliseconds = FirstPaintMilliseconds(pView);
    figures.paintMilliseconds = LastScreenfulPaintMilliseconds(pView);

    pFrame->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    App().ExitInstance();
    AfxWinTerm();
    return true;
}
