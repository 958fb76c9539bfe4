#pragma once

#include <functional>
#include <string>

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
// Runs the event loop, timers included, until done says so or nTimeoutMs
// milliseconds have passed; returns what done said last.
bool ProcessEventsUntil(const std::function<bool()>& done, int nTimeoutMs);
// The mouse resting at a point: the tooltip the window shows there, as the
// plain text a person reads, or empty when it shows none.
std::string RestMouseAt(CWnd* pWnd, CPoint point);
