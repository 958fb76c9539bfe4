#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ControlBar.h"

// The status bar's panes and their texts. Pane 0 is the message pane: no
// border, and the width the others leave. Every other pane is as wide as
// the string of its id and shows its text only while its state handler
// enables it (the lock-key panes while the key is on). Without a window
// (Create not called) the panes still keep their texts.
class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)

public:
    // Called after a pane's text changed, with the pane and its new text.
    using TextListener = std::function<void(int nIndex, const std::string& text)>;

    CStatusBar();
    ~CStatusBar() override;

    bool Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);

    // One pane per id; id 0 is a separator (the message pane).
    bool SetIndicators(const unsigned* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetItemRect(int nIndex, CRect* lpRect) const;

    // Replaces the pane's text and marks the pane for repainting when bUpdate;
    // the same text again changes nothing. False for a pane that does not exist.
    bool SetPaneText(int nIndex, std::string_view text, bool bUpdate = true);
    std::string GetPaneText(int nIndex) const;

    void SetTextListener(TextListener listener) { m_listener = std::move(listener); }

    int CalcFixedHeight() const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) override;

    // Handlers.
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);

private:
    struct Pane {
        unsigned id = 0;
        std::string text;
        int cxText = 0;  // the width of the id's string, for indicator panes
    };
    class CPaneCmdUI;

    void MeasurePanes();
    void InvalidatePane(int nIndex);

    std::vector<Pane> m_panes;
    TextListener m_listener;

    DECLARE_MESSAGE_MAP()
};
