#include "view/VeltraneView.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "catalogue/ContentMarks.h"
#include "catalogue/CopyLinks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/KeepRule.h"
#include "catalogue/ListOrder.h"
#include "catalogue/Search.h"
#include "fileops/DeleteFiles.h"
#include "fileops/DrivesDlg.h"
#include "fileops/LinkCopies.h"
#include "platform/core/FileException.h"
#include "platform/core/SizeText.h"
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
    ON_UPDATE_COMMAND_UI(ID_COMPARE_CONTENTS, OnUpdateCompareContents)
    ON_UPDATE_COMMAND_UI(ID_COMPARE_CANCEL, OnUpdateCompareCancel)
    ON_UPDATE_COMMAND_UI(ID_COMPARE_HIGHLIGHT_COPIES, OnUpdateCompareHighlightCopies)
    ON_UPDATE_COMMAND_UI(ID_COMPARE_CLEAR_HIGHLIGHTS, OnUpdateCompareClearHighlights)
    ON_UPDATE_COMMAND_UI(ID_COMPARE_MOVE_TO_TRASH, OnUpdateCompareMoveToTrash)
    ON_UPDATE_COMMAND_UI(ID_COMPARE_LINK_COPIES, OnUpdateCompareLinkCopies)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_HIGHLIGHTED, OnUpdateIndicatorHighlighted)
    ON_UPDATE_COMMAND_UI_RANGE(ID_COMPARE_KEEP_OLDEST, ID_COMPARE_KEEP_SHORTEST_PATH,
                               OnUpdateCompareKeep)
    ON_COMMAND_RANGE(ID_COMPARE_KEEP_OLDEST, ID_COMPARE_KEEP_SHORTEST_PATH, OnCompareKeep)
    ON_COMMAND(ID_COMPARE_CONTENTS, OnCompareContents)
    ON_COMMAND(ID_COMPARE_CANCEL, OnCompareCancel)
    ON_COMMAND(ID_COMPARE_HIGHLIGHT_COPIES, OnCompareHighlightCopies)
    ON_COMMAND(ID_COMPARE_CLEAR_HIGHLIGHTS, OnCompareClearHighlights)
    ON_COMMAND(ID_COMPARE_MOVE_TO_TRASH, OnCompareMoveToTrash)
    ON_COMMAND(ID_COMPARE_LINK_COPIES, OnCompareLinkCopies)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SORT_NAME, OnUpdateViewSortByName)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SORT_SIZE, OnUpdateViewSortBySize)
    ON_COMMAND(ID_VIEW_SORT_NAME, OnViewSortByName)
    ON_COMMAND(ID_VIEW_SORT_SIZE, OnViewSortBySize)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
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

// Average character widths of the content marks, just before the date.
constexpr int kMarkWidths = 3;
// The widest mark a row shows.
constexpr const char* kWidestMark = "=99";
// The mark of a row in a protected folder.
constexpr const char* kProtectedMark = "#";

// The room of the content marks before the date: three average widths, as
// three characters of the old system font took. In a font whose widest mark
// is wider than that, the widest mark and a blank, so that no mark runs into
// the date or reads as part of it.
int ContentMarkWidth(CDC* pDC, int nAveCharWidth) {
    const int cxWidest = pDC->GetTextExtent(kWidestMark).cx;
    if (cxWidest <= kMarkWidths * nAveCharWidth)
        return kMarkWidths * nAveCharWidth;
    return cxWidest + pDC->GetTextExtent(" ").cx;
}

// The timer that takes a comparison's results, and how often it does.
constexpr UINT kCompareTimer = 1;
constexpr UINT kCompareTickMilliseconds = 10;
// How often the progress and the marks are shown while a comparison runs.
constexpr auto kCompareShowInterval = std::chrono::milliseconds(250);

// The keep rules in the order of their commands, from ID_COMPARE_KEEP_OLDEST on.
constexpr KeepRule kKeepRules[] = {KeepRule::oldest, KeepRule::newest, KeepRule::firstDrive,
                                   KeepRule::shortestPath};

