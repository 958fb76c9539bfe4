/*
 * Draws one row per folder pair and turns a key or click on a row into highlighted files in the
 * list view. Painting, hit testing and commands reach the pairs through Pairs(), which finds them
 * again when the document no longer matches, so change notifications need only ask for a repaint.
 * OnDraw leaves behind the text metrics, character widths and client width, and tooltips and hit
 * tests compute with those same values to agree with what is on screen. Until a first drawing of
 * rows the metrics are zero, and no point hits a row.
 */
#include "view/FolderPairsView.h"

#include <algorithm>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "view/Commands.h"
#include "view/VeltraneView.h"

IMPLEMENT_DYNCREATE(CFolderPairsView, CScrollView)

BEGIN_MESSAGE_MAP(CFolderPairsView, CScrollView)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// In average character widths: each number's column, and the gap before
// each folder.
constexpr int kSharedWidths = 7;
constexpr int kLikenessWidths = 5;
constexpr int kIdenticalWidths = 7;
constexpr int kGapWidths = 1;

constexpr const char* kCompareFirst =
    "Compare Contents first, so that only identical copies are highlighted.";

}  // namespace

void CFolderPairsView::OnInitialUpdate() {
    m_nCurrentRow = -1;
    ScrollToPosition(CPoint{0, 0});
    SetScrollSizes(MM_TEXT, CSize{});
    Invalidate();
}

void CFolderPairsView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) {
    // Several changes before the next paint cost a single new search, made when Pairs() is next
    // called.
    Invalidate();
}

const CFolderPairs& CFolderPairsView::Pairs() {
    const CVeltraneDoc* pDoc = GetDocument();
    if (pDoc != nullptr && !m_pairs.IsCurrentFor(*pDoc)) {
        m_pairs = CFolderPairs(*pDoc);
        // Found again after a command: the current row stays where it was,
        // as far as there are rows.
        const int nRows = static_cast<int>(m_pairs.Pairs().size());
        // With three rows left, a current row of 5 becomes 2, and -1 becomes 0, so a list that
        // gains rows starts with its first one current.
        m_nCurrentRow = nRows == 0 ? -1 : std::clamp(m_nCurrentRow, 0, nRows - 1);
    }
    return m_pairs;
}

void CFolderPairsView::ForgetScrollRange() {
    if (GetTotalSize() == CSize{})
        return;
    // Reached only while a range is still set, so repeated paints of an empty view leave the
    // scroll state alone.
    ScrollToPosition(CPoint{0, 0});
    SetScrollSizes(MM_TEXT, CSize{});
}

void CFolderPairsView::OnDraw(CDC* pDC) {
    // Comes before any use of the current row, because a new search can move it and replaces the
    // vector that this reference points into.
    const std::vector<CFolderPair>& pairs = Pairs().Pairs();
    if (pairs.empty()) {
        ForgetScrollRange();
        return;
    }
    pDC->GetTextMetrics(&m_tm);
    if (m_tm.tmHeight <= 0)
        return;
    if (!m_texts.IsMeasuredFor(m_tm))
        m_texts.MeasureFont(pDC, m_tm);
    CRect rectClient;
    GetClientRect(&rectClient);
    m_cxClient = rectClient.Width();
    const int nRows = static_cast<int>(pairs.size());
    // One row height more than the rows need: 10 rows of height 16 give a range of 176. A page is
    // the client area and a line is one row.
    SetScrollSizes(pDC->GetMapMode(), CSize{0, (nRows + 1) * m_tm.tmHeight},
                   CSize{rectClient.right, rectClient.bottom}, CSize{0, m_tm.tmHeight});
    const Columns columns = ColumnsFor(m_cxClient);
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    // Only rows touching the clip box are drawn. With height 16 and a clip from 40 to 80, these
    // are rows 2 to 4.
    for (int nRow = std::max(0, rectClip.top / m_tm.tmHeight);
         nRow < nRows && nRow * m_tm.tmHeight < rectClip.bottom; ++nRow) {
        const int y = nRow * m_tm.tmHeight;
        DrawRow(pDC, pairs[static_cast<std::size_t>(nRow)], y, columns);
        if (nRow == m_nCurrentRow)
            pDC->DrawFocusRect(CRect{0, y, m_cxClient, y + m_tm.tmHeight});
    }
}

