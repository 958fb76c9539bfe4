#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/doc/CmdTarget.h"

class CDC;
class CFrameWnd;
class CMenu;

// A window: a handle to the window system's window, the messages it
// receives dispatched through its routing table, and its handlers. A CWnd
// that creates or attaches a window is its permanent owner: destroying it
// destroys the window, and destroying the window detaches it.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The permanent CWnd of a window, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Creates the window: a child of pParentWnd (WS_CHILD) or a top-level
    // window. WM_CREATE goes to the handlers before the call returns; false
    // when a handler refused (-1) and the window was destroyed again.
    virtual bool Create(std::string_view windowName, DWORD dwStyle, const CRect& rect,
                        CWnd* pParentWnd, UINT nID, void* pCreateParams = nullptr);
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    // Makes this object the permanent owner of the parent's child nID.
    bool SubclassDlgItem(UINT nID, CWnd* pParent);
    // Gives a control that the framework's sources made its id, style and text.
    static void MarkControl(HWND hWnd, UINT nID, DWORD dwStyle, std::string_view text);
    virtual bool DestroyWindow();
    // Called after the window is gone; views and frames delete themselves here.
    virtual void PostNcDestroy() {}

    UINT GetDlgCtrlID() const { return m_nID; }
    // Also the id the window is found by (GetDescendantWindow, GetDlgItem).
    void SetDlgCtrlID(UINT nID);
    DWORD GetStyle() const { return m_dwStyle; }
    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    CWnd* GetTopLevelParent() const;
    // The child with the id at any depth, permanent CWnd first; children
    // without one get a CWnd that lives as long as this window.
    CWnd* GetDescendantWindow(UINT nID) const;
    CWnd* GetDlgItem(UINT nID) const;

    void SetWindowText(std::string_view text);
    std::string GetWindowText() const;
    void SetDlgItemText(UINT nID, std::string_view text);
    std::string GetDlgItemText(UINT nID) const;
    // A check box's state: BST_CHECKED or BST_UNCHECKED.
    UINT IsDlgButtonChecked(UINT nIDButton) const;
    void CheckDlgButton(UINT nIDButton, UINT nCheck);

    bool ShowWindow(int nCmdShow);
    bool IsWindowVisible() const;
    bool EnableWindow(bool bEnable = true);
    bool IsWindowEnabled() const;
    void SetFocus();
    bool IsChild(const CWnd* pWnd) const;

    // Marks the client area (or a rectangle of it) for repainting.
    void Invalidate(bool bErase = true);
    void InvalidateRect(const CRect* lpRect, bool bErase = true);
    // Paints what is marked, now.
    void UpdateWindow();

    void GetClientRect(CRect* lpRect) const;
    // In the parent's client coordinates for a child, on the screen otherwise.
    void GetWindowRect(CRect* lpRect) const;
    void MoveWindow(const CRect& rect, bool bRepaint = true);
    void ClientToScreen(CPoint* lpPoint) const;
    void ScreenToClient(CPoint* lpPoint) const;

    // A device context for the client area, outside painting: it measures
    // text and converts coordinates but draws nothing.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL).
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, bool bRedraw = true);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    int SetScrollPos(int nBar, int nPos, bool bRedraw = true);
    int GetScrollPos(int nBar) const;
    // The page the thumb stands for, in scroll units.
    void SetScrollPage(int nBar, int nPage);
    void ShowScrollBar(int nBar, bool bShow = true);
    // Moves the client area's contents by dx, dy and marks the uncovered part.
    void ScrollWindow(int xAmount, int yAmount);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends the message once the current message has been handled.
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Hands the message being handled to the default processing.
    LRESULT Default();

    // Sends WM_TIMER with nIDEvent every nElapse milliseconds, from the event
    // loop, until KillTimer or the window goes; setting it again restarts it.
    // Returns nIDEvent, or 0 when the window cannot have a timer.
    UINT SetTimer(UINT nIDEvent, UINT nElapse);
    bool KillTimer(UINT nIDEvent);

    CMenu* GetMenu() const { return m_pMenu; }
    // The menu bar of a top-level window; the window does not own it.
    bool SetMenu(CMenu* pMenu);

    bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The message's way in: handlers first, then the default processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The frame's accelerator keys get a look at a key first; true when it
    // was translated into a command.
    virtual bool PreTranslateKey(UINT nChar, UINT nModifiers);
    // The tooltip where the pointer rests, at a point of the client area:
    // its text, shown as plain text, and the part of the client area it
    // belongs to (it goes when the pointer leaves that). Empty for none.
    virtual std::string GetToolTipText(CPoint point, CRect* pArea);

    HWND m_hWnd = nullptr;

    // Handlers the routing tables name; each passes its message on to the
    // default processing.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A character typed: its Unicode code point. Only printable characters
    // come, and none typed with Ctrl or Alt.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    bool OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    void OnTimer(UINT nIDEvent);

    // The rectangle being painted while WM_PAINT is handled, in client coordinates.
    const CRect& PaintRect() const { return m_rectPaint; }

protected:
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Binds this object to a window made by a derived class's source; the
    // window becomes this object's.
    void AttachWindow(HWND hWnd, UINT nID, DWORD dwStyle);
    // Gives up the window without destroying it.
    HWND Detach();

private:
    friend class CWndDispatch;

    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    CMenu* m_pMenu = nullptr;  // non-owning
    CRect m_rectPaint;
    // Stand-ins for children that have no permanent CWnd, by window.
    mutable std::map<HWND, std::unique_ptr<CWnd>> m_temporaries;
};
