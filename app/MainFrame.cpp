#include "app/MainFrame.h"

#include <iterator>

#include "app/ResourceIds.h"
#include "view/Commands.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// The status bar's panes: the message pane and the lock-key indicators.
constexpr UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

// The toolbar's buttons in order; ID_SEPARATOR is a gap.
constexpr UINT buttons[] = {
    ID_FILE_DRIVES,       ID_SEPARATOR,    ID_FILE_SEARCH, ID_FILE_CANCEL_SEARCH,
    ID_SEPARATOR,         ID_FILE_SAVE_AS, ID_FILE_PRINT,  ID_SEPARATOR,
    ID_FILE_DELETE_FILES, ID_SEPARATOR,    ID_APP_ABOUT,   ID_CONTEXT_HELP,
};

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
