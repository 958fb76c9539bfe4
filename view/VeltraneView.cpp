#include "view/VeltraneView.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "catalogue/FileInfo.h"
#include "catalogue/Search.h"
#include "fileops/DeleteFiles.h"
#include "fileops/DrivesDlg.h"
#include "platform/core/Text.h"
#include "platform/doc/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "view/Commands.h"
#include "view/StatusLineProgress.h"

IMPLEMENT_DYNCREATE(CVeltraneView, CScrollView)

BEGIN_MESSAGE_MAP(CVeltraneView, CScrollView)
    ON_UPDATE_COMMAND_UI(ID_FILE_CANCEL_SEARCH, OnUpdateFileCancelSearch)
    ON_UPDATE_COMMAND_UI(ID_FILE_DELETE_FILES, OnUpdateFileDeleteFiles)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_SEARCH, OnUpdateFileSearch)
    ON_COMMAND(ID_FILE_CANCEL_SEARCH, OnFileCancelSearch)
    ON_COMMAND(ID_FILE_DELETE_FILES, OnFileDeleteFiles)
    ON_COMMAND(ID_FILE_DRIVES, OnFileDrives)
    ON_COMMAND(ID_FILE_SEARCH, OnFileSearch)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

namespace {

const CFileInfo& RecordAt(const CObList& list, POSITION pos) {
    return *static_cast<const CFileInfo*>(list.GetAt(pos));
}

// Text on background becomes background on text, and back again.
void ExchangeColours(CDC* pDC) {
    const COLORREF crOldBk = pDC->SetBkColor(pDC->GetTextColor());
    pDC->SetTextColor(crOldBk);
}

struct KeyScroll {
    int nBar;
    UINT nCode;
};

// The scroll action of the keys that scroll the list: six up and down, and
// Left and Right sideways, which move only while rows are wider than the
// window.
std::optional<KeyScroll> ScrollOfKey(UINT nChar) {
    switch (nChar) {
        case VK_PRIOR:
            return KeyScroll{SB_VERT, SB_PAGEUP};
        case VK_NEXT:
            return KeyScroll{SB_VERT, SB_PAGEDOWN};
        case VK_END:
            return KeyScroll{SB_VERT, SB_BOTTOM};
        case VK_HOME:
            return KeyScroll{SB_VERT, SB_TOP};
        case VK_UP:
            return KeyScroll{SB_VERT, SB_LINEUP};
        case VK_DOWN:
            return KeyScroll{SB_VERT, SB_LINEDOWN};
        case VK_LEFT:
            return KeyScroll{SB_HORZ, SB_LINEUP};
        case VK_RIGHT:
            return KeyScroll{SB_HORZ, SB_LINEDOWN};
        default:
            return std::nullopt;
    }
}

// Sideways, a line is a few characters.
constexpr int kSidewaysLine = 4;

}  // namespace

void CVeltraneView::OnInitialUpdate() {
    // A new list starts at its first row and column.
    ForgetList();
    ScrollToPosition(CPoint{0, 0});
    SetScrollSizes(MM_TEXT, GetDocument()->m_sizeDoc);
}

void CVeltraneView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    ForgetList();
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

void CVeltraneView::ForgetList() {
    m_screenTexts.Forget();
    m_printerTexts.Forget();
}

void CVeltraneView::ForgetScrollRange() {
    CVeltraneDoc* pDoc = GetDocument();
    if (pDoc->m_sizeDoc == CSize{} && GetTotalSize() == CSize{})
        return;
    pDoc->m_sizeDoc = CSize{};
    ScrollToPosition(CPoint{0, 0});
    SetScrollSizes(MM_TEXT, CSize{});
}

