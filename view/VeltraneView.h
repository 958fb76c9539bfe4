#pragma once

#include "catalogue/VeltraneDoc.h"
#include "platform/ui/ScrollView.h"
#include "view/ListColumns.h"
#include "view/ListTexts.h"

class CFileInfo;
class CStatusBar;

// The list of duplicated files: the scrolling client area of the main
// window, one row per record of the duplicate list. It draws and prints the
// rows, scrolls with the keys, toggles highlights on clicks, shows a row's
// whole name and directory where they are shortened, decides which of the
// File menu's commands can run, and carries out Drives, Search, Cancel
// Search and Delete Files.
class CVeltraneView : public CScrollView {
    DECLARE_DYNCREATE(CVeltraneView)

public:
    CVeltraneDoc* GetDocument() const { return static_cast<CVeltraneDoc*>(m_pDocument); }

    void OnInitialUpdate() override;
    // The document changed: the list is measured again at the next drawing.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    std::string GetToolTipText(CPoint point, CRect* pArea) override;

    // Handlers.
    void OnFileSearch();
    void OnFileCancelSearch();
    void OnFileDrives();
    void OnFileDeleteFiles();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnUpdateFileSearch(CCmdUI* pCmdUI);
    void OnUpdateFileCancelSearch(CCmdUI* pCmdUI);
    void OnUpdateFileDeleteFiles(CCmdUI* pCmdUI);
    void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    void OnUpdateFilePrint(CCmdUI* pCmdUI);

    // Printing: the Print dialog; the page count from the printer's row and
    // page heights; each page as the band of the list it covers.
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // The text metrics of the last drawing of a non-empty list; zero before.
    TEXTMETRIC m_tm{};

private:
    CListTexts& TextsFor(CDC* pDC);
    static void DrawRow(CDC* pDC, const CListTexts::Row& row, bool bHighlighted, int y,
                        const ListColumns& columns);
    // No list: no scroll range is left over the empty window.
    void ForgetScrollRange();
    void ForgetList();
    CStatusBar* StatusBar() const;
    void EndSearch();

    CListTexts m_screenTexts;
    CListTexts m_printerTexts;
    ListColumns m_screenColumns;  // of the last screen drawing

    DECLARE_MESSAGE_MAP()
};
