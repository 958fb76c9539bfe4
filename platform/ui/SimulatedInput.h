#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doc/WinDef.h"

class CWnd;

// Input as the window system delivers it, for tests: the events go through
// the same way as a person's, accelerator translation and the one-message
// pump included. Modifiers are FSHIFT, FCONTROL and FALT; points are in the
// window's client coordinates.

// A key pressed and released now, at the window with the keyboard focus:
// the open popup menu, else the focus inside the open modal dialog, else
// the focus inside pWnd's top-level window (pWnd itself when nothing has it).
void SimulateKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers = 0);
// The same, queued: it arrives when the event loop or the pump gets to it.
void PostKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers = 0);
// Each character of text (UTF-8) typed now, one key at a time, at the
// window a key stroke goes to; a letter's key is its letter's.
void SimulateTyping(CWnd* pWnd, std::string_view text);
// A mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE,
// WM_LBUTTONDBLCLK) at a point, now.
void SimulateMouse(CWnd* pWnd, UINT message, CPoint point);
// The wheel turned by nDelta (120 a notch; positive away from the user),
// or tilted sideways, at a point, now.
void SimulateWheel(CWnd* pWnd, CPoint point, int nDelta, UINT nModifiers = 0,
                   bool bSideways = false);
// The pointer rested at a point: the tooltip the window shows there, as
// the plain text the user reads, or empty for none.
std::string SimulateToolTip(CWnd* pWnd, CPoint point);
// Runs the event loop until nothing is pending, as idle time begins.
void ProcessPendingEvents();
// Runs the event loop, timers included, until done says so or nTimeoutMs
// milliseconds have passed; returns what done said last.
bool ProcessEventsUntil(const std::function<bool()>& done, int nTimeoutMs);

// A click on the title of the popup at nPopup in the frame's menu bar, which
// opens that menu; now, or queued for the event loop or the pump.
void SimulateMenuBarClick(CWnd* pFrame, int nPopup);
void PostMenuBarClick(CWnd* pFrame, int nPopup);
// The mouse moved over the item at nPos of the open popup menu.
void SimulateMenuHover(int nPos);
bool IsMenuOpen();
// Runs the action from the event loop (any loop, a menu's or a dialog's
// too) once the time has passed.
void RunLater(int nMilliseconds, std::function<void()> action);
// Runs the action from the event loop once a modal dialog titled title is
// open and has given a control the focus, as a person would wait to see it
// before typing; after nTimeoutMs milliseconds without one, runs it anyway.
// A loaded machine may take longer than any fixed wait to show a dialog.
void RunWhenDialogReady(const std::string& title, std::function<void()> action,
                        int nTimeoutMs = 10000);

// The modal dialog on the screen now, the system's dialogs included: its
// title (empty when none is open), the texts of its push buttons, and the
// colour of its surface at a point of it.
std::string ActiveDialogTitle();
std::vector<std::string> ActiveDialogButtons();
COLORREF ActiveDialogPixel(CPoint point);
// The texts it shows outside its buttons, and its own tooltip.
std::vector<std::string> ActiveDialogTexts();
std::string ActiveDialogToolTip();

// The text a control shows as the user reads it: a static control's as
// shortened to fit (SS_PATHELLIPSIS), where its window text is the whole.
std::string ShownText(CWnd* pWnd);