void CVeltraneView::OnDraw(CDC* pDC) {
    CVeltraneDoc* pDoc = GetDocument();
    const CObList& list = pDoc->m_listDuplicates;
    if (list.IsEmpty()) {
        if (!pDC->IsPrinting())
            ForgetScrollRange();
        return;
    }
    pDC->GetTextMetrics(&m_tm);
    if (m_tm.tmHeight <= 0)
        return;
    CListTexts& texts = TextsFor(pDC);
    ListColumns columns;
    if (pDC->IsPrinting()) {
        columns = texts.Columns(pDC->GetDeviceCaps(HORZRES), false);
    } else {
        CRect rectClient;
        GetClientRect(&rectClient);
        columns = texts.Columns(rectClient.Width(), true);
        m_screenColumns = columns;
        pDoc->m_sizeDoc = CSize{columns.cxRow, (list.GetCount() + 1) * m_tm.tmHeight};
        SetScrollSizes(pDC->GetMapMode(), pDoc->m_sizeDoc,
                       CSize{rectClient.right, rectClient.bottom},
                       CSize{kSidewaysLine * m_tm.tmAveCharWidth, m_tm.tmHeight});
    }
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    int nRow = std::max(0, rectClip.top / m_tm.tmHeight);
    for (POSITION pos = pDoc->DuplicateAt(nRow);
         pos != nullptr && nRow * m_tm.tmHeight < rectClip.bottom; ++nRow) {
        const CFileInfo& record = RecordAt(list, pos);
        list.GetNext(pos);
        DrawRow(pDC, texts.RowOf(pDC, record, columns), record.m_bHighlighted, nRow * m_tm.tmHeight,
                columns);
    }
}

// The list as measured for the device context: measured now when the list
// or the font is new.
CListTexts& CVeltraneView::TextsFor(CDC* pDC) {
    CListTexts& texts = pDC->IsPrinting() ? m_printerTexts : m_screenTexts;
    if (!texts.IsMeasuredFor(m_tm))
        texts.Measure(pDC, m_tm, GetDocument()->m_listDuplicates);
    return texts;
}

void CVeltraneView::DrawRow(CDC* pDC, const CListTexts::Row& row, bool bHighlighted, int y,
                            const ListColumns& columns) {
    if (bHighlighted)
        ExchangeColours(pDC);
    pDC->TextOut(0, y, row.name);
    pDC->TextOut(columns.xDate, y, row.dateTime);
    pDC->TextOut(columns.xSizeRight - pDC->GetTextExtent(row.size).cx, y, row.size);
    pDC->TextOut(columns.xDirectory, y, row.directory);
    if (bHighlighted)
        ExchangeColours(pDC);
}

std::string CVeltraneView::GetToolTipText(CPoint point, CRect* pArea) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    CVeltraneDoc* pDoc = GetDocument();
    const int nHeight = m_tm.tmHeight;
    POSITION pos = nHeight > 0 && point.y >= 0 ? pDoc->DuplicateAt(point.y / nHeight) : nullptr;
    if (pos == nullptr || !m_screenTexts.IsMeasuredFor(m_tm))
        return {};
    const ListColumns& columns = m_screenColumns;
    const CFileInfo& record = RecordAt(pDoc->m_listDuplicates, pos);
    const CListTexts::Row row = m_screenTexts.RowOf(&dc, record, columns);
    const int yTop = point.y / nHeight * nHeight;
    // Where the shortened text stands, in client coordinates.
    auto area = [&](int xLeft, int xRight) {
        CRect rect{xLeft, yTop, xRight, yTop + nHeight};
        dc.LPtoDP(&rect);
        *pArea = rect;
    };
    if (point.x >= 0 && point.x < columns.xMarks && row.bNameShortened) {
        area(0, columns.xMarks);
        std::string name = record.m_strName;
        AnsiUpper(name);
        return name;
    }
    const int xDirectoryEnd = columns.xDirectory + columns.cxDirectoryRoom;
    if (point.x >= columns.xDirectory && point.x < xDirectoryEnd && row.bDirectoryShortened) {
        area(columns.xDirectory, xDirectoryEnd);
        std::string directory = record.m_strPath;
        AnsiLower(directory);
        return directory;
    }
    return {};
}

void CVeltraneView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    if (const std::optional<KeyScroll> scroll = ScrollOfKey(nChar)) {
        if (scroll->nBar == SB_VERT) {
            OnVScroll(scroll->nCode, 0, nullptr);
        } else {
            OnHScroll(scroll->nCode, 0, nullptr);
        }
    }
    Default();
}

