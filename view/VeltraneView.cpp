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
#include "view/CharacterWidths.h"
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

// Names of up to twelve characters fit the old name column of twenty
// average character widths; only longer ones can push the columns right.
constexpr std::size_t kOldNameLength = 12;

const CFileInfo& RecordAt(const CObList& list, POSITION pos) {
    return *static_cast<const CFileInfo*>(list.GetAt(pos));
}

// Text on background becomes background on text, and back again.
void ExchangeColours(CDC* pDC) {
    const COLORREF crOldBk = pDC->SetBkColor(pDC->GetTextColor());
    pDC->SetTextColor(crOldBk);
}

// The scroll action of the six keys that scroll the list.
std::optional<UINT> ScrollCodeOfKey(UINT nChar) {
    switch (nChar) {
        case VK_PRIOR:
            return SB_PAGEUP;
        case VK_NEXT:
            return SB_PAGEDOWN;
        case VK_END:
            return SB_BOTTOM;
        case VK_HOME:
            return SB_TOP;
        case VK_UP:
            return SB_LINEUP;
        case VK_DOWN:
            return SB_LINEDOWN;
        default:
            return std::nullopt;
    }
}

}  // namespace

void CVeltraneView::OnInitialUpdate() {
    SetScrollSizes(MM_TEXT, GetDocument()->m_sizeDoc);
}

void CVeltraneView::OnDraw(CDC* pDC) {
    CVeltraneDoc* pDoc = GetDocument();
    const CObList& list = pDoc->m_listDuplicates;
    if (list.IsEmpty())
        return;
    pDC->GetTextMetrics(&m_tm);
    if (m_tm.tmHeight <= 0)
        return;
    if (!pDC->IsPrinting()) {
        CRect rectClient;
        GetClientRect(&rectClient);
        pDoc->m_sizeDoc = CSize{0, (list.GetCount() + 1) * m_tm.tmHeight};
        SetScrollSizes(pDC->GetMapMode(), pDoc->m_sizeDoc,
                       CSize{rectClient.right, rectClient.bottom}, CSize{0, m_tm.tmHeight});
    }
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    const Columns columns = ColumnsFor(pDC);
    int nRow = std::max(0, rectClip.top / m_tm.tmHeight);
    for (POSITION pos = pDoc->DuplicateAt(nRow);
         pos != nullptr && nRow * m_tm.tmHeight < rectClip.bottom; ++nRow) {
        const CFileInfo& record = RecordAt(list, pos);
        list.GetNext(pos);
        DrawRow(pDC, record, nRow * m_tm.tmHeight, columns);
    }
}

void CVeltraneView::DrawRow(CDC* pDC, const CFileInfo& record, int y, const Columns& columns) {
    std::string name = record.m_strName;
    AnsiUpper(name);
    std::string directory = record.m_strPath;
    AnsiLower(directory);
    const std::string size = record.SizeText();
    if (record.m_bHighlighted)
        ExchangeColours(pDC);
    pDC->TextOut(0, y, name);
    pDC->TextOut(columns.xDate, y, record.DateTimeText());
    pDC->TextOut(columns.xSizeRight - pDC->GetTextExtent(size).cx, y, size);
    pDC->TextOut(columns.xDirectory, y, directory);
    if (record.m_bHighlighted)
        ExchangeColours(pDC);
}

// With names of 8.3 form the date stands at 20 average character widths,
// the size's right edge at 49 and the directory at 50. A longer name moves
// the three columns right, together, to one average width past the widest
// name of the list, so that no text overwrites another.
CVeltraneView::Columns CVeltraneView::ColumnsFor(CDC* pDC) {
    const int a = m_tm.tmAveCharWidth;
    const int xDate = std::max(20 * a, WidestName(pDC) + a);
    return {xDate, xDate + 29 * a, xDate + 30 * a};
}

int CVeltraneView::WidestName(CDC* pDC) {
    NameWidth& width = pDC->IsPrinting() ? m_printerNames : m_screenNames;
    if (width.cx >= 0 && width.nAveCharWidth == m_tm.tmAveCharWidth &&
        width.nHeight == m_tm.tmHeight) {
        return width.cx;
    }
    width = NameWidth{m_tm.tmAveCharWidth, m_tm.tmHeight, 0};
    const CCharacterWidths widths(pDC, m_tm);
    const CObList& list = GetDocument()->m_listDuplicates;
    const std::string* pPrevious = nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const std::string& strName = static_cast<const CFileInfo*>(list.GetNext(pos))->m_strName;
        // The records of one name stand together: each name is measured once.
        if (strName.size() <= kOldNameLength || (pPrevious != nullptr && *pPrevious == strName)) {
            continue;
        }
        pPrevious = &strName;
        width.cx = std::max(width.cx, widths.UpperCaseWidth(strName));
    }
    return width.cx;
}

void CVeltraneView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    if (const std::optional<UINT> nCode = ScrollCodeOfKey(nChar))
        OnVScroll(*nCode, 0, nullptr);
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
    m_screenNames = NameWidth{};
    m_printerNames = NameWidth{};
    CStatusLineProgress progress(StatusBar());
    BeginWaitCursor();
    try {
        MessageBeep(RunSearch(*GetDocument(), progress, SearchJobs()) ? MB_ICONASTERISK
                                                                      : MB_ICONHAND);
    } catch (...) {
        EndSearch();
        throw;
    }
    EndSearch();
}

// The threads a search may use: [Options] Jobs= in the profile, 0 (or no
// key) for the default, 1 for the window's thread alone.
unsigned CVeltraneView::SearchJobs() {
    const CWinApp* pApp = AfxGetApp();
    const int nJobs = pApp != nullptr ? pApp->GetProfileInt("Options", "Jobs", 0) : 0;
    return nJobs > 0 ? static_cast<unsigned>(std::min(nJobs, 1024)) : 0;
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
