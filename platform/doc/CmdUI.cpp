/*
 * Carries a command's state from its handler to the item showing it: setters forward to the Apply
 * hooks, and DoUpdate routes the query.
 */
#include "platform/doc/CmdUI.h"

#include "platform/doc/CmdTarget.h"

void CCmdUI::Enable(bool bOn) {
    m_bEnableChanged = true;
    ApplyEnable(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
    ApplyCheck(nCheck);
}

void CCmdUI::SetRadio(bool bOn) {
    ApplyRadio(bOn);
}

void CCmdUI::SetText(std::string_view text) {
    ApplyText(text);
}

bool CCmdUI::DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHandler) {
    // Cleared first, so that afterwards it tells whether this update called Enable.
    m_bEnableChanged = false;
    const bool bHandled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    }
    return bHandled;
}
