#pragma once

#include "platform/doc/WinDef.h"

// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is down, as a
// handler asks while it handles a key: negative when it is. The state is the
// one the key message being handled came with (Shift+Enter is Enter with
// Shift down, however soon the user let go), else the keyboard's now.
short GetKeyState(int nVirtKey);

// The window host's part: while one lives, the key message being delivered
// came with these modifiers (FSHIFT, FCONTROL, FALT).
class CKeyMessageModifiers {
public:
    explicit CKeyMessageModifiers(UINT nModifiers);
    ~CKeyMessageModifiers();
    CKeyMessageModifiers(const CKeyMessageModifiers&) = delete;
    CKeyMessageModifiers& operator=(const CKeyMessageModifiers&) = delete;

private:
    int m_nSaved;
};
