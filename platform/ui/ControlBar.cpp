/*
 * Registers a bar with its parent frame and takes it out again when its window or the bar itself
 * goes.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar() {
    if (m_pDockFrame != nullptr)
        m_pDockFrame->RemoveControlBar(this);
}

void CControlBar::AttachToFrame(CWnd* pParentWnd, DWORD dwStyle) {
    m_dwBarStyle = dwStyle;
    // The cast below relies on this check; under any other parent the bar keeps its style but is
    // not docked.
    if (pParentWnd == nullptr || !pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return;
    m_pDockFrame = static_cast<CFrameWnd*>(pParentWnd);
    m_pDockFrame->AddControlBar(this);
    m_pDockFrame->RecalcLayout();
}

bool CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
    cs.nBackground = COLOR_BTNFACE;
    return true;
}

bool CControlBar::DestroyWindow() {
    if (m_pDockFrame != nullptr) {
        m_pDockFrame->RemoveControlBar(this);
        // Cleared so that the destructor does not remove the bar a second time.
        m_pDockFrame = nullptr;
    }
    return CWnd::DestroyWindow();
}
