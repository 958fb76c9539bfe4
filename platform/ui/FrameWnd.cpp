/*
 * Runs a top-level window: it attaches the menu, creates the view, places the control bars and
 * routes commands. LoadFrame gathers the resources and then creates the window, whose OnCreate
 * wires up the menus and makes the view. Menu picks and accelerator keys both arrive as WM_COMMAND
 * in OnCommand, and from there OnCmdMsg offers commands to the active view, the frame and the
 * application in that order. Help mode and a running command both change what happens next: the
 * first turns commands into help topics, the second delays closing.
 */
#include "platform/ui/FrameWnd.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include "platform/core/Text.h"
#include "platform/doc/CmdUI.h"
#include "platform/doc/Document.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/KeyboardLocks.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

namespace {

// Commands being carried out, across all frames: a close request waits
// until the outermost one has returned.
int g_nCommandDepth = 0;

// Counts a command for as long as the scope lives, also when a handler leaves by an exception.
// Copying is forbidden because a copy would lower the count a second time.
class CommandScope {
public:
    CommandScope() { ++g_nCommandDepth; }
    ~CommandScope() { --g_nCommandDepth; }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
};

// A menu item's state, applied to the item.
class CMenuItemCmdUI : public CCmdUI {
public:
    // The item is addressed by its position, which is why the calls below pass MF_BYPOSITION;
    // without it the menu would take the index for a command id.
    CMenuItemCmdUI(CMenu* pMenu, UINT nIndex, UINT nID) : CCmdUI(nID), m_pMenu(pMenu) {
        m_nIndex = nIndex;
    }

protected:
    void ApplyEnable(bool bOn) override {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    void ApplyCheck(int nCheck) override {
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck != 0 ? MF_CHECKED : MF_UNCHECKED));
    }

private:
    CMenu* m_pMenu;
};

// The message pane's text of a command: its string up to the first newline.
std::string PromptOf(UINT nID) {
    std::string prompt = AfxLoadString(nID);
    if (const std::size_t newline = prompt.find('\n'); newline != std::string::npos) {
        prompt.resize(newline);
    }
    return prompt;
}

QIcon IconOf(const ImageResource& image) {
    QImage picture;
    CopyToNativeImage(image, ToHandle<HIMAGE>(&picture));
    return QIcon(QPixmap::fromImage(picture));
}

// Help mode: the next click inside the frame names the object to get help
// on; Escape leaves it. Clicks on menus and toolbar buttons go through as
// commands, which the frame answers with their help.
class HelpModeFilter : public QObject {
public:
    HelpModeFilter(CFrameWnd* pFrame, QWidget* pFrameWidget)
        : m_pFrame(pFrame), m_pFrameWidget(pFrameWidget) {}

protected:
    // Installed on the application, so it sees events for all its objects. Returning true swallows
    // the event; returning false lets it take its usual way.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // Escape in an open menu closes the menu, as outside help mode.
        if (pEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape &&
            QApplication::activePopupWidget() == nullptr) {
            m_pFrame->ExitHelpMode();
            return true;
        }
        if (pEvent->type() != QEvent::MouseButtonPress)
            return false;
        // Mouse presses are also delivered to objects that are not widgets; those pass through, as
        // do menus.
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (pWidget == nullptr || qobject_cast<QMenu*>(pWidget) != nullptr ||
            qobject_cast<QMenuBar*>(pWidget) != nullptr) {
            return false;
        }
        // A toolbar click must go through so that the button sends its command, which OnCommand
        // then turns into a help topic.
        if (CWnd* pBar = m_pFrame->GetDescendantWindow(AFX_IDW_TOOLBAR);
            pBar != nullptr && FromHandle<QWidget>(pBar->GetSafeHwnd()) == pWidget) {
            return false;
        }
        // A click in another window is left alone, and help mode goes on.
        if (pWidget->window() != m_pFrameWidget)
            return false;
        // ExitHelpMode schedules this filter for deletion, so the frame is copied out first and
        // the members are not needed afterwards.
        CFrameWnd* pFrame = m_pFrame;
        pFrame->ExitHelpMode();
        AfxGetApp()->WinHelp(HID_BASE_RESOURCE + pFrame->GetDlgCtrlID());
        return true;
    }

private:
    CFrameWnd* m_pFrame;
    QWidget* m_pFrameWidget;
};

