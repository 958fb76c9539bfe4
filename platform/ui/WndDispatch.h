#pragma once

#include "platform/doc/WinDef.h"
#include "platform/ui/Wnd.h"

// Delivers window-system events to the CWnd of a window: the framework's
// messages, through the handlers, with failures reported as the framework
// reports them.
class CWndDispatch {
public:
    static LRESULT Deliver(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void SetPaintRect(CWnd* pWnd, const CRect& rect) { pWnd->m_rectPaint = rect; }
};