KeepRule KeepRuleOfCommand(UINT nID) {
    return kKeepRules[(nID & 0xFFFF) - ID_COMPARE_KEEP_OLDEST];
}

// Commands that would take the list from under a running comparison.
bool ChangesTheList(UINT nID) {
    return nID == ID_FILE_SEARCH || nID == ID_FILE_DELETE_FILES ||
           nID == ID_COMPARE_MOVE_TO_TRASH || nID == ID_COMPARE_LINK_COPIES ||
           nID == ID_COMPARE_CONTENTS || nID == ID_FILE_NEW || nID == ID_FILE_OPEN ||
           nID == ID_VIEW_SORT_NAME || nID == ID_VIEW_SORT_SIZE;
}

constexpr const char* kOptionNotKept = "\nThe setting cannot be kept: this file cannot be written.";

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
        columns = ColumnsFor(pDC, texts, pDC->GetDeviceCaps(HORZRES), false);
    } else {
        CRect rectClient;
        GetClientRect(&rectClient);
        columns = ColumnsFor(pDC, texts, rectClient.Width(), true);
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
        DrawRow(pDC, record, texts.RowOf(pDC, record, columns), nRow * m_tm.tmHeight, columns);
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

ListColumns CVeltraneView::ColumnsFor(CDC* pDC, CListTexts& texts, int cxWidth, bool bScrolls) {
    const int cxMarks =
        ProtectedMarkWidth(pDC) +
        (GetDocument()->m_bContentsCompared ? ContentMarkWidth(pDC, m_tm.tmAveCharWidth) : 0);
    return texts.Columns(cxWidth, bScrolls, cxMarks);
}

// While any folder is protected, the marks' room begins with one width more
// for the "#" of a protected row.
int CVeltraneView::ProtectedMarkWidth(CDC* pDC) const {
    if (!GetDocument()->HasProtectedFolders())
        return 0;
    return std::max(m_tm.tmAveCharWidth, pDC->GetTextExtent(kProtectedMark).cx);
}

void CVeltraneView::DrawRow(CDC* pDC, const CFileInfo& record, const CListTexts::Row& row, int y,
                            const ListColumns& columns) {
    const bool bHighlighted = record.m_bHighlighted;
    if (bHighlighted)
        ExchangeColours(pDC);
    pDC->TextOut(0, y, row.name);
    DrawMarks(pDC, record, columns.xMarks, y);
    pDC->TextOut(columns.xDate, y, row.dateTime);
    pDC->TextOut(columns.xSizeRight - pDC->GetTextExtent(row.size).cx, y, row.size);
    pDC->TextOut(columns.xDirectory, y, row.directory);
    if (bHighlighted)
        ExchangeColours(pDC);
}

// Before the date: "#" on a protected row, then, once contents were
// compared, the file's content mark in three average widths; a file unique
// in its group shows none.
void CVeltraneView::DrawMarks(CDC* pDC, const CFileInfo& record, int x, int y) {
    const CVeltraneDoc* pDoc = GetDocument();
    if (const int cxProtected = ProtectedMarkWidth(pDC); cxProtected > 0) {
        if (pDoc->IsProtected(record))
            pDC->TextOut(x, y, kProtectedMark);
        x += cxProtected;
    }
    if (!pDoc->m_bContentsCompared)
        return;
    const std::string mark = ContentMarkText(record);
    if (!mark.empty())
        pDC->TextOut(x, y, mark);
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
        return CListTexts::ShownName(record);
    }
    const int xDirectoryEnd = columns.xDirectory + columns.cxDirectoryRoom;
    if (point.x >= columns.xDirectory && point.x < xDirectoryEnd && row.bDirectoryShortened) {
        area(columns.xDirectory, xDirectoryEnd);
        return CListTexts::ShownDirectory(record);
    }
    if (!pDoc->m_bContentsCompared)
        return {};
    area(0, columns.cxRow);
    return ContentMarkTip(record);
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

// Space keeps its meaning; every other printable character moves the list.
void CVeltraneView::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    CVeltraneDoc* pDoc = GetDocument();
    if (nChar != ' ' && !pDoc->IsSearching() && m_tm.tmHeight > 0) {
        const std::string& prefix = m_typeAhead.Type(Utf8Of(nChar), CTypeAhead::Clock::now());
        const CPoint position = GetScrollPosition();
        const int nRow = TypeAheadRow(*pDoc, position.y / m_tm.tmHeight, prefix);
        if (nRow >= 0)
            ScrollToPosition(CPoint{position.x, nRow * m_tm.tmHeight});
    }
    Default();
}