HelpModeFilter* g_pHelpModeFilter = nullptr;

// F1 in an open menu: help on the highlighted item, as the old help key did.
class MenuHelpFilter : public QObject {
public:
    // The menu is the filter's parent, so Qt deletes the filter together with the menu.
    MenuHelpFilter(QMenu* pMenu, CFrameWnd* pFrame)
        : QObject(pMenu), m_pMenu(pMenu), m_pFrame(pFrame) {}

protected:
    bool eventFilter(QObject* /*pWatched*/, QEvent* pEvent) override {
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() != Qt::Key_F1 || pKey->modifiers() != Qt::NoModifier)
            return false;
        // The topic is worked out before the menu is closed, while the highlighted item is still
        // known. With no highlighted item, or one without a command id, the frame's own topic is
        // used.
        const QAction* pAction = m_pMenu->activeAction();
        const DWORD dwTopic = pAction != nullptr && pAction->data().isValid()
                                  ? HID_BASE_COMMAND + pAction->data().toUInt()
                                  : HID_BASE_RESOURCE + m_pFrame->GetDlgCtrlID();
        m_pMenu->close();
        AfxGetApp()->WinHelp(dwTopic);
        return true;
    }

private:
    QMenu* m_pMenu;
    CFrameWnd* m_pFrame;
};

}  // namespace

CFrameWnd::CFrameWnd() = default;

// Leaving help mode takes the application-wide filter away, which would otherwise keep a pointer
// to a deleted frame.
CFrameWnd::~CFrameWnd() {
    if (m_bHelpMode)
        ExitHelpMode();
}

// The menu must be loaded before Create, because OnCreate runs inside that call and attaches it.
// The icon has to wait until the window exists. A missing menu, accelerator table or icon is
// accepted; only a failed Create returns false, and the frame may be gone by then, so no member is
// touched after it.
bool CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    const std::string templateString = AfxLoadString(nIDResource);
    m_strTitle = templateString.substr(0, templateString.find('\n'));
    m_menu = std::make_unique<CMenu>();
    if (!m_menu->LoadMenu(nIDResource))
        m_menu.reset();
    if (const std::vector<ACCEL>* pTable = FindAccelerators(nIDResource))
        m_accelerators = *pTable;
    if (!Create(m_strTitle, dwDefaultStyle, CRect{}, pParentWnd, nIDResource, pContext))
        return false;
    if (const ImageResource* pIcon = FindIcon(nIDResource)) {
        FromHandle<QWidget>(m_hWnd)->setWindowIcon(IconOf(*pIcon));
    }
    return true;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (m_menu) {
        SetMenu(m_menu.get());
        for (int i = 0; i < m_menu->GetMenuItemCount(); ++i) {
            CMenu* pPopup = m_menu->GetSubMenu(i);
            if (pPopup == nullptr)
                continue;
            auto* pQMenu = qobject_cast<QMenu*>(FromHandle<QWidget>(pPopup->m_hMenu));
            pQMenu->installEventFilter(new MenuHelpFilter(pQMenu, this));
            TrackPopup(pPopup, static_cast<UINT>(i));
            // Connected for the top-level popups only, since Qt also raises this signal on the
            // parent menus of a submenu. The popup is the context object, so the connection ends
            // with it. Items without an id send nothing.
            QObject::connect(pQMenu, &QMenu::triggered, pQMenu, [this](QAction* pAction) {
                const QVariant id = pAction->data();
                if (id.isValid())
                    SendMessage(WM_COMMAND, id.toUInt());
            });
        }
    }
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The create parameters carry the context that LoadFrame was given. Returning -1 from here
    // makes the creation fail.
    if (!OnCreateClient(lpCreateStruct,
                        static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams))) {
        return -1;
    }
    // The status bar does not exist yet: the pane's text follows once it does.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

