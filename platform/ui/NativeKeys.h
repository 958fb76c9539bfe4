#pragma once

#include "platform/doc/WinDef.h"

// The virtual key of a window-system key code; 0 for keys that have none.
UINT VirtualKeyOfNativeKey(int nNativeKey);
// The window-system key code of a virtual key; 0 for keys that have none.
int NativeKeyOfVirtualKey(UINT nVirtualKey);
