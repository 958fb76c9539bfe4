#pragma once

#include "platform/ui/Wnd.h"

class CFrameWnd;

// A bar docked along an edge of its frame (CBRS_TOP, CBRS_BOTTOM) with a
// border on its inner edge; the frame places it and refreshes its items'
// states at idle time.
class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)

public:
    ~CControlBar() override;

    // The height the bar takes along its edge.
    virtual int CalcFixedHeight() const = 0;
    // Runs the state handlers of the bar's items along the frame's route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) = 0;

    DWORD GetBarStyle() const { return m_dwBarStyle; }
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    bool DestroyWindow() override;

protected:
    CControlBar() = default;
    // Registers with the parent frame once the window exists.
    void AttachToFrame(CWnd* pParentWnd, DWORD dwStyle);

private:
    DWORD m_dwBarStyle = 0;
    CFrameWnd* m_pDockFrame = nullptr;  // non-owning
};