// A frame without a context or a view class is valid and simply gets no view; only a view that was
// asked for and could not be made counts as failure.
bool CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
    return pContext == nullptr || pContext->m_pNewViewClass == nullptr ||
           CreateView(pContext) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(pObject);
    if (pView == nullptr) {
        delete pObject;
        return nullptr;
    }
    // A view that fails to be created has destroyed itself.
    if (!pView->Create({}, WS_CHILD | WS_VISIBLE, CRect{}, this, nID, pContext))
        return nullptr;
    // The first view becomes the active one; later views do not displace it, and a window that is
    // not a CView is not considered.
    if (m_pViewActive == nullptr && pView->IsKindOf(RUNTIME_CLASS(CView))) {
        SetActiveView(static_cast<CView*>(pView));
    }
    RecalcLayout();
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew) {
    m_pViewActive = pViewNew;
    // A hidden frame gives no focus here; InitialUpdateFrame does so after showing it.
    if (pViewNew != nullptr && IsWindowVisible())
        pViewNew->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive == nullptr ? nullptr : m_pViewActive->GetDocument();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    if (pDoc != nullptr) {
        // A copy of the list is walked, so an OnInitialUpdate that adds or removes views does not
        // upset the loop. IsChild leaves out views that show the same document in other frames.
        const std::vector<CView*> views = pDoc->GetViews();
        for (CView* pView : views) {
            if (IsChild(pView))
                pView->OnInitialUpdate();
        }
    } else if (m_pViewActive != nullptr) {
        m_pViewActive->OnInitialUpdate();
    }
    if (bMakeVisible) {
        CWinApp* pApp = AfxGetApp();
        if (!IsWindowVisible())
            ShowWindow(pApp != nullptr ? pApp->m_nCmdShow : SW_SHOW);
        if (m_pViewActive != nullptr)
            m_pViewActive->SetFocus();
    }
    OnUpdateFrameTitle(true);
}

// With the frame title "Editor" and the document "PLAN.DAT" the text becomes "Editor - PLAN.DAT".
// It runs on each idle update, so the window is touched only when the text has changed.
void CFrameWnd::OnUpdateFrameTitle(bool bAddToTitle) {
    std::string text = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) != 0 && pDoc != nullptr) {
        text += " - " + EscapeUnprintable(pDoc->GetTitle());
    }
    if (GetWindowText() != text)
        SetWindowText(text);
}

CWnd* CFrameWnd::GetMessageBar() const {
    return GetDescendantWindow(AFX_IDW_STATUS_BAR);
}

// Without a status bar the text is dropped, which is why OnCreate posts its first message instead
// of setting it directly.
void CFrameWnd::SetMessageText(std::string_view text) {
    CWnd* pBar = GetMessageBar();
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CStatusBar))) {
        static_cast<CStatusBar*>(pBar)->SetPaneText(0, text);
    }
}

// In help mode the idle text is replaced, so closing a menu brings back the help prompt and not
// the ordinary one.
void CFrameWnd::SetMessageText(UINT nID) {
    if (nID == AFX_IDS_IDLEMESSAGE && m_bHelpMode)
        nID = AFX_IDS_HELPMODEMESSAGE;
    SetMessageText(PromptOf(nID));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM /*lParam*/) {
    const auto nID = static_cast<UINT>(wParam);
    SetMessageText(nID);
    m_nIDTracking = nID;
    return 0;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags) {
    // This value has all the flag bits set, including those tested below, so it must be checked
    // first.
    if (nFlags == 0xFFFF) {
        // The menu closed.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    if ((nFlags & (MF_POPUP | MF_SEPARATOR)) != 0 || nItemID == 0) {
        // Popups and separators have no prompt. Resetting the tracked id makes the next item set
        // its text again, even if it is the one shown before.
        m_nIDTracking = 0;
        SetMessageText(std::string_view());
        return;
    }
    if (nItemID == m_nIDTracking)
        return;
    m_nIDTracking = nItemID;
    SetMessageText(nItemID);
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    m_controlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    std::erase(m_controlBars, pBar);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    for (CControlBar* pBar : m_controlBars) {
        if (pBar->GetDlgCtrlID() == nID)
            return pBar;
    }
    return nullptr;
}

