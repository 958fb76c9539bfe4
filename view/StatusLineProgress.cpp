#include "view/StatusLineProgress.h"

#include "platform/ui/MessagePump.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

void CStatusLineProgress::SearchBegun() {
    // Search shows disabled and Cancel Search enabled from here on.
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(0);
}

void CStatusLineProgress::ShowText(std::string_view text) {
    m_pStatusBar->SetPaneText(0, text);
}

void CStatusLineProgress::LetOneMessageThrough() {
    PumpOneMessage();
}
