#pragma once

#include "catalogue/ScanProgress.h"

class CStatusBar;

// A search's progress in the main window: its texts in the status line,
// the toolbar brought up to date when it begins (the scan leaves the
// framework no idle time), and the framework's one-message pump.
class CStatusLineProgress : public CScanProgress {
public:
    explicit CStatusLineProgress(CStatusBar* pStatusBar) : m_pStatusBar(pStatusBar) {}

    void SearchBegun() override;
    void ShowText(std::string_view text) override;
    void LetOneMessageThrough() override;

private:
    CStatusBar* m_pStatusBar;  // non-owning; the frame owns it
};
