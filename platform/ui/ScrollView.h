#pragma once

#include "platform/ui/View.h"

// A view larger than its window: it keeps the total size, a page and a line
// (per axis), the scroll bars and the scroll position, and draws with the
// viewport origin at minus the position. A page or line given as 0 takes a
// tenth of the total (page) or of the page (line). The position is kept
// between 0 and the total less the client size; scrolling moves the window's
// contents and repaints the uncovered part at once.
class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)

public:
    void SetScrollSizes(int nMapMode, CSize sizeTotal, const CSize& sizePage = CSize{},
                        const CSize& sizeLine = CSize{});
    CPoint GetScrollPosition() const { return m_ptPosition; }
    CSize GetTotalSize() const { return m_totalLog; }
    CSize GetPageSize() const { return m_pageDev; }
    CSize GetLineSize() const { return m_lineDev; }
    void ScrollToPosition(CPoint pt);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

    // Handlers.
    void OnSize(UINT nType, int cx, int cy);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    bool OnMouseWheel(UINT nFlags, short zDelta, CPoint point);

protected:
    CScrollView() = default;

private:
    // The position an axis moves to for a scroll code.
    int ScrolledPosition(int nBar, UINT nSBCode, UINT nPos) const;
    int MaxPosition(int nBar) const;
    void ScrollTo(int nBar, int nPos);
    void UpdateBars();

    int m_nMapMode = 0;  // 0 until SetScrollSizes
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;
    CPoint m_ptPosition;
    bool m_bInsideUpdate = false;

    DECLARE_MESSAGE_MAP()
};
