#pragma once

#include "platform/doc/WinDef.h"

class CWnd;

// The window system's window of a framework window: its optional menu bar
// along the top and scroll bars along the right and bottom edges, the
// client area in what they leave, and its events turned into the window's
// messages. Controls that dialogs make are windows of the window system
// but not hosts; every call on them does nothing.
class CWindowHost {
public:
    // A new window for pWnd, a child of hParent or top level; the class
    // style and background come from cs.
    static HWND Create(CWnd* pWnd, HWND hParent, bool bTopLevel, const CREATESTRUCT& cs);
    static bool IsHost(HWND hWnd);
    // The window no longer sends its messages to the CWnd.
    static void Disconnect(HWND hWnd);
    static void SetMenuBar(HWND hWnd, HMENU hMenuBar);

    // The client area in the window's own coordinates; a control's whole window.
    static CRect ClientArea(HWND hWnd);

    // The scroll bars, SB_HORZ or SB_VERT; made hidden when first asked for.
    static void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos);
    static void GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
    // Returns the old position.
    static int SetScrollPos(HWND hWnd, int nBar, int nPos);
    static int GetScrollPos(HWND hWnd, int nBar);
    static void SetScrollPage(HWND hWnd, int nBar, int nPage);
    static void ShowScrollBar(HWND hWnd, int nBar, bool bShow);
    // Moves the client area's contents and marks the uncovered part.
    static void ScrollClientArea(HWND hWnd, int xAmount, int yAmount);

    // Sends the message once the event loop gets to it; false for a control.
    static bool PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // WM_TIMER with nIDEvent every nElapse milliseconds; false for a control.
    static bool SetTimer(HWND hWnd, UINT nIDEvent, UINT nElapse);
    static bool KillTimer(HWND hWnd, UINT nIDEvent);
};
