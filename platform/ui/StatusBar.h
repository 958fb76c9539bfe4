#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Object.h"

// The status bar's panes and their texts. Pane 0 is the message pane.
class CStatusBar : public CObject {
    DECLARE_DYNAMIC(CStatusBar)

public:
    // Called after a pane's text changed, with the pane and its new text.
    using TextListener = std::function<void(int nIndex, const std::string& text)>;

    CStatusBar();

    // One pane per id; id 0 is a separator (the message pane).
    bool SetIndicators(const unsigned* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }

    // Replaces the pane's text and marks the pane for repainting when bUpdate;
    // the same text again changes nothing. False for a pane that does not exist.
    bool SetPaneText(int nIndex, std::string_view text, bool bUpdate = true);
    std::string GetPaneText(int nIndex) const;

    void SetTextListener(TextListener listener) { m_listener = std::move(listener); }

private:
    struct Pane {
        unsigned id = 0;
        std::string text;
    };
    std::vector<Pane> m_panes;
    TextListener m_listener;
};