// The numbers' columns, then what is left of the width in two halves, one
// for each folder, each after a gap.
CFolderPairsView::Columns CFolderPairsView::ColumnsFor(int cxWidth) const {
    // With an average width of 8 and a client width of 800, the numbers end at 56, 96 and 152.
    // Each half is 324, so the folders start at 160 and 484 with room for 316, which leaves a gap
    // of 8 between them.
    const int a = m_tm.tmAveCharWidth;
    Columns columns;
    columns.xSharedRight = kSharedWidths * a;
    columns.xLikenessRight = columns.xSharedRight + kLikenessWidths * a;
    columns.xIdenticalRight = columns.xLikenessRight + kIdenticalWidths * a;
    // In a window narrower than the numbers' columns the halves are 0, not negative, and both
    // folders start at the same x with no room.
    const int cxHalf = std::max(0, cxWidth - columns.xIdenticalRight) / 2;
    columns.xFirst = columns.xIdenticalRight + kGapWidths * a;
    columns.xSecond = columns.xIdenticalRight + cxHalf + kGapWidths * a;
    columns.cxFolderRoom = std::max(0, cxHalf - kGapWidths * a);
    return columns;
}

void CFolderPairsView::DrawRow(CDC* pDC, const CFolderPair& pair, int y, const Columns& columns) {
    DrawRightAligned(pDC, columns.xSharedRight, y, std::to_string(pair.nShared));
    DrawRightAligned(pDC, columns.xLikenessRight, y, std::to_string(pair.Likeness()) + "%");
    // A pair without this count leaves the column blank, which keeps it distinct from a count of
    // 0.
    if (pair.nIdentical)
        DrawRightAligned(pDC, columns.xIdenticalRight, y, std::to_string(*pair.nIdentical));
    // DirectoryText writes through this pointer unconditionally; drawing has no use for the
    // answer.
    bool bShortened = false;
    pDC->TextOut(columns.xFirst, y,
                 m_texts.DirectoryText(pDC, m_pairs.FolderText(pair.nFirst), columns.cxFolderRoom,
                                       &bShortened));
    pDC->TextOut(columns.xSecond, y,
                 m_texts.DirectoryText(pDC, m_pairs.FolderText(pair.nSecond), columns.cxFolderRoom,
                                       &bShortened));
}

void CFolderPairsView::DrawRightAligned(CDC* pDC, int xRight, int y, const std::string& text) {
    pDC->TextOut(xRight - pDC->GetTextExtent(text).cx, y, text);
}

std::string CFolderPairsView::GetToolTipText(CPoint point, CRect* pArea) {
    const int nRow = RowAtPoint(point);
    // DirectoryText needs the character widths that OnDraw measures, so there is no tip before
    // them. RowAtPoint has already brought m_pairs up to date for the index below.
    if (nRow < 0 || !m_texts.IsMeasuredFor(m_tm))
        return {};
    const CFolderPair& pair = m_pairs.Pairs()[static_cast<std::size_t>(nRow)];
    const Columns columns = ColumnsFor(m_cxClient);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CPoint logical = point;
    dc.DPtoLP(&logical);
    const bool bFirst = logical.x >= columns.xFirst && logical.x < columns.xSecond;
    const bool bSecond = logical.x >= columns.xSecond;
    if (!bFirst && !bSecond)
        return {};
    const std::uint32_t nFolder = bFirst ? pair.nFirst : pair.nSecond;
    const std::string text = m_pairs.FolderText(nFolder);
    bool bShortened = false;
    // Repeats the shortening of the last drawing just for its flag, so a tip appears where the
    // drawn text was cut.
    m_texts.DirectoryText(&dc, text, columns.cxFolderRoom, &bShortened);
    if (!bShortened)
        return {};
    const int xLeft = bFirst ? columns.xFirst : columns.xSecond;
    const int yTop = nRow * m_tm.tmHeight;
    CRect area{xLeft, yTop, xLeft + columns.cxFolderRoom, yTop + m_tm.tmHeight};
    // The area was computed in scrolled logical coordinates, while the caller's point is in client
    // coordinates.
    dc.LPtoDP(&area);
    *pArea = area;
    return CListTexts::ShownDirectory(text);
}

