#include "platform/ui/DC.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRawFont>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

// Text that needs no shaping: printable Latin letters, digits and
// punctuation, the general punctuation of dashes, quotes and the ellipsis,
// and the replacement character. No combining marks, no right-to-left
// letters, no joiners or direction controls.
bool NeedsNoShaping(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x250) || (u >= 0x2010 && u < 0x2028) ||
               (u >= 0x2030 && u < 0x205F) || u == 0xFFFD;
    });
}

// A text as the glyphs of one font, placed by their advances: what Qt's
// layout would make of a text that needs no shaping, less its kerning,
// without the layout's cost, which is most of the cost of drawing a list.
class SimpleGlyphs {
public:
    // False when the text needs shaping or another font.
    bool Lay(const QFont& font, const QPaintDevice* pDevice, const QString& text) {
        if (!NeedsNoShaping(text))
            return false;
        const QRawFont& raw = RawFontFor(font, pDevice);
        if (!raw.isValid())
            return false;
        m_glyphs = raw.glyphIndexesForString(text);
        if (std::find(m_glyphs.begin(), m_glyphs.end(), 0U) != m_glyphs.end())
            return false;
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(m_glyphs);
        m_positions.resize(advances.size());
        qreal x = 0;
        // Whole pixels: one picture of each glyph serves every place.
        for (qsizetype i = 0; i < advances.size(); ++i) {
            m_positions[i] = QPointF(std::round(x), 0);
            x += advances[i].x();
        }
        m_width = x;
        m_run.setRawFont(raw);
        m_run.setGlyphIndexes(m_glyphs);
        m_run.setPositions(m_positions);
        return true;
    }
    const QGlyphRun& Run() const { return m_run; }
    int Width() const { return static_cast<int>(std::ceil(m_width)); }

private:
    // The font as the device draws it, made once per font and resolution.
    // Kept to the program's end and never destroyed: the window system's
    // fonts are gone by the time statics are.
    static const QRawFont& RawFontFor(const QFont& font, const QPaintDevice* pDevice) {
        struct Cache {
            QFont font;
            int nDpi = -1;
            QRawFont raw;
        };
        static Cache* const s_pCache = new Cache;
        const int nDpi = pDevice != nullptr ? pDevice->logicalDpiY() : 0;
        if (nDpi != s_pCache->nDpi || !(font == s_pCache->font)) {
            s_pCache->font = font;
            s_pCache->nDpi = nDpi;
            s_pCache->raw = QRawFont::fromFont(pDevice != nullptr ? QFont(font, pDevice) : font);
        }
        return s_pCache->raw;
    }

    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    QGlyphRun m_run;
    qreal m_width = 0;
};

// The device's size in the painter's units: a scaled image's pixels over
// its scale; windows and printers give theirs so already.
QSize LogicalSize(const QPaintDevice* pDevice) {
    const int nType = pDevice->devType();
    const qreal scale =
        nType == QInternal::Image || nType == QInternal::Pixmap ? pDevice->devicePixelRatio() : 1.0;
    return QSize(static_cast<int>(std::ceil(pDevice->width() / scale)),
                 static_cast<int>(std::ceil(pDevice->height() / scale)));
}

COLORREF ToColorRef(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

// Only the raster engine (the screen, images) takes the glyphs straight: a
// printer's or a PDF file's text keeps Qt's layout, and with it the
// characters behind the glyphs.
bool DrawsGlyphsStraight(const QPainter* pPainter) {
    const QPaintEngine* pEngine = pPainter->paintEngine();
    return pEngine != nullptr && pEngine->type() == QPaintEngine::Raster;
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
    const QPoint baseline(at.x, at.y + metrics.ascent());
    SimpleGlyphs glyphs;
    const bool bStraight =
        DrawsGlyphsStraight(pPainter) && glyphs.Lay(pPainter->font(), pPainter->device(), shown);
    // Both ways fill the cell themselves, one line of the font high, and
    // draw on the painter's transparent background: a painter left opaque
    // routes every later glyph run through Qt's emulation engine, which
    // places it without the screen's scale, and Qt's own opaque cells take
    // the height of each fallback font.
    if (m_nBkMode == OPAQUE) {
        const int cx = bStraight ? glyphs.Width() : metrics.horizontalAdvance(shown);
        pPainter->fillRect(QRect(at.x, at.y, cx, metrics.height()), ToQColor(m_crBk));
    }
    pPainter->setPen(ToQColor(m_crText));
    if (bStraight)
        pPainter->drawGlyphRun(baseline, glyphs.Run());
    else
        pPainter->drawText(baseline, shown);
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
    // Measured as TextOut draws it.
    SimpleGlyphs glyphs;
    if (const QPainter* pPainter = PainterOf(m_hDC)) {
        const QFontMetrics metrics(pPainter->font(), pPainter->device());
        if (DrawsGlyphsStraight(pPainter) &&
            glyphs.Lay(pPainter->font(), pPainter->device(), shown))
            return CSize{glyphs.Width(), metrics.height()};
        return CSize{metrics.horizontalAdvance(shown), metrics.height()};
    }
    if (m_pMeasuringWnd != nullptr && m_pMeasuringWnd->GetSafeHwnd() != nullptr) {
        const QWidget* pWidget = FromHandle<QWidget>(m_pMeasuringWnd->GetSafeHwnd());
        const QFontMetrics metrics(pWidget->font(), pWidget);
        if (glyphs.Lay(pWidget->font(), pWidget, shown))
            return CSize{glyphs.Width(), metrics.height()};
        return CSize{metrics.horizontalAdvance(shown), metrics.height()};
    }
    return CSize{};
}

int CDC::GetClipBox(CRect* lpRect) const {
    CRect device;
    if (const QPainter* pPainter = PainterOf(m_hDC)) {
        const QRect clip = pPainter->hasClipping()
                               ? pPainter->clipBoundingRect().toAlignedRect()
                               : QRect(QPoint(0, 0), LogicalSize(pPainter->device()));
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
            return LogicalSize(pDevice).width();
        case VERTRES:
            return LogicalSize(pDevice).height();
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

void CDC::DrawFocusRect(const CRect& rect) {
    QPainter* pPainter = PainterOf(m_hDC);
    if (pPainter == nullptr || rect.Width() < 2 || rect.Height() < 2)
        return;
    CRect device = rect;
    LPtoDP(&device);
    pPainter->save();
    pPainter->setPen(QPen(ToQColor(m_crText), 1, Qt::DotLine));
    pPainter->setBrush(Qt::NoBrush);
    pPainter->drawRect(QRect(device.left, device.top, device.Width() - 1, device.Height() - 1));
    pPainter->restore();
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
    auto* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    // The window's own colours, those its background is erased with: the
    // desktop's window and window-text colours for a view.
    const QPalette& palette = pWidget->palette();
    SetTextColor(ToColorRef(palette.color(pWidget->foregroundRole())));
    SetBkColor(ToColorRef(palette.color(pWidget->backgroundRole())));
    auto* pPainter = new QPainter(pWidget);
    const CRect& paint = pWnd->PaintRect();
    pPainter->setClipRect(QRect(paint.left, paint.top, paint.Width(), paint.Height()));
    m_hDC = ToHandle<HDC>(pPainter);
    m_bOwnsDC = true;
    AttachMeasuringWindow(pWnd);
}

CPaintDC::~CPaintDC() {
    DestroyOwnedPainter();
}
