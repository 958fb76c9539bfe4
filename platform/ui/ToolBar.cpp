/*
 * Draws the buttons and turns mouse presses on them into commands for the parent frame.
 * GetItemRect derives a button's place from the order of m_buttons, and painting, hit testing and
 * repaint requests all use it, so they agree on the layout. Press, move and release share
 * m_nTracking and m_bTrackingOver; enabled and checked states come in through OnUpdateCmdUI.
 * LoadBitmap belongs before SetButtons, whose result compares the buttons with the images already
 * loaded.
 */
#include "platform/ui/ToolBar.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "platform/doc/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr int kGapWidth = 8;
constexpr int kLeftBorder = 6;
constexpr int kTopBorder = 3;
constexpr int kBottomBorder = 3;

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The picture's four grey tones become the desktop's button colours.
QColor ButtonColour(COLORREF pixel, const QPalette& palette) {
    // Only exact matches are replaced: a grey of 127 keeps its own colour.
    switch (pixel) {
        case RGB(0, 0, 0):
            return palette.color(QPalette::ButtonText);
        case RGB(128, 128, 128):
            return palette.color(QPalette::Dark);
        case RGB(192, 192, 192):
            return palette.color(QPalette::Button);
        case RGB(255, 255, 255):
            return palette.color(QPalette::Light);
        default:
            return ToQColor(pixel);
    }
}

// A disabled image: its dark pixels embossed in highlight and shadow.
QPixmap Embossed(const QImage& image, const QPalette& palette) {
    // Starts out transparent, so that the button's face shows through wherever nothing is
    // embossed.
    QImage embossed(image.size(), QImage::Format_ARGB32);
    embossed.fill(Qt::transparent);
    const QColor face = palette.color(QPalette::Button);
    const QRgb highlight = palette.color(QPalette::Light).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The image already has the desktop's colours here, so the face is compared as such:
            // under a dark palette its lightness may be below 160 and the test for dark pixels
            // alone would emboss the background.
            if (pixel == face || pixel.lightness() >= 160)
                continue;
            // The highlight lies one pixel right and down of its source; in the last column or row
            // it would fall outside the image.
            if (x + 1 < image.width() && y + 1 < image.height())
                embossed.setPixel(x + 1, y + 1, highlight);
        }
    }
    // The shadows need a second pass after all highlights. With dark pixels at (3,3) and (4,4),
    // the first pass puts a highlight on (4,4) and this one covers it; in a single pass,
    // highlights could land on shadows already drawn.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == face || pixel.lightness() >= 160)
                continue;
            embossed.setPixel(x, y, shadow);
        }
    }
    return QPixmap::fromImage(embossed);
}

void DrawButtonFrame(QPainter& painter, const QRect& rect, bool bPressed, const QPalette& palette) {
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor black = palette.color(QPalette::Shadow);
    painter.fillRect(rect, palette.color(QPalette::Button));
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    painter.setPen(black);
    // A one-pixel pen draws a QRect's outline one pixel beyond its right and bottom edges, hence
    // the smaller rectangle: a button at x 6, 24 wide, gets its outline on columns 6 to 29.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (bPressed) {
        painter.setPen(dark);
        painter.drawLine(left + 1, top + 1, right - 1, top + 1);
        painter.drawLine(left + 1, top + 1, left + 1, bottom - 1);
        return;
    }
    // The light lines stop one pixel short, leaving the top right and bottom left corners of the
    // bevel to the dark lines.
    painter.setPen(light);
    painter.drawLine(left + 1, top + 1, right - 2, top + 1);
    painter.drawLine(left + 1, top + 1, left + 1, bottom - 2);
    painter.setPen(dark);
    painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, top + 1, right - 1, bottom - 1);
}

}  // namespace

// Two parallel lists: a button's nImage indexes both, so they must be filled and cleared together.
struct CToolBar::Images {
    std::vector<QPixmap> normal;
    std::vector<QPixmap> disabled;
};

// A button's state, applied to the button.
class CToolBar::CButtonCmdUI : public CCmdUI {
public:
    CButtonCmdUI(CToolBar* pBar, int nIndex) : CCmdUI(pBar->GetItemID(nIndex)), m_pBar(pBar) {
        m_nIndex = static_cast<UINT>(nIndex);
    }

protected:
    // Both Apply methods change the button and repaint it only when the state differs, so repeated
    // updates with the same answer cause no painting.
    void ApplyEnable(bool bOn) override {
        m_pBar->SetButtonEnabled(static_cast<int>(m_nIndex), bOn);
    }
    void ApplyCheck(int nCheck) override {
        Button& button = m_pBar->m_buttons[m_nIndex];
        // Any nonzero check value counts as checked.
        if (button.bChecked == (nCheck != 0))
            return;
        button.bChecked = nCheck != 0;
        m_pBar->InvalidateButton(static_cast<int>(m_nIndex));
    }

private:
    CToolBar* m_pBar;
};

