#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ContentCompare.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/ui/ScrollView.h"
#include "view/ListColumns.h"
#include "view/ListTexts.h"
#include "view/TypeAhead.h"
#include "view/WindowOptions.h"

class CFileInfo;
class CStatusBar;

// The list of duplicated files: the scrolling client area of the main
// window, one row per record of the duplicate list. It draws and prints the
// rows, scrolls with the keys, toggles highlights on clicks, shows a row's
// whole name and directory where they are shortened, decides which of the
// File and Compare menus' commands can run, and carries out Drives, Search,
// Cancel Search, Delete Files, the Compare menu's commands (Move to Trash
// and Link Copies among them) and the View menu's order. A comparison runs while the window stays
// usable: a timer takes its workers' results. Typing at the list brings the first name that begins
// with what was typed to its top. The options of [Options] it keeps for the run (WindowOptions.h).

class CVeltraneView : public CScrollView {
    DECLARE_DYNCREATE(CVeltraneView)

public:
    CVeltraneDoc* GetDocument() const { return static_cast<CVeltraneDoc*>(m_pDocument); }

    void OnInitialUpdate() override;
    // The document changed: the list is measured again at the next drawing.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    // Over a shortened name or directory, the whole text; past 99 sets, where
    // a row's mark cannot show its set's number, that number.
    std::string GetToolTipText(CPoint point, CRect* pArea) override;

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
    void OnCompareLinkCopies();
    void OnViewSortByName();
    void OnViewSortBySize();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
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
    void OnUpdateCompareLinkCopies(CCmdUI* pCmdUI);
    void OnUpdateViewSortByName(CCmdUI* pCmdUI);
    void OnUpdateViewSortBySize(CCmdUI* pCmdUI);
    void OnUpdateIndicatorHighlighted(CCmdUI* pCmdUI);
    // Compare > Keep: the catalogue's keep rule.
    void OnCompareKeep(UINT nID);
    void OnUpdateCompareKeep(CCmdUI* pCmdUI);

    // While a comparison runs, the commands that would change or replace the
    // list it reads do nothing, however they arrive.
    bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Scrolls the list so that the first of these records in list order is
    // its top row, as far as the list scrolls.
    void ShowFirstOf(const std::vector<const CFileInfo*>& records);

    // How the next comparison runs: its number of workers.
    void SetCompareSettings(const CCompareSettings& settings) { m_compareSettings = settings; }
    // Reads the options from the profile, then takes the command line's
    // for this run, and the folders it protects besides Protect='s; once, at
    // start-up. The catalogue follows the keep rule and the protected
    // folders from then on.
    void LoadOptions(const CSearchArguments& commandLine,
                     std::vector<std::string> protectForRun = {});
    const CWindowOptions& Options() const { return m_options; }

    // Printing: the Print dialog; the page count from the printer's row and
    // page heights; each page as the band of the list it covers.
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // The text metrics of the last drawing of a non-empty list; zero before.
    TEXTMETRIC m_tm{};

private:
    CListTexts& TextsFor(CDC* pDC);
    // The columns for the list on a device, the marks' room included once
    // contents were compared or while any folder is protected.
    ListColumns ColumnsFor(CDC* pDC, CListTexts& texts, int cxWidth, bool bScrolls);
    void DrawRow(CDC* pDC, const CFileInfo& record, const CListTexts::Row& row, int y,
                 const ListColumns& columns);
    void DrawMarks(CDC* pDC, const CFileInfo& record, int x, int y);
    int ProtectedMarkWidth(CDC* pDC) const;
    CFileInfo* RecordAtPoint(CPoint point);
    // No list: no scroll range is left over the empty window.
    void ForgetScrollRange();
    void ForgetList();
    CStatusBar* StatusBar() const;
    // The profile's [Options] Jobs=: the threads a search and a comparison
    // may use; 0 (the default) leaves the choice to them.
    static unsigned ProfileJobs();
    void EndSearch();
    // Puts the list in order and keeps the order chosen for later searches.
    void ChooseOrder(ListOrder order);
    // Tells the user when an option changed could not be written.
    static void SayIfNotKept(bool bWritten);
    // Shows the comparison's progress in pane 0 and its marks, a few times a
    // second at most, or now.
    void ShowComparison(bool bNow);
    void EndComparison();
    // The list or its content marks changed: the other views show it again.
    void TellOtherViews();

    CListTexts m_screenTexts;
    CListTexts m_printerTexts;
    ListColumns m_screenColumns;  // of the last screen drawing
    CCompareSettings m_compareSettings;
    std::unique_ptr<CContentComparison> m_pComparison;  // while one runs
    std::chrono::steady_clock::time_point m_lastShown;
    CWindowOptions m_options;
    CTypeAhead m_typeAhead;

    DECLARE_MESSAGE_MAP()
};