void CVeltraneView::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    CVeltraneDoc* pDoc = GetDocument();
    if (m_tm.tmHeight != 0 && point.y >= 0) {
        // Anywhere across a row's band hits that row.
        if (POSITION pos = pDoc->DuplicateAt(point.y / m_tm.tmHeight); pos != nullptr) {
            auto* pRecord = static_cast<CFileInfo*>(pDoc->m_listDuplicates.GetAt(pos));
            pRecord->m_bHighlighted = !pRecord->m_bHighlighted;
            pDoc->m_nHighlighted += pRecord->m_bHighlighted ? 1 : -1;
        }
    }
    Invalidate();
    Default();
}

void CVeltraneView::OnUpdateFileSearch(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanSearch());
}

void CVeltraneView::OnUpdateFileCancelSearch(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->IsSearching());
}

void CVeltraneView::OnUpdateFileDeleteFiles(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->HasHighlights());
}

void CVeltraneView::OnUpdateFileSaveAs(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->HasList());
}

void CVeltraneView::OnUpdateFilePrint(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->HasList());
}

void CVeltraneView::OnFileDrives() {
    CVeltraneDoc* pDoc = GetDocument();
    CDrivesDlg dlg;
    dlg.m_strChosen = pDoc->m_strDrives;
    dlg.DoModal();
    pDoc->m_strDrives = dlg.m_strChosen;
    pDoc->m_bDrivesChosen = !pDoc->m_strDrives.empty();
}

void CVeltraneView::OnFileSearch() {
    // The list is emptied: no scroll range over the empty window while the
    // search runs, and its new list starts at its first row and column.
    ForgetList();
    ForgetScrollRange();
    CStatusLineProgress progress(StatusBar());
    BeginWaitCursor();
    try {
        MessageBeep(RunSearch(*GetDocument(), progress) ? MB_ICONASTERISK : MB_ICONHAND);
    } catch (...) {
        EndSearch();
        throw;
    }
    EndSearch();
}

// What the end of a search undoes in the window, on every way out.
void CVeltraneView::EndSearch() {
    EndWaitCursor();
    Invalidate();
}

void CVeltraneView::OnFileCancelSearch() {
    GetDocument()->m_bSearching = false;
}

CStatusBar* CVeltraneView::StatusBar() const {
    CWnd* pMainWnd = AfxGetMainWnd();
    CWnd* pBar = pMainWnd != nullptr ? pMainWnd->GetDescendantWindow(AFX_IDW_STATUS_BAR) : nullptr;
    if (auto* pStatusBar = dynamic_cast<CStatusBar*>(pBar))
        return pStatusBar;
    // Without a status bar (a view outside its frame) the texts go nowhere.
    static CStatusBar s_detached;
    return &s_detached;
}

void CVeltraneView::OnFileDeleteFiles() {
    DeleteHighlightedFiles(*GetDocument());
    ForgetList();
    Invalidate();
}

bool CVeltraneView::OnPreparePrinting(CPrintInfo* pInfo) {
    // The page count is known only once the printer is: the dialog offers 1 to 65535.
    return DoPreparePrinting(pInfo);
}

void CVeltraneView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    OnPrepareDC(pDC, pInfo);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    const std::uint64_t nPageHeight = static_cast<std::uint64_t>(std::max(1, rectClip.Height()));
    const std::uint64_t nListHeight =
        static_cast<std::uint64_t>(GetDocument()->m_listDuplicates.GetCount()) *
        static_cast<std::uint64_t>(std::max(0, tm.tmHeight));
    const UINT nPages = static_cast<UINT>(nListHeight / nPageHeight + 1);
    if (nPages < pInfo->GetMaxPage() || pInfo->GetMaxPage() == CPrintInfo::kUnknownMaxPage) {
        pInfo->SetMaxPage(nPages);
    }
}

void CVeltraneView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    const int nPageHeight = rectClip.Height();
    pDC->SetViewportOrg(0, -static_cast<int>(pInfo->m_nCurPage - 1) * nPageHeight);
    OnDraw(pDC);
}
