#pragma once

#include <string>

#include "catalogue/FolderPairs.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/ui/ScrollView.h"
#include "view/ListTexts.h"

class CVeltraneView;

// The copied folders: one row for each pair of folders that are copies of
// each other (CFolderPairs), shown by the frame in place of the file list.
// The rows have a current one, moved by Up and Down and set by a click.
// Enter or a double-click on it goes back to the file list with the copies
// on the pair's second side highlighted, Shift+Enter those on its first
// side. The pairs are found again whenever the catalogue changed.
class CFolderPairsView : public CScrollView {
    DECLARE_DYNCREATE(CFolderPairsView)

public:
    CVeltraneDoc* GetDocument() const { return static_cast<CVeltraneDoc*>(m_pDocument); }

    void OnInitialUpdate() override;
    // The catalogue changed: the pairs are found again at the next drawing.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    // Over a shortened folder, the whole of it.
    std::string GetToolTipText(CPoint point, CRect* pArea) override;

    // The pairs of the catalogue as it is, found again first when it changed.
    const CFolderPairs& Pairs();
    // The current row, -1 while there is none.
    int CurrentRow() const { return m_nCurrentRow; }
    // Highlights in the file list, on the side of the current pair, the
    // files that are copies of their namesakes on the other side, then shows
    // the list at the first of them. Before Compare Contents has run, it says
    // so and highlights nothing.
    void OpenCurrentPair(PairSide side);

    // Handlers.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

    // The text metrics of the last drawing of rows; zero before.
    TEXTMETRIC m_tm{};

private:
    // Where a row's texts go: the numbers right-aligned on their edges, the
    // folders each with half of the room after them.
    struct Columns {
        int xSharedRight = 0;
        int xLikenessRight = 0;
        int xIdenticalRight = 0;
        int xFirst = 0;
        int xSecond = 0;
        int cxFolderRoom = 0;
    };
    Columns ColumnsFor(int cxWidth) const;
    void DrawRow(CDC* pDC, const CFolderPair& pair, int y, const Columns& columns);
    void DrawRightAligned(CDC* pDC, int xRight, int y, const std::string& text);
    int RowAtPoint(CPoint point);
    void SetCurrentRow(int nRow);
    void ForgetScrollRange();
    CVeltraneView* FileView() const;

    CFolderPairs m_pairs;
    int m_nCurrentRow = -1;
    CListTexts m_texts;  // for the folders' texts, in the font last drawn in
    int m_cxClient = 0;  // the client width at the last drawing

    DECLARE_MESSAGE_MAP()
};