// Up and Down move the current row; the other keys scroll as in the list.
void CFolderPairsView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    switch (nChar) {
        case VK_UP:
            // SetCurrentRow clamps, so Up on the first row and Down on the last stay put.
            SetCurrentRow(m_nCurrentRow - 1);
            break;
        case VK_DOWN:
            SetCurrentRow(m_nCurrentRow + 1);
            break;
        // The paging keys scroll the window and leave the current row where it is, possibly out of
        // sight.
        case VK_PRIOR:
            OnVScroll(SB_PAGEUP, 0, nullptr);
            break;
        case VK_NEXT:
            OnVScroll(SB_PAGEDOWN, 0, nullptr);
            break;
        case VK_HOME:
            OnVScroll(SB_TOP, 0, nullptr);
            break;
        case VK_END:
            OnVScroll(SB_BOTTOM, 0, nullptr);
            break;
        case VK_RETURN:
            // GetKeyState is negative while the key is held down.
            OpenCurrentPair(GetKeyState(VK_SHIFT) < 0 ? PairSide::first : PairSide::second);
            break;
        default:
            break;
    }
    Default();
}

void CFolderPairsView::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    if (const int nRow = RowAtPoint(point); nRow >= 0)
        SetCurrentRow(nRow);
    Default();
}

void CFolderPairsView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (const int nRow = RowAtPoint(point); nRow >= 0) {
        SetCurrentRow(nRow);
        OpenCurrentPair((nFlags & MK_SHIFT) != 0 ? PairSide::first : PairSide::second);
    }
    Default();
}

// The row at a point of the client area, -1 for none.
int CFolderPairsView::RowAtPoint(CPoint point) {
    CClientDC dc(this);
    // Applies the scroll position to the device context, without which DPtoLP would give the row
    // as if the view were at its top.
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    const int nRows = static_cast<int>(Pairs().Pairs().size());
    // The height test guards the division before the first drawing. Negative y needs its own test,
    // since -5 / 16 truncates to 0 and would hit the first row.
    if (m_tm.tmHeight <= 0 || point.y < 0 || point.y / m_tm.tmHeight >= nRows)
        return -1;
    return point.y / m_tm.tmHeight;
}

// Makes a row current, within the rows, and scrolls it into the window.
void CFolderPairsView::SetCurrentRow(int nRow) {
    const int nRows = static_cast<int>(Pairs().Pairs().size());
    if (nRows == 0)
        return;
    m_nCurrentRow = std::clamp(nRow, 0, nRows - 1);
    if (m_tm.tmHeight > 0) {
        CRect rectClient;
        GetClientRect(&rectClient);
        const int yTop = m_nCurrentRow * m_tm.tmHeight;
        const CPoint position = GetScrollPosition();
        // Scrolls no further than needed: a row above the window goes to its top edge, one below
        // to its bottom edge. With height 16 and a client height of 100 at position 0, row 7 ends
        // at 128 and the view scrolls to 28.
        if (yTop < position.y) {
            ScrollToPosition(CPoint{0, yTop});
        } else if (yTop + m_tm.tmHeight > position.y + rectClient.Height()) {
            ScrollToPosition(CPoint{0, yTop + m_tm.tmHeight - rectClient.Height()});
        }
    }
    Invalidate();
}

void CFolderPairsView::OpenCurrentPair(PairSide side) {
    CVeltraneDoc* pDoc = GetDocument();
    // Fetched before the row is checked, since a new search can clamp the current row or set it to
    // -1.
    const CFolderPairs& pairs = Pairs();
    if (pDoc == nullptr || m_nCurrentRow < 0 ||
        m_nCurrentRow >= static_cast<int>(pairs.Pairs().size())) {
        return;
    }
    if (!pDoc->m_bContentsCompared || pDoc->IsComparing()) {
        AfxMessageBox(kCompareFirst, MB_ICONINFORMATION);
        return;
    }
    const std::vector<const CFileInfo*> copies = HighlightSharedCopies(
        *pDoc, pairs, pairs.Pairs()[static_cast<std::size_t>(m_nCurrentRow)], side);
    // Back to the list, which the frame shows in place of this view.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SendMessage(WM_COMMAND, ID_VIEW_COPIED_FOLDERS);
    // SendMessage returns after the frame has handled the command, so the list is scrolled to the
    // copies after the switch.
    if (CVeltraneView* pList = FileView()) {
        pList->ShowFirstOf(copies);
        pList->Invalidate();
    }
}

CVeltraneView* CFolderPairsView::FileView() const {
    const CVeltraneDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return nullptr;
    for (CView* pView : pDoc->GetViews()) {
        if (auto* pList = dynamic_cast<CVeltraneView*>(pView))
            return pList;
    }
    // The document has no file list among its views; callers must expect null.
    return nullptr;
}
