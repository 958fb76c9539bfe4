#pragma once

#include <string_view>

#include "platform/doc/WinDef.h"

class CWnd;

// A device context: where text is drawn, with its colours, mapping mode,
// viewport origin and clip box. Text is UTF-8 bytes shown as plain text;
// bytes that are not valid UTF-8 show as replacement characters. Text goes
// out with its top-left corner at the point, whatever its script, fonts and
// the screen's scale, on an opaque background cell one line of the font high
// unless the background mode is TRANSPARENT. New device contexts draw black
// text on white in MM_TEXT with the origin at (0, 0).
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    virtual bool TextOut(int x, int y, std::string_view text);
    virtual bool GetTextMetrics(TEXTMETRIC* lpMetrics) const;
    virtual CSize GetTextExtent(std::string_view text) const;
    // The area that drawing can reach, in logical coordinates.
    virtual int GetClipBox(CRect* lpRect) const;
    virtual int GetDeviceCaps(int nIndex) const;
    // Fills a rectangle given in logical coordinates.
    virtual void FillSolidRect(const CRect& rect, COLORREF color);
    // The dotted frame that marks the item with the keyboard's focus, just
    // inside a rectangle given in logical coordinates, in the text colour.
    virtual void DrawFocusRect(const CRect& rect);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBk; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_nBkMode; }

    int SetMapMode(int nMapMode);
    int GetMapMode() const { return m_nMapMode; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }
    void DPtoLP(CPoint* lpPoint) const;
    void DPtoLP(CRect* lpRect) const;
    void LPtoDP(CPoint* lpPoint) const;
    void LPtoDP(CRect* lpRect) const;

    bool IsPrinting() const { return m_bPrinting; }

    // Draws through a native painter that stays the caller's; a printer's
    // device context is made so.
    void Attach(HDC hDC, bool bPrinting);
    HDC GetSafeHdc() const { return m_hDC; }

protected:
    // Measures with the window's font and clips to its client area, drawing
    // nothing: for device contexts outside painting.
    void AttachMeasuringWindow(const CWnd* pWnd) { m_pMeasuringWnd = pWnd; }
    void SetPrinting(bool bPrinting) { m_bPrinting = bPrinting; }
    void DestroyOwnedPainter();

    HDC m_hDC = nullptr;
    bool m_bOwnsDC = false;

private:
    const CWnd* m_pMeasuringWnd = nullptr;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBk = RGB(255, 255, 255);
    int m_nBkMode = OPAQUE;
    int m_nMapMode = MM_TEXT;
    CPoint m_ptViewportOrg;
    bool m_bPrinting = false;
};

// The device context of a window's WM_PAINT: draws on the window, clipped to
// the part being repainted, in the window's colours (for a view the
// desktop's window-text on window colour) where other device contexts start
// with black on white.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};

// The device context of a window's client area outside painting: it has the
// window's font and the client area as its clip box, and draws nothing.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd) { AttachMeasuringWindow(pWnd); }
};
