/*
 * Routes commands to handlers through static tables. OnCmdMsg has FindMessageEntry search from the
 * most derived class's table, which the virtual GetMessageMap supplies, down to the empty one
 * here, then calls the matching entry's thunk.
 */
#include "platform/doc/CmdTarget.h"

#include "platform/doc/CmdUI.h"
#include "platform/doc/WaitCursor.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    // The null base getter ends the walk in FindMessageEntry.
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, int nCode, UINT nID) const {
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnThunk != nullptr;
             ++pEntry) {
            // Both ends of the range count; window-message entries hold 0 to 0, so they match only
            // nID 0.
            if (pEntry->nMessage == nMessage && pEntry->nCode == nCode && nID >= pEntry->nID &&
                nID <= pEntry->nLastID) {
                return pEntry;
            }
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (pEntry == nullptr)
        return false;
    // A query returns before the thunk runs, so pExtra may be null here.
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        return true;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared first, so that a handler which sets it makes this return false and routing goes
        // on.
        pCmdUI->m_bContinueRouting = false;
        pEntry->pfnThunk(this, nID, 0, pExtra);
        return !pCmdUI->m_bContinueRouting;
    }
    // nID travels as wParam, where range handlers read it.
    pEntry->pfnThunk(this, nID, 0, pExtra);
    return true;
}

void CCmdTarget::BeginWaitCursor() {
    AfxDoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
    AfxDoWaitCursor(-1);
}