void CVeltraneView::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    if (CFileInfo* pRecord = RecordAtPoint(point))
        GetDocument()->SetHighlighted(*pRecord, !pRecord->m_bHighlighted);
    Invalidate();
    Default();
}

// The record of the row at a point of the client area, or null. Anywhere
// across a row's band hits that row.
CFileInfo* CVeltraneView::RecordAtPoint(CPoint point) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    if (m_tm.tmHeight == 0 || point.y < 0)
        return nullptr;
    CVeltraneDoc* pDoc = GetDocument();
    const POSITION pos = pDoc->DuplicateAt(point.y / m_tm.tmHeight);
    return pos != nullptr ? static_cast<CFileInfo*>(pDoc->m_listDuplicates.GetAt(pos)) : nullptr;
}

void CVeltraneView::OnUpdateFileSearch(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanSearch());
}

void CVeltraneView::OnUpdateFileCancelSearch(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->IsSearching());
}

void CVeltraneView::OnUpdateFileDeleteFiles(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanRemoveHighlighted());
}

void CVeltraneView::OnUpdateFileSaveAs(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->HasList());
}

void CVeltraneView::OnUpdateFilePrint(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->HasList());
}

void CVeltraneView::OnUpdateCompareContents(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanCompare());
}

void CVeltraneView::OnUpdateCompareCancel(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->IsComparing());
}

void CVeltraneView::OnUpdateCompareHighlightCopies(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanHighlightCopies());
}

void CVeltraneView::OnUpdateCompareClearHighlights(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->HasHighlights());
}

void CVeltraneView::OnUpdateCompareMoveToTrash(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanRemoveHighlighted());
}

// No search or comparison runs, and a highlighted copy has a member of its
// set to be linked to.
void CVeltraneView::OnUpdateCompareLinkCopies(CCmdUI* pCmdUI) {
    const CVeltraneDoc* pDoc = GetDocument();
    pCmdUI->Enable(!pDoc->IsSearching() && !pDoc->IsComparing() && HasHighlightedCopyToLink(*pDoc));
}

void CVeltraneView::OnUpdateViewSortByName(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanReorder());
    pCmdUI->SetRadio(m_options.Order() == ListOrder::byName);
}

void CVeltraneView::OnUpdateViewSortBySize(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->CanReorder());
    pCmdUI->SetRadio(m_options.Order() == ListOrder::bySize);
}

// The count and bytes the catalogue keeps as highlights change: no walk of
// the list at each refresh.
void CVeltraneView::OnUpdateIndicatorHighlighted(CCmdUI* pCmdUI) {
    const CVeltraneDoc* pDoc = GetDocument();
    const bool bAny = pDoc->HasHighlights();
    pCmdUI->Enable(bAny);
    if (bAny) {
        pCmdUI->SetText(std::to_string(pDoc->m_nHighlighted) + " highlighted, " +
                        SizeForPeople(pDoc->m_nHighlightedBytes));
    }
}

void CVeltraneView::OnUpdateCompareKeep(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(KeepRuleOfCommand(pCmdUI->m_nID) == GetDocument()->m_keepRule);
}

void CVeltraneView::OnCompareKeep(UINT nID) {
    const KeepRule rule = KeepRuleOfCommand(nID);
    GetDocument()->m_keepRule = rule;
    SayIfNotKept(m_options.ChangeKeep(rule));
}

