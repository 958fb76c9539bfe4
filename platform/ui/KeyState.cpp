/*
 * Answers whether Shift, Ctrl or Alt is down, from the modifiers of the key message in progress
 * while a CKeyMessageModifiers object is alive, otherwise from the keyboard itself.
 */
#include "platform/ui/KeyState.h"

#include <QGuiApplication>

#include "platform/doc/AfxRes.h"

namespace {

// The modifiers of the key message being delivered; -1 outside one.
int g_nMessageModifiers = -1;

UINT KeyboardModifiersNow() {
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    UINT nModifiers = 0;
    if (modifiers & Qt::ShiftModifier)
        nModifiers |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        nModifiers |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        nModifiers |= FALT;
    return nModifiers;
}

}  // namespace

short GetKeyState(int nVirtKey) {
    // Zero is a real value, a message without modifiers, so only a negative number falls back to
    // the keyboard.
    const UINT nModifiers =
        g_nMessageModifiers >= 0 ? static_cast<UINT>(g_nMessageModifiers) : KeyboardModifiersNow();
    UINT nFlag = 0;
    switch (static_cast<unsigned>(nVirtKey)) {
        case VK_SHIFT:
            nFlag = FSHIFT;
            break;
        case VK_CONTROL:
            nFlag = FCONTROL;
            break;
        case VK_MENU:
            nFlag = FALT;
            break;
        default:
            return 0;
    }
    // 0x8000 is the sign bit of a short, so a held key gives a negative result.
    return (nModifiers & nFlag) != 0 ? static_cast<short>(0x8000) : short{0};
}

// The previous value is kept so that nested objects restore it in reverse order, ending at -1.
CKeyMessageModifiers::CKeyMessageModifiers(UINT nModifiers) : m_nSaved(g_nMessageModifiers) {
    g_nMessageModifiers = static_cast<int>(nModifiers);
}

CKeyMessageModifiers::~CKeyMessageModifiers() {
    g_nMessageModifiers = m_nSaved;
}
