#pragma once

#include "platform/doc/WinDef.h"

// The desktop's colours by their index (COLOR_WINDOW, COLOR_WINDOWTEXT,
// COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT), as the
// window system's palette has them; 0 for another index.
COLORREF GetSysColor(int nIndex);
// Sets them for the whole program, as a change of the desktop's theme does:
// windows without colours of their own repaint in them. False, and nothing
// set, when an index is not one of those above.
bool SetSysColors(int cElements, const int* lpaElements, const COLORREF* lpaRgbValues);
