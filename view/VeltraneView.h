#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "catalogue/ContentCompare.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/ui/ScrollView.h"

class CFileInfo;
class CStatusBar;

// The list of duplicated files: the scrolling client area of the main
// window, one row per record of the duplicate list. It draws and prints the
// rows, scrolls with six keys, toggles highlights on clicks, decides which
// of the File and Compare menus' commands can run, and carries out Drives,
// Search, Cancel Search, Delete Files and the Compare menu's commands. A
// comparison runs while the window stays usable: a timer takes its
// workers' results.
class CVeltraneView : public CScrollView {
    DECLARE_DYNCREATE(CVeltraneView)

public:
    CVeltraneDoc* GetDocument() const { return static_cast<CVeltraneDoc*>(m_pDocument); }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // Handlers.
    void OnFileSearch();
    void OnFileCancelSearch();
    void OnFileDrives();
    void OnFileDeleteFiles();
    void OnCompareContents();
    void OnCompareCancel();
    void OnCompareHighlightCopies();
    void OnCompareClearHighlights();
    void OnCompareMoveToTrash();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnTimer(UINT nIDEvent);
    void OnDestroy();
    void OnUpdateFileSearch(CCmdUI* pCmdUI);
    void OnUpdateFileCancelSearch(CCmdUI* pCmdUI);
    void OnUpdateFileDeleteFiles(CCmdUI* pCmdUI);
    void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    void OnUpdateFilePrint(CCmdUI* pCmdUI);
    void OnUpdateCompareContents(CCmdUI* pCmdUI);
    void OnUpdateCompareCancel(CCmdUI* pCmdUI);
    void OnUpdateCompareHighlightCopies(CCmdUI* pCmdUI);
    void OnUpdateCompareClearHighlights(CCmdUI* pCmdUI);
    void OnUpdateCompareMoveToTrash(CCmdUI* pCmdUI);

    // While a comparison runs, the commands that would change or replace the
    // list it reads do nothing, however they arrive.
    bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Past 99 sets a row's mark cannot show its set's number: its tooltip does.
    std::string GetToolTipText(CPoint point) override;

    // How the next comparison runs: its number of workers.
    void SetCompareSettings(const CCompareSettings& settings) { m_compareSettings = settings; }

    // Printing: the Print dialog; the page count from the printer's row and
    // page heights; each page as the band of the list it covers.
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // The text metrics of the last drawing of a non-empty list; zero before.
    TEXTMETRIC m_tm{};

private:
    // Where the columns of a row stand, in the drawing's units.
    struct Columns {
        int xMark;  // the content mark, three average widths before the date
        int xDate;
        int xSizeRight;
        int xDirectory;
    };
    // The widest name of the list as drawn on one kind of device, measured
    // once per list and font.
    struct NameWidth {
        int nAveCharWidth = 0;
        int nHeight = 0;
        int cx = -1;  // -1 until measured
    };

    Columns ColumnsFor(CDC* pDC);
    int WidestName(CDC* pDC);
    void DrawRow(CDC* pDC, const CFileInfo& record, int y, const Columns& columns);
    void DrawContentMark(CDC* pDC, const CFileInfo& record, int x, int y);
    CFileInfo* RecordAtPoint(CPoint point);
    CStatusBar* StatusBar() const;
    void EndSearch();
    // Shows the comparison's progress in pane 0 and its marks, a few times a
    // second at most, or now.
    void ShowComparison(bool bNow);
    void EndComparison();

    NameWidth m_screenNames;
    NameWidth m_printerNames;
    CCompareSettings m_compareSettings;
    std::unique_ptr<CContentComparison> m_pComparison;  // while one runs
    std::chrono::steady_clock::time_point m_lastShown;

    DECLARE_MESSAGE_MAP()
};