// Bars take their height from the top or bottom in the order they were added, and the pane gets
// the rest. With a client height of 400, a top bar of 30 and a bottom bar of 20, the pane runs
// from 30 to 380. In a height of 40 the bottom would be 20, above the top at 30, so max gives an
// empty pane instead of a negative height.
void CFrameWnd::RecalcLayout() {
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    int top = client.top;
    int bottom = client.bottom;
    for (CControlBar* pBar : m_controlBars) {
        // While the frame itself is hidden its bars count as not visible either, so they are
        // skipped only once the frame is shown. Otherwise the first layout would leave no room for
        // them.
        if (!pBar->IsWindowVisible() && IsWindowVisible())
            continue;
        if ((pBar->GetBarStyle() & CBRS_ALIGN_TOP) != 0) {
            const int height = pBar->CalcFixedHeight();
            pBar->MoveWindow(CRect{client.left, top, client.right, top + height});
            top += height;
        } else if ((pBar->GetBarStyle() & CBRS_ALIGN_BOTTOM) != 0) {
            const int height = pBar->CalcFixedHeight();
            pBar->MoveWindow(CRect{client.left, bottom - height, client.right, bottom});
            bottom -= height;
        }
    }
    if (CWnd* pPane = GetDescendantWindow(AFX_IDW_PANE_FIRST)) {
        pPane->MoveWindow(CRect{client.left, top, client.right, std::max(top, bottom)});
    }
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, bool bShow) {
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

void CFrameWnd::UpdateControlBars() {
    // A copy, because update handlers may add or remove bars during the walk.
    const std::vector<CControlBar*> bars = m_controlBars;
    for (CControlBar* pBar : bars) {
        if (pBar->IsWindowVisible())
            pBar->OnUpdateCmdUI(this, true);
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    OnUpdateFrameTitle(true);
    UpdateControlBars();
    return 0;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == nullptr) {
        // The id range can include a bar this frame does not have; routing goes on so that another
        // handler can answer.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnBarCheck(UINT nID) {
    if (CControlBar* pBar = GetControlBar(nID))
        ShowControlBar(pBar, !pBar->IsWindowVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    const UINT nVirtualKey = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
                             : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                                 : VK_SCROLL;
    pCmdUI->Enable(IsLockKeyOn(nVirtualKey));
}

void CFrameWnd::UpdateMenuItem(CMenu* pPopup, int nIndex) {
    const UINT nID = pPopup->GetMenuItemID(nIndex);
    // Separators and items that open a submenu have no command id, so there is no state to ask
    // for.
    if (nID == 0 || nID == static_cast<UINT>(-1))
        return;
    CMenuItemCmdUI state(pPopup, static_cast<UINT>(nIndex), nID);
    state.DoUpdate(this, true);
}

// The popup's items are brought up to date as it opens, and so are those of
// every submenu in it as that opens.
void CFrameWnd::TrackPopup(CMenu* pPopup, UINT nIndex) {
    pPopup->SetTrackingHandlers(
        [this, pPopup, nIndex] { OnInitMenuPopup(pPopup, nIndex, false); },
        [this](UINT nItemID, UINT nFlags) { OnMenuSelect(nItemID, nFlags); });
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
        if (CMenu* pSubmenu = pPopup->GetSubMenu(i))
            TrackPopup(pSubmenu, static_cast<UINT>(i));
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopup, UINT /*nIndex*/, bool bSysMenu) {
    if (bSysMenu)
        return;
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i)
        UpdateMenuItem(pPopup, i);
}

// Searches the items of the top-level popups but not of submenus nested in them. The outputs are
// written only when the result is true.
bool CFrameWnd::IsCommandInMenu(UINT nID, CMenu** ppPopup, int* pIndex) const {
    if (!m_menu)
        return false;
    for (int i = 0; i < m_menu->GetMenuItemCount(); ++i) {
        CMenu* pPopup = m_menu->GetSubMenu(i);
        if (pPopup == nullptr)
            continue;
        for (int j = 0; j < pPopup->GetMenuItemCount(); ++j) {
            if (pPopup->GetMenuItemID(j) == nID) {
                *ppPopup = pPopup;
                *pIndex = j;
                return true;
            }
        }
    }
    return false;
}

bool CFrameWnd::TranslateAccelerator(UINT nChar, UINT nModifiers) {
    for (const ACCEL& accel : m_accelerators) {
        // The mask drops the other bits of fVirt, and the modifiers must then match exactly. An
        // entry with FVIRTKEY and FCONTROL is 9 and masks to 8, so it matches Ctrl alone (8) but
        // not Ctrl with Shift (12).
        if (accel.key != nChar || (accel.fVirt & (FSHIFT | FCONTROL | FALT)) != nModifiers)
            continue;
        // The first matching entry wins. A menu item's key obeys the item's
        // state, brought up to date first; a disabled item's key sends nothing.
        CMenu* pPopup = nullptr;
        int nIndex = 0;
        if (IsCommandInMenu(accel.cmd, &pPopup, &nIndex)) {
            UpdateMenuItem(pPopup, nIndex);
            // True although nothing is sent: the key is used up and does not go on as ordinary
            // input.
            if ((pPopup->GetMenuState(accel.cmd) & MF_GRAYED) != 0)
                return true;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(accel.cmd, 1));
        return true;
    }
    return false;
}

bool CFrameWnd::PreTranslateKey(UINT nChar, UINT nModifiers) {
    return TranslateAccelerator(nChar, nModifiers);
}

bool CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* pView = GetActiveView();
        pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return true;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // A non-zero lParam marks a command from a control, which still runs. The context help command
    // is let through as well, so it is not itself taken for a topic.
    if (m_bHelpMode && lParam == 0 && nID != ID_CONTEXT_HELP) {
        // In help mode a command names the topic instead of running.
        ExitHelpMode();
        AfxGetApp()->WinHelp(HID_BASE_COMMAND + nID);
        return true;
    }
    bool bHandled = false;
    {
        // The inner block ends the scope before the depth is tested below; otherwise the count
        // could not be 0 there and a waiting close would not be carried out.
        const CommandScope scope;
        bHandled = CWnd::OnCommand(wParam, lParam);
    }
    if (g_nCommandDepth == 0 && m_bCloseRequested)
        CloseWhenCommandsReturn();
    return bHandled;
}

void CFrameWnd::CloseWhenCommandsReturn() {
    m_bCloseRequested = false;
    // Posted: the frame must not be destroyed under the handler that returns now.
    PostMessage(WM_CLOSE);
}

// Closing during a command takes two passes. At depth 1 the request is noted and the cancel
// command is sent, raising the depth to 2 and back to 1, so its own OnCommand does not close yet.
// When the outer command returns, the depth is 0 and WM_CLOSE is posted, which comes back here and
// closes.
void CFrameWnd::OnClose() {
    CWinApp* pApp = AfxGetApp();
    if (g_nCommandDepth > 0) {
        // A command is running (it lets messages through): stop it, and close
        // once it has returned.
        m_bCloseRequested = true;
        if (pApp != nullptr && pApp->GetCancelCommand() != 0) {
            SendMessage(WM_COMMAND, pApp->GetCancelCommand());
        }
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    // False means the user cancelled or the save failed, so the frame stays open.
    if (pDoc != nullptr && !pDoc->SaveModified())
        return;
    // Done before the documents are closed, because this frame may not exist afterwards. Closing a
    // frame that is not the main window leaves the help open.
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        pApp->WinHelp(0, HELP_QUIT);
    if (pApp != nullptr && pDoc != nullptr) {
        // Closing the documents destroys their frames, this one with them.
        pApp->CloseAllDocuments();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int /*cx*/, int /*cy*/) {
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus() {
    // The frame passes the focus on, so that typing reaches the active view.
    if (m_pViewActive != nullptr)
        m_pViewActive->SetFocus();
}

// Each entry pushes one override cursor and installs one filter, and ExitHelpMode undoes one of
// each. The flag test keeps the two balanced when this is called twice.
void CFrameWnd::EnterHelpMode() {
    if (m_bHelpMode)
        return;
    m_bHelpMode = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    g_pHelpModeFilter = new HelpModeFilter(this, FromHandle<QWidget>(m_hWnd));
    qApp->installEventFilter(g_pHelpModeFilter);
    SetMessageText(AFX_IDS_HELPMODEMESSAGE);
}

void CFrameWnd::ExitHelpMode() {
    if (!m_bHelpMode)
        return;
    // Cleared before the message is set; while it is still true, SetMessageText would turn the
    // idle text back into the help prompt.
    m_bHelpMode = false;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(g_pHelpModeFilter);
    // Deleted later and not at once, because the call may come from inside this filter's own
    // eventFilter.
    g_pHelpModeFilter->deleteLater();
    g_pHelpModeFilter = nullptr;
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

// The frame owns itself: it must be made with new, and pointers to it are invalid once its window
// has been destroyed.
void CFrameWnd::PostNcDestroy() {
    delete this;
}
