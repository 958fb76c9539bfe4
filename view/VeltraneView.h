#pragma once

#include "catalogue/VeltraneDoc.h"
#include "platform/ui/ScrollView.h"

class CFileInfo;
class CStatusBar;

// The list of duplicated files: the scrolling client area of the main
// window, one row per record of the duplicate list. It draws and prints the
// rows, scrolls with six keys, toggles highlights on clicks, decides which
// of the File menu's commands can run, and carries out Drives, Search,
// Cancel Search and Delete Files.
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
    // Where the columns of a row stand, in the drawing's units.
    struct Columns {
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
    CStatusBar* StatusBar() const;
    static unsigned SearchJobs();
    void EndSearch();

    NameWidth m_screenNames;
    NameWidth m_printerNames;

    DECLARE_MESSAGE_MAP()
};
