#pragma once

#include "platform/doc/WinDef.h"

class CWnd;

// Input as the window system delivers it, for tests: the events go through
// the same way as a person's, accelerator translation and the one-message
// pump included. Modifiers are FSHIFT, FCONTROL and FALT; points are in the
// window's client coordinates.

// A key pressed and released now, at the window with the keyboard focus
// inside pWnd's top-level window (pWnd itself when nothing has it).
void SimulateKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers = 0);
// The same, queued: it arrives when the event loop or the pump gets to it.
void PostKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers = 0);
// A mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE,
// WM_LBUTTONDBLCLK) at a point, now.
void SimulateMouse(CWnd* pWnd, UINT message, CPoint point);
// Runs the event loop until nothing is pending, as idle time begins.
void ProcessPendingEvents();