bool CVeltraneView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode == CN_COMMAND && pHandlerInfo == nullptr && GetDocument() != nullptr &&
        GetDocument()->IsComparing() && ChangesTheList(nID)) {
        return true;
    }
    return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CVeltraneView::OnFileDrives() {
    CVeltraneDoc* pDoc = GetDocument();
    CDrivesDlg dlg;
    dlg.m_strChosen = pDoc->m_strDrives;
    dlg.m_filters = m_options.Filters();
    dlg.m_protectedFolders = m_options.ProtectedFolders();
    dlg.DoModal();
    pDoc->m_strDrives = dlg.m_strChosen;
    pDoc->m_bDrivesChosen = !pDoc->m_strDrives.empty();
    if (dlg.m_bFiltersSet)
        SayIfNotKept(m_options.ChangeFilters(dlg.m_filters));
    if (dlg.m_bProtectSet) {
        const bool bWritten = m_options.ChangeProtectedFolders(dlg.m_protectedFolders);
        pDoc->SetProtectedFolders(m_options.ProtectedFoldersInForce());
        Invalidate();
        SayIfNotKept(bWritten);
    }
}

void CVeltraneView::LoadOptions(const CSearchArguments& commandLine,
                                std::vector<std::string> protectForRun) {
    const CWinApp* pApp = AfxGetApp();
    m_options.Load(pApp != nullptr ? pApp->GetProfilePath() : std::string());
    m_options.SetForRun(commandLine);
    m_options.ProtectForRun(std::move(protectForRun));
    CVeltraneDoc* pDoc = GetDocument();
    pDoc->m_keepRule = m_options.Keep();
    pDoc->SetProtectedFolders(m_options.ProtectedFoldersInForce());
}

void CVeltraneView::SayIfNotKept(bool bWritten) {
    if (bWritten)
        return;
    const CWinApp* pApp = AfxGetApp();
    AfxMessageBox((pApp != nullptr ? pApp->GetProfilePath() : std::string()) + kOptionNotKept,
                  MB_ICONEXCLAMATION);
}

void CVeltraneView::OnViewSortByName() {
    ChooseOrder(ListOrder::byName);
}

void CVeltraneView::OnViewSortBySize() {
    ChooseOrder(ListOrder::bySize);
}

void CVeltraneView::ChooseOrder(ListOrder order) {
    OrderDuplicateList(*GetDocument(), order);
    ForgetList();
    Invalidate();
    SayIfNotKept(m_options.ChangeOrder(order));
}

void CVeltraneView::OnFileSearch() {
    // The list is emptied: no scroll range over the empty window while the
    // search runs, and its new list starts at its first row and column.
    ForgetList();
    ForgetScrollRange();
    CStatusLineProgress progress(StatusBar());
    GetDocument()->m_searchOptions = m_options.SearchOptions();
    BeginWaitCursor();
    try {
        MessageBeep(RunSearch(*GetDocument(), progress, ProfileJobs()) ? MB_ICONASTERISK
                                                                       : MB_ICONHAND);
    } catch (const CFileException& e) {
        EndSearch();
        AfxMessageBox(EscapeUnprintable(SearchFailureText(e)), MB_ICONEXCLAMATION);
        return;
    } catch (...) {
        EndSearch();
        throw;
    }
    EndSearch();
}

// The threads a search may use: [Options] Jobs= in the profile, 0 (or no
// key) for the default, 1 for the window's thread alone.
unsigned CVeltraneView::ProfileJobs() {
    const CWinApp* pApp = AfxGetApp();
    const int nJobs = pApp != nullptr ? pApp->GetProfileInt("Options", "Jobs", 0) : 0;
    return nJobs > 0 ? static_cast<unsigned>(std::min(nJobs, 1024)) : 0;
}

// What the end of a search undoes in the window, on every way out.
void CVeltraneView::EndSearch() {
    EndWaitCursor();
    Invalidate();
    TellOtherViews();
}

void CVeltraneView::TellOtherViews() {
    GetDocument()->UpdateAllViews(this);
}

