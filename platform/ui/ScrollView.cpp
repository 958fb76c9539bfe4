/*
 * Keeps a view's scroll position in step with its total size, its client area and its two scroll
 * bars. SetScrollSizes and OnSize lead to UpdateBars, which shows or hides the bars and pulls the
 * position back into range. Bar messages, the wheel and ScrollToPosition all end in ScrollTo,
 * which clamps, stores and moves the contents. OnPrepareDC turns the stored position into the
 * drawing origin, so the position must be up to date before anything paints.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <climits>

#include "platform/ui/DC.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr int kWheelNotch = 120;
constexpr int kLinesPerNotch = 3;

// Returns a reference, so callers can change the stored position of either axis through it.
int& Axis(CPoint& point, int nBar) {
    return nBar == SB_VERT ? point.y : point.x;
}
int Axis(const CSize& size, int nBar) {
    return nBar == SB_VERT ? size.cy : size.cx;
}

}  // namespace

void CScrollView::SetScrollSizes(int nMapMode, CSize sizeTotal, const CSize& sizePage,
                                 const CSize& sizeLine) {
    // Kept to tell a change of mode, which needs a full repaint, from a repeated call with the
    // same one.
    const int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    // Pages come before lines because a default line is taken from the page: a total of 1000 gives
    // a page of 100 and a line of 10.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalLog.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Without a window the sizes are only stored; a later UpdateBars, from OnSize for one, puts
    // them to use.
    if (m_hWnd == nullptr)
        return;
    UpdateBars();
    // Drawing sets the sizes on every paint: repainting for the same mode
    // would never end.
    if (nOldMapMode != m_nMapMode)
        Invalidate(true);
}

int CScrollView::MaxPosition(int nBar) const {
    CRect client;
    GetClientRect(&client);
    const int nClient = nBar == SB_VERT ? client.Height() : client.Width();
    // A total of 1000 in a client of 300 gives 700. A total that fits gives 0, never less, which
    // keeps the clamp in ScrollTo valid.
    return std::max(0, Axis(m_totalLog, nBar) - nClient);
}

// The result may lie outside the range, as INT_MAX for SB_BOTTOM does; ScrollTo brings it back.
int CScrollView::ScrolledPosition(int nBar, UINT nSBCode, UINT nPos) const {
    const int nNow = nBar == SB_VERT ? m_ptPosition.y : m_ptPosition.x;
    switch (nSBCode) {
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        case SB_LINEUP:
            return nNow - Axis(m_lineDev, nBar);
        case SB_LINEDOWN:
            return nNow + Axis(m_lineDev, nBar);
        case SB_PAGEUP:
            return nNow - Axis(m_pageDev, nBar);
        case SB_PAGEDOWN:
            return nNow + Axis(m_pageDev, nBar);
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return static_cast<int>(nPos);
        default:
            return nNow;
    }
}

void CScrollView::ScrollTo(int nBar, int nPos) {
    nPos = std::clamp(nPos, 0, MaxPosition(nBar));
    int& nNow = Axis(m_ptPosition, nBar);
    if (nPos == nNow)
        return;
    // Going from 40 to 100 gives -60: the contents move up by 60.
    const int nDelta = nNow - nPos;
    // Stored before the window scrolls and repaints, since OnPrepareDC reads it for the uncovered
    // strip.
    nNow = nPos;
    SetScrollPos(nBar, nPos);
    if (nBar == SB_VERT) {
        ScrollWindow(0, nDelta);
    } else {
        ScrollWindow(nDelta, 0);
    }
    UpdateWindow();
}

void CScrollView::ScrollToPosition(CPoint pt) {
    ScrollTo(SB_HORZ, pt.x);
    ScrollTo(SB_VERT, pt.y);
}

void CScrollView::UpdateBars() {
    // Showing or hiding a bar resizes the client area, which comes back here.
    if (m_bInsideUpdate || m_nMapMode == 0)
        return;
    m_bInsideUpdate = true;
    // A bar that appears narrows the client area, which may call for the
    // other bar, which narrows it the other way: a few rounds settle it.
    for (int nRound = 0; nRound < 3; ++nRound) {
        CRect before;
        GetClientRect(&before);
        for (int nBar : {SB_VERT, SB_HORZ})
            ShowScrollBar(nBar, MaxPosition(nBar) > 0);
        CRect after;
        GetClientRect(&after);
        if (after == before)
            break;
    }
    CRect client;
    GetClientRect(&client);
    for (int nBar : {SB_VERT, SB_HORZ}) {
        const int nMax = MaxPosition(nBar);
        SetScrollRange(nBar, 0, nMax);
        SetScrollPage(nBar, nBar == SB_VERT ? client.Height() : client.Width());
        int& nNow = Axis(m_ptPosition, nBar);
        if (nNow > nMax) {
            // The list shrank under the position: show its end.
            const int nDelta = nNow - nMax;
            nNow = nMax;
            if (nBar == SB_VERT) {
                ScrollWindow(0, nDelta);
            } else {
                ScrollWindow(nDelta, 0);
            }
        }
        SetScrollPos(nBar, nNow);
    }
    m_bInsideUpdate = false;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    pDC->SetMapMode(m_nMapMode == 0 ? MM_TEXT : m_nMapMode);
    if (pDC->IsPrinting()) {
        pDC->SetViewportOrg(0, 0);
    } else {
        // The origin is in device units, like the position, so this holds in each map mode.
        pDC->SetViewportOrg(-m_ptPosition.x, -m_ptPosition.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    ScrollTo(SB_VERT, ScrolledPosition(SB_VERT, nSBCode, nPos));
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    ScrollTo(SB_HORZ, ScrolledPosition(SB_HORZ, nSBCode, nPos));
}

bool CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint /*point*/) {
    // With Shift held the wheel scrolls sideways.
    const int nBar = (nFlags & MK_SHIFT) != 0 ? SB_HORZ : SB_VERT;
    if (MaxPosition(nBar) == 0)
        return false;
    // One notch up, 120, gives -3 lines. Multiplying first lets part of a notch count: 40 gives
    // -1.
    const int nLines = -zDelta * kLinesPerNotch / kWheelNotch;
    // A small total can leave the default line at 0, hence the minimum of 1.
    ScrollTo(nBar, Axis(m_ptPosition, nBar) + nLines * std::max(1, Axis(m_lineDev, nBar)));
    return true;
}
