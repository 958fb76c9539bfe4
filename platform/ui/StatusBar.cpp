#include "StatusBar.h"

IMPLEMENT_DYNAMIC(CStatusBar, CObject)

CStatusBar::CStatusBar() : m_panes(1) {}

bool CStatusBar::SetIndicators(const unsigned* lpIDArray, int nIDCount) {
    if (nIDCount < 1)
        return false;
    m_panes.assign(static_cast<std::size_t>(nIDCount), Pane{});
    for (int i = 0; i < nIDCount; ++i)
        m_panes[static_cast<std::size_t>(i)].id = lpIDArray[i];
    return true;
}

bool CStatusBar::SetPaneText(int nIndex, std::string_view text, bool /*bUpdate*/) {
    if (nIndex < 0 || nIndex >= GetCount())
        return false;
    std::string& current = m_panes[static_cast<std::size_t>(nIndex)].text;
    if (current == text)
        return true;
    current.assign(text);
    if (m_listener)
        m_listener(nIndex, current);
    return true;
}

std::string CStatusBar::GetPaneText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return {};
    return m_panes[static_cast<std::size_t>(nIndex)].text;
}