// The image lists exist from the start, though empty, so that SetButtons and OnPaint can ask their
// size before a bitmap is loaded.
CToolBar::CToolBar() : m_images(std::make_unique<Images>()) {}

// Defined here rather than in the header because the unique_ptr needs the complete Images type to
// delete it.
CToolBar::~CToolBar() = default;

bool CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The window itself gets only the visibility from dwStyle; the full style, with its CBRS_
    // bits, goes to AttachToFrame.
    if (!CWnd::Create({}, (dwStyle & WS_VISIBLE) | WS_CHILD, CRect{}, pParentWnd, nID))
        return false;
    // A click on the bar must not take the keyboard focus from the window being worked in.
    FromHandle<QWidget>(m_hWnd)->setFocusPolicy(Qt::NoFocus);
    AttachToFrame(pParentWnd, dwStyle);
    return true;
}

bool CToolBar::LoadBitmap(UINT nIDBitmap) {
    const ImageResource* pBitmap = FindBitmap(nIDBitmap);
    // The checks come before the lists are cleared, so a bitmap that is refused leaves the earlier
    // images in place.
    if (pBitmap == nullptr || pBitmap->nHeight != kImageHeight ||
        pBitmap->nWidth % kImageWidth != 0) {
        return false;
    }
    // The colours are fixed into the images here, from the bar's own palette or, before Create,
    // from the default one.
    const QPalette palette =
        m_hWnd != nullptr ? FromHandle<QWidget>(m_hWnd)->palette() : QPalette();
    m_images->normal.clear();
    m_images->disabled.clear();
    for (int nImage = 0; nImage < pBitmap->nWidth / kImageWidth; ++nImage) {
        QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32);
        for (int y = 0; y < kImageHeight; ++y) {
            for (int x = 0; x < kImageWidth; ++x) {
                // The pixels are rows of the whole strip, not of one image. In a strip 64 wide,
                // which holds four images, pixel (3,1) of image 2 is at 1 * 64 + 2 * 16 + 3 = 99.
                const auto at =
                    static_cast<std::size_t>(y * pBitmap->nWidth + nImage * kImageWidth + x);
                image.setPixelColor(x, y, ButtonColour(pBitmap->pixels[at], palette));
            }
        }
        m_images->normal.push_back(QPixmap::fromImage(image));
        m_images->disabled.push_back(Embossed(image, palette));
    }
    return true;
}

bool CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    m_buttons.clear();
    int nImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        const UINT nID = lpIDArray[i];
        // Gaps use up no image: button, gap, button get the images 0, -1 and 1.
        m_buttons.push_back(Button{nID, nID == ID_SEPARATOR ? -1 : nImage++});
    }
    Invalidate();
    // False when there are fewer images than buttons. The buttons are set all the same, and
    // OnPaint draws those without an image as bare frames.
    return nImage <= static_cast<int>(m_images->normal.size());
}

UINT CToolBar::GetItemID(int nIndex) const {
    // An index out of range gives 0, the same as a gap.
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<std::size_t>(nIndex)].nID : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    // The first match wins, so searching for ID_SEPARATOR finds the first gap.
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<std::size_t>(i)].nID == nIDFind)
            return i;
    }
    return -1;
}

void CToolBar::GetItemRect(int nIndex, CRect* lpRect) const {
    // Adds up the widths before the item. In the row button, gap, button, item 2 starts at 6 + 24
    // + 8 = 38 and its rectangle is (38, 3, 62, 25). An index that does not exist gives an empty
    // rectangle.
    int x = kLeftBorder;
    for (int i = 0; i < GetCount(); ++i) {
        const bool bGap = m_buttons[static_cast<std::size_t>(i)].nID == ID_SEPARATOR;
        const int width = bGap ? kGapWidth : kButtonWidth;
        if (i == nIndex) {
            *lpRect = CRect{x, kTopBorder, x + width, kTopBorder + kButtonHeight};
            return;
        }
        x += width;
    }
    *lpRect = CRect{};
}

bool CToolBar::IsButtonEnabled(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() &&
           m_buttons[static_cast<std::size_t>(nIndex)].bEnabled;
}

bool CToolBar::IsButtonPressed(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return false;
    // A button looks pressed while it is held with the mouse over it, or for as long as it is
    // checked.
    return (m_nTracking == nIndex && m_bTrackingOver) ||
           m_buttons[static_cast<std::size_t>(nIndex)].bChecked;
}

