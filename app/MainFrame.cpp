#include "app/MainFrame.h"

#include <iterator>

#include "app/ResourceIds.h"
#include "platform/doc/CmdUI.h"
#include "platform/ui/WinApp.h"
#include "view/Commands.h"
#include "view/FolderPairsView.h"
#include "view/VeltraneView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(ID_VIEW_COPIED_FOLDERS, OnUpdateViewCopiedFolders)
    ON_COMMAND(ID_VIEW_COPIED_FOLDERS, OnViewCopiedFolders)
END_MESSAGE_MAP()

namespace {

// The status bar's panes: the message pane, the highlighted files and the
// lock-key indicators.
constexpr UINT indicators[] = {
    ID_SEPARATOR, ID_INDICATOR_HIGHLIGHTED, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

// The toolbar's buttons in order; ID_SEPARATOR is a gap.
constexpr UINT buttons[] = {
    ID_FILE_DRIVES,       ID_SEPARATOR,    ID_FILE_SEARCH, ID_FILE_CANCEL_SEARCH,
    ID_SEPARATOR,         ID_FILE_SAVE_AS, ID_FILE_PRINT,  ID_SEPARATOR,
    ID_FILE_DELETE_FILES, ID_SEPARATOR,    ID_APP_ABOUT,   ID_CONTEXT_HELP,
};

// The profile's key of the view the window shows, and its values.
constexpr const char* kOptions = "Options";
constexpr const char* kViewKey = "View";
constexpr const char* kFiles = "files";
constexpr const char* kFolders = "folders";

// The id of the view the frame does not show: only the shown one is its pane.
constexpr UINT kHiddenPane = AFX_IDW_PANE_FIRST + 1;

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(IDR_MAINFRAME) ||
        !m_wndToolBar.SetButtons(buttons, static_cast<int>(std::size(buttons)))) {
        return -1;
    }
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators)))) {
        return -1;
    }
    return 0;
}

bool CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (!CFrameWnd::OnCreateClient(lpcs, pContext))
        return false;
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return true;
    m_pFileView = dynamic_cast<CVeltraneView*>(GetActiveView());
    CCreateContext folders = *pContext;
    folders.m_pNewViewClass = RUNTIME_CLASS(CFolderPairsView);
    m_pFolderView = dynamic_cast<CFolderPairsView*>(CreateView(&folders, kHiddenPane));
    if (m_pFileView == nullptr || m_pFolderView == nullptr)
        return false;
    m_pFolderView->ShowWindow(SW_HIDE);
    // An unknown value is taken as the list, and left as it is.
    const CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->GetProfileString(kOptions, kViewKey, kFiles) == kFolders)
        ShowFolders(true);
    return true;
}

bool CMainFrame::IsShowingFolders() const {
    return m_pFolderView != nullptr && GetActiveView() == m_pFolderView;
}

void CMainFrame::ShowFolders(bool bFolders) {
    if (m_pFileView == nullptr || m_pFolderView == nullptr || IsShowingFolders() == bFolders)
        return;
    CView* pShown = bFolders ? static_cast<CView*>(m_pFolderView) : m_pFileView;
    CView* pHidden = bFolders ? static_cast<CView*>(m_pFileView) : m_pFolderView;
    pHidden->ShowWindow(SW_HIDE);
    pHidden->SetDlgCtrlID(kHiddenPane);
    pShown->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    pShown->ShowWindow(SW_SHOW);
    SetActiveView(pShown);
    RecalcLayout();
    pShown->Invalidate();
}

// The list's commands go to the list first, also while the copied folders
// show: it has every command of the File and Compare menus, and its rule
// that nothing takes the list from under a running comparison.
bool CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pFileView != nullptr && IsShowingFolders() &&
        m_pFileView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return true;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnViewCopiedFolders() {
    const bool bFolders = !IsShowingFolders();
    ShowFolders(bFolders);
    if (CWinApp* pApp = AfxGetApp()) {
        const std::string value = bFolders ? kFolders : kFiles;
        pApp->WriteProfileString(kOptions, kViewKey, &value);
    }
}

void CMainFrame::OnUpdateViewCopiedFolders(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsShowingFolders() ? 1 : 0);
}
