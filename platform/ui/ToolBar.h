#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ControlBar.h"

// A row of command buttons (24 x 22 pixels with 16 x 15 images) and gaps.
// Pressing an enabled button shows its prompt in the message pane and draws
// it pressed while the mouse is over it; the command goes to the frame only
// when the mouse is released over the same button. A disabled button does
// nothing.
class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    bool Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    // The images side by side, 16 pixels apart; black, dark grey, light grey
    // and white take the desktop's button colours.
    bool LoadBitmap(UINT nIDBitmap);
    // Command ids in order; ID_SEPARATOR (0) is a gap of 8 pixels. Images go
    // to the buttons in order.
    bool SetButtons(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetItemRect(int nIndex, CRect* lpRect) const;
    bool IsButtonEnabled(int nIndex) const;
    bool IsButtonPressed(int nIndex) const;

    int CalcFixedHeight() const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) override;

    // Handlers.
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);

private:
    struct Button {
        UINT nID;
        int nImage;  // -1 for a gap
        bool bEnabled = true;
        bool bChecked = false;
    };
    class CButtonCmdUI;

    int HitTest(CPoint point) const;
    void SetButtonEnabled(int nIndex, bool bEnabled);
    void InvalidateButton(int nIndex);

    std::vector<Button> m_buttons;
    struct Images;
    std::unique_ptr<Images> m_images;
    int m_nTracking = -1;  // the button held down, -1 for none
    bool m_bTrackingOver = false;

    DECLARE_MESSAGE_MAP()
};