int CToolBar::CalcFixedHeight() const {
    return kTopBorder + kButtonHeight + kBottomBorder;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<std::size_t>(i)].nID == ID_SEPARATOR)
            continue;
        // Each button gets its own short-lived object for the update; the answer comes back
        // through ApplyEnable and ApplyCheck.
        CButtonCmdUI state(this, i);
        state.DoUpdate(pTarget, bDisableIfNoHandler);
    }
}

int CToolBar::HitTest(CPoint point) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<std::size_t>(i)].nID == ID_SEPARATOR)
            continue;
        CRect rect;
        GetItemRect(i, &rect);
        // Right and bottom are exclusive, so neighbours never both match: with two buttons in a
        // row, x 29 hits the first and x 30 the second.
        if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
            point.y < rect.bottom) {
            return i;
        }
    }
    return -1;
}

void CToolBar::SetButtonEnabled(int nIndex, bool bEnabled) {
    Button& button = m_buttons[static_cast<std::size_t>(nIndex)];
    if (button.bEnabled == bEnabled)
        return;
    button.bEnabled = bEnabled;
    InvalidateButton(nIndex);
}

void CToolBar::InvalidateButton(int nIndex) {
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
}

void CToolBar::OnPaint() {
    QWidget* pWidget = FromHandle<QWidget>(m_hWnd);
    QPainter painter(pWidget);
    const QPalette palette = pWidget->palette();
    // The border on the edge that faces the view.
    painter.setPen(palette.color(QPalette::Dark));
    if ((GetBarStyle() & CBRS_BORDER_BOTTOM) != 0) {
        // Two lines, dark above light, make an etched edge on the bottom two rows. At the fixed
        // height of 28 these are rows 26 and 27, below the buttons, which end at row 24.
        painter.drawLine(0, pWidget->height() - 2, pWidget->width(), pWidget->height() - 2);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(0, pWidget->height() - 1, pWidget->width(), pWidget->height() - 1);
    }
    for (int i = 0; i < GetCount(); ++i) {
        const Button& button = m_buttons[static_cast<std::size_t>(i)];
        if (button.nImage < 0)
            continue;
        CRect item;
        GetItemRect(i, &item);
        const QRect rect(item.left, item.top, item.Width(), item.Height());
        const bool bPressed = IsButtonPressed(i);
        DrawButtonFrame(painter, rect, bPressed, palette);
        const auto nImage = static_cast<std::size_t>(button.nImage);
        if (nImage >= m_images->normal.size())
            continue;
        // A pressed button's image moves one pixel right and down with it. Unpressed, it sits (24
        // - 16) / 2 = 4 pixels from the left and (22 - 15) / 2 = 3 from the top, the odd pixel
        // being left at the bottom.
        const int offset = bPressed ? 1 : 0;
        const QPoint at(rect.left() + (kButtonWidth - kImageWidth) / 2 + offset,
                        rect.top() + (kButtonHeight - kImageHeight) / 2 + offset);
        painter.drawPixmap(at,
                           button.bEnabled ? m_images->normal[nImage] : m_images->disabled[nImage]);
    }
}

void CToolBar::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    const int nIndex = HitTest(point);
    CFrameWnd* pFrame = GetParentFrame();
    const bool bHelpMode = pFrame != nullptr && pFrame->IsTracking();
    // In the frame's help mode a disabled button can be pressed too, so that its command still
    // reaches the frame.
    if (nIndex < 0 || (!IsButtonEnabled(nIndex) && !bHelpMode))
        return;
    m_nTracking = nIndex;
    m_bTrackingOver = true;
    InvalidateButton(nIndex);
    if (pFrame != nullptr)
        pFrame->SendMessage(WM_SETMESSAGESTRING, GetItemID(nIndex));
}

void CToolBar::OnMouseMove(UINT /*nFlags*/, CPoint point) {
    if (m_nTracking < 0)
        return;
    // Leaving the button only shows it released; tracking goes on, and coming back presses it
    // again.
    const bool bOver = HitTest(point) == m_nTracking;
    if (bOver == m_bTrackingOver)
        return;
    m_bTrackingOver = bOver;
    InvalidateButton(m_nTracking);
}

void CToolBar::OnLButtonUp(UINT /*nFlags*/, CPoint point) {
    if (m_nTracking < 0)
        return;
    // The index is kept locally because the tracking state is cleared before any message goes out:
    // a handler that runs from here finds no button held.
    const int nIndex = m_nTracking;
    const bool bOver = HitTest(point) == nIndex;
    m_nTracking = -1;
    m_bTrackingOver = false;
    InvalidateButton(nIndex);
    // Paints the released button at once, since the command below may run for long before the next
    // repaint.
    UpdateWindow();
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return;
    // The idle message goes first, so that a text the command sets in the message pane is not
    // replaced by it. The command comes last, and nothing of the bar is used after it.
    pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    if (bOver)
        pFrame->SendMessage(WM_COMMAND, GetItemID(nIndex));
}
