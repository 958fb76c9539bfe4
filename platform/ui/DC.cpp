#include "platform/ui/DC.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include "platform/ui/Wnd.h"

namespace {

QPainter* PainterOf(HDC hDC) {
    return FromHandle<QPainter>(hDC);
}

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QString ToQString(std::string_view text) {
    // Invalid UTF-8 becomes replacement characters: nothing is dropped.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CDC::~CDC() {
    DestroyOwnedPainter();
}

void CDC::DestroyOwnedPainter() {
    if (m_bOwnsDC)
        delete PainterOf(m_hDC);
    m_hDC = nullptr;
    m_bOwnsDC = false;
}

void CDC::Attach(HDC hDC, bool bPrinting) {
    DestroyOwnedPainter();
    m_hDC = hDC;
    m_bPrinting = bPrinting;
}

bool CDC::TextOut(int x, int y, std::string_view text) {
    QPainter* pPainter = PainterOf(m_hDC);
    if (pPainter == nullptr)
        return false;
    const QString shown = ToQString(text);
    const QFontMetrics metrics(pPainter->font(), pPainter->device());
    CPoint at{x, y};
    LPtoDP(&at);
    // Opaque text fills its own cell as it is drawn, so the text is laid out once.
    pPainter->setBackgroundMode(m_nBkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    pPainter->setBackground(ToQColor(m_crBk));
    pPainter->setPen(ToQColor(m_crText));
    pPainter->drawText(QPoint(at.x, at.y + metrics.ascent()), shown);
    return true;
}

bool CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const {
    QFont font;
    const QPaintDevice* pDevice = nullptr;
    if (const QPainter* pPainter = PainterOf(m_hDC)) {
        font = pPainter->font();
        pDevice = pPainter->device();
    } else if (m_pMeasuringWnd != nullptr && m_pMeasuringWnd->GetSafeHwnd() != nullptr) {
        font = FromHandle<QWidget>(m_pMeasuringWnd->GetSafeHwnd())->font();
    } else {
        return false;
    }
    const QFontMetrics metrics =
        pDevice != nullptr ? QFontMetrics(font, pDevice) : QFontMetrics(font);
    lpMetrics->tmHeight = metrics.height();
    lpMetrics->tmAscent = metrics.ascent();
    lpMetrics->tmDescent = metrics.descent();
    lpMetrics->tmInternalLeading = std::max(0, metrics.height() - metrics.xHeight() * 2);
    lpMetrics->tmExternalLeading = metrics.leading();
    lpMetrics->tmAveCharWidth = metrics.averageCharWidth();
    lpMetrics->tmMaxCharWidth = metrics.maxWidth();
    return true;
}

CSize CDC::GetTextExtent(std::string_view text) const {
    const QString shown = ToQString(text);
    if (const QPainter* pPainter = PainterOf(m_hDC)) {
        const QFontMetrics metrics(pPainter->font(), pPainter->device());
        return CSize{metrics.horizontalAdvance(shown), metrics.height()};
    }
    if (m_pMeasuringWnd != nullptr && m_pMeasuringWnd->GetSafeHwnd() != nullptr) {
        const QFontMetrics metrics(FromHandle<QWidget>(m_pMeasuringWnd->GetSafeHwnd())->font());
        return CSize{metrics.horizontalAdvance(shown), metrics.height()};
    }
    return CSize{};
}

int CDC::GetClipBox(CRect* lpRect) const {
    CRect device;
    if (const QPainter* pPainter = PainterOf(m_hDC)) {
        const QRect clip = pPainter->hasClipping() ? pPainter->clipBoundingRect().toAlignedRect()
                                                   : QRect(0, 0, pPainter->device()->width(),
                                                           pPainter->device()->height());
        device =
            CRect{clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()};
    } else if (m_pMeasuringWnd != nullptr) {
        m_pMeasuringWnd->GetClientRect(&device);
    }
    *lpRect = device;
    DPtoLP(lpRect);
    return device.Width() > 0 && device.Height() > 0 ? 2 : 1;
}

int CDC::GetDeviceCaps(int nIndex) const {
    const QPaintDevice* pDevice = nullptr;
    if (const QPainter* pPainter = PainterOf(m_hDC))
        pDevice = pPainter->device();
    if (pDevice == nullptr && m_pMeasuringWnd != nullptr &&
        m_pMeasuringWnd->GetSafeHwnd() != nullptr) {
        pDevice = FromHandle<QWidget>(m_pMeasuringWnd->GetSafeHwnd());
    }
    if (pDevice == nullptr)
        return 0;
    switch (nIndex) {
        case HORZRES:
            return pDevice->width();
        case VERTRES:
            return pDevice->height();
        case LOGPIXELSX:
            return pDevice->logicalDpiX();
        case LOGPIXELSY:
            return pDevice->logicalDpiY();
        default:
            return 0;
    }
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    QPainter* pPainter = PainterOf(m_hDC);
    if (pPainter == nullptr)
        return;
    CRect device = rect;
    LPtoDP(&device);
    pPainter->fillRect(QRect(device.left, device.top, device.Width(), device.Height()),
                       ToQColor(color));
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return std::exchange(m_crText, color);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return std::exchange(m_crBk, color);
}

int CDC::SetBkMode(int nBkMode) {
    return std::exchange(m_nBkMode, nBkMode);
}

int CDC::SetMapMode(int nMapMode) {
    return std::exchange(m_nMapMode, nMapMode);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    return std::exchange(m_ptViewportOrg, CPoint{x, y});
}

void CDC::DPtoLP(CPoint* lpPoint) const {
    lpPoint->x -= m_ptViewportOrg.x;
    lpPoint->y -= m_ptViewportOrg.y;
}

void CDC::DPtoLP(CRect* lpRect) const {
    lpRect->left -= m_ptViewportOrg.x;
    lpRect->right -= m_ptViewportOrg.x;
    lpRect->top -= m_ptViewportOrg.y;
    lpRect->bottom -= m_ptViewportOrg.y;
}

void CDC::LPtoDP(CPoint* lpPoint) const {
    lpPoint->x += m_ptViewportOrg.x;
    lpPoint->y += m_ptViewportOrg.y;
}

void CDC::LPtoDP(CRect* lpRect) const {
    lpRect->left += m_ptViewportOrg.x;
    lpRect->right += m_ptViewportOrg.x;
    lpRect->top += m_ptViewportOrg.y;
    lpRect->bottom += m_ptViewportOrg.y;
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    auto* pPainter = new QPainter(FromHandle<QWidget>(pWnd->GetSafeHwnd()));
    const CRect& paint = pWnd->PaintRect();
    pPainter->setClipRect(QRect(paint.left, paint.top, paint.Width(), paint.Height()));
    m_hDC = ToHandle<HDC>(pPainter);
    m_bOwnsDC = true;
    AttachMeasuringWindow(pWnd);
}

CPaintDC::~CPaintDC() {
    DestroyOwnedPainter();
}