void CVeltraneView::ShowFirstOf(const std::vector<const CFileInfo*>& records) {
    const std::unordered_set<const CFileInfo*> wanted(records.begin(), records.end());
    const CObList& list = GetDocument()->m_listDuplicates;
    int nRow = 0;
    POSITION pos = list.GetHeadPosition();
    for (; pos != nullptr && !wanted.contains(&RecordAt(list, pos)); ++nRow)
        list.GetNext(pos);
    if (pos == nullptr)
        return;
    // The list may not have been drawn since it changed, or ever: its rows'
    // height and extent as the next drawing will have them.
    TEXTMETRIC tm = m_tm;
    if (tm.tmHeight <= 0) {
        CClientDC dc(this);
        dc.GetTextMetrics(&tm);
    }
    if (tm.tmHeight <= 0)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    SetScrollSizes(MM_TEXT, CSize{GetTotalSize().cx, (list.GetCount() + 1) * tm.tmHeight},
                   CSize{rectClient.right, rectClient.bottom},
                   CSize{kSidewaysLine * tm.tmAveCharWidth, tm.tmHeight});
    ScrollToPosition(CPoint{GetScrollPosition().x, nRow * tm.tmHeight});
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
    if (GetDocument()->m_bContentsCompared)
        StatusBar()->SetPaneText(0, CopiesText(CountCopySets(*GetDocument())));
    ForgetList();
    Invalidate();
    TellOtherViews();
}

void CVeltraneView::OnCompareContents() {
    CCompareSettings settings = m_compareSettings;
    if (settings.nJobs == 0)
        settings.nJobs = ProfileJobs();
    m_pComparison = std::make_unique<CContentComparison>(*GetDocument(), settings);
    SetTimer(kCompareTimer, kCompareTickMilliseconds);
    ShowComparison(true);
    TellOtherViews();
}

void CVeltraneView::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kCompareTimer || !m_pComparison)
        return;
    bool bDone = false;
    try {
        bDone = m_pComparison->Step();
    } catch (...) {
        // A step that fails (memory ran out) ends the comparison, once.
        OnCompareCancel();
        throw;
    }
    if (bDone) {
        EndComparison();
        return;
    }
    ShowComparison(false);
}

void CVeltraneView::ShowComparison(bool bNow) {
    const auto now = std::chrono::steady_clock::now();
    if (!bNow && now - m_lastShown < kCompareShowInterval)
        return;
    m_lastShown = now;
    StatusBar()->SetPaneText(0, m_pComparison->Counts().ProgressText());
    if (m_pComparison->TakeMarksChanged())
        Invalidate();
}

// What the end of a comparison shows, completed or cancelled.
void CVeltraneView::EndComparison() {
    KillTimer(kCompareTimer);
    const CCompareCounts counts = m_pComparison->Counts();
    const bool bCancelled = m_pComparison->IsCancelled();
    m_pComparison.reset();
    StatusBar()->SetPaneText(
        0, bCancelled ? "Compare cancelled: " + counts.OutcomeText() : counts.OutcomeText());
    MessageBeep(bCancelled ? MB_ICONHAND : MB_ICONASTERISK);
    Invalidate();
    TellOtherViews();
}

void CVeltraneView::OnCompareCancel() {
    if (!m_pComparison)
        return;
    m_pComparison->Cancel();
    EndComparison();
}

void CVeltraneView::OnDestroy() {
    // Closing the window stops the comparison and waits for its workers.
    KillTimer(kCompareTimer);
    m_pComparison.reset();
    CScrollView::OnDestroy();
}

void CVeltraneView::OnCompareHighlightCopies() {
    HighlightCopies(*GetDocument());
    Invalidate();
}

void CVeltraneView::OnCompareClearHighlights() {
    ClearHighlights(*GetDocument());
    Invalidate();
}

void CVeltraneView::OnCompareMoveToTrash() {
    const int nMoved = MoveHighlightedFilesToTrash(*GetDocument());
    std::string text = std::to_string(nMoved) + " files moved to the trash";
    if (GetDocument()->m_bContentsCompared)
        text += ", " + CopiesText(CountCopySets(*GetDocument())) + " left";
    StatusBar()->SetPaneText(0, text);
    ForgetList();
    Invalidate();
    TellOtherViews();
}

void CVeltraneView::OnCompareLinkCopies() {
    const std::optional<std::string> outcome = LinkHighlightedCopies(*GetDocument());
    if (!outcome)
        return;
    StatusBar()->SetPaneText(0, *outcome);
    Invalidate();
    TellOtherViews();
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
