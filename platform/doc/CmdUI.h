#pragma once

#include <string_view>

#include "platform/doc/WinDef.h"

class CCmdTarget;

// The state of one user-interface item of a command (a menu item, a toolbar
// button, a status-bar pane, an accelerator key), set by the command's state
// handler. The framework asks through DoUpdate when a menu opens, at idle
// time, and just before an accelerator key acts. Each kind of item applies
// the state in its own way.
class CCmdUI {
public:
    CCmdUI() = default;
    explicit CCmdUI(UINT nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    void Enable(bool bOn = true);
    // 0 clears the check mark, 1 sets it.
    void SetCheck(int nCheck = 1);
    // For an item that is one of a choice: whether it is the one chosen.
    void SetRadio(bool bOn = true);
    void SetText(std::string_view text);

    // A state handler that lets the next target in the route decide.
    void ContinueRouting() { m_bContinueRouting = true; }

    // Offers the update along pTarget's route. A command that no state
    // handler enabled or disabled is enabled when it has a handler; with no
    // handler it is disabled when bDisableIfNoHandler. True when a state
    // handler took it.
    bool DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;

protected:
    virtual void ApplyEnable(bool /*bOn*/) {}
    virtual void ApplyCheck(int /*nCheck*/) {}
    // An item shows a choice as it shows a check, unless it has a look of its own.
    virtual void ApplyRadio(bool bOn) { ApplyCheck(bOn ? 1 : 0); }
    virtual void ApplyText(std::string_view /*text*/) {}
};
