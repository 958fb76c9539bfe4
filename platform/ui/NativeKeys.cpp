/*
 * Translates between Qt key codes and Windows virtual keys, using ranges for letters, digits and
 * function keys and one shared table for the rest. The two directions are not exact inverses,
 * because several Qt keys can share a virtual key.
 */
#include "platform/ui/NativeKeys.h"

#include <Qt>
#include <array>
#include <utility>

#include "platform/doc/AfxRes.h"

namespace {

// Order matters where a virtual key appears twice: the reverse search takes the first match, so
// Return must stay before Enter and Tab before Backtab.
constexpr std::array<std::pair<int, UINT>, 30> kNamedKeys = {{
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},     {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},        {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},      {Qt::Key_Period, VK_DECIMAL},  {Qt::Key_Comma, 0xBC},
}};

}  // namespace

UINT VirtualKeyOfNativeKey(int nNativeKey) {
    // Letters and digits are their own virtual keys.
    if ((nNativeKey >= Qt::Key_A && nNativeKey <= Qt::Key_Z) ||
        (nNativeKey >= Qt::Key_0 && nNativeKey <= Qt::Key_9)) {
        return static_cast<UINT>(nNativeKey);
    }
    if (nNativeKey >= Qt::Key_F1 && nNativeKey <= Qt::Key_F24) {
        // Both sets number the function keys consecutively: F5 lies 4 above F1, giving VK_F1 + 4.
        return VK_F1 + static_cast<UINT>(nNativeKey - Qt::Key_F1);
    }
    for (const auto& [nKey, nVirtualKey] : kNamedKeys) {
        if (nKey == nNativeKey)
            return nVirtualKey;
    }
    return 0;
}

// Key_Enter becomes VK_RETURN, which comes back from here as Key_Return.
int NativeKeyOfVirtualKey(UINT nVirtualKey) {
    if ((nVirtualKey >= 'A' && nVirtualKey <= 'Z') || (nVirtualKey >= '0' && nVirtualKey <= '9')) {
        return static_cast<int>(nVirtualKey);
    }
    if (nVirtualKey >= VK_F1 && nVirtualKey <= VK_F24)
        return Qt::Key_F1 + static_cast<int>(nVirtualKey - VK_F1);
    for (const auto& [nKey, nVirtual] : kNamedKeys) {
        if (nVirtual == nVirtualKey)
            return nKey;
    }
    return 0;
}
