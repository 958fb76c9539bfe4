/*
 * Draws a row of text panes along a bar and keeps their texts current. Pane 0 is the message pane
 * and takes the space left over; the others are indicators, placed from the right end, with widths
 * fixed by their resource strings. OnUpdateCmdUI sends each indicator through a CPaneCmdUI, whose
 * answers arrive in SetPaneText, which repaints the pane and tells the listener. GetItemRect
 * supplies the layout for both painting and invalidating, so the two agree.
 */
#include "platform/ui/StatusBar.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/doc/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kBorderTop = 2;   // the bar's border line and the space under it
constexpr int kPaneGap = 2;     // between indicator panes
constexpr int kPaneMargin = 3;  // text to pane border
constexpr int kEdgeMargin = 2;  // panes to the bar's ends
constexpr int kVerticalMargin = 2;

// 10-point "MS Sans Serif" where the desktop has it, else the system font.
QFont StatusFont(const QWidget* pWidget) {
    QFont font(QStringLiteral("MS Sans Serif"), 10, QFont::Normal);
    // Qt quietly substitutes another font for a missing one, so the family actually found is
    // compared with the one asked for.
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
        return pWidget->font();
    }
    return font;
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// An indicator pane's state: enabled shows the pane's string, or the text its
// state handler gives it; disabled blanks it.
class CStatusBar::CPaneCmdUI : public CCmdUI {
public:
    CPaneCmdUI(CStatusBar* pBar, int nIndex) : CCmdUI(pBar->GetItemID(nIndex)), m_pBar(pBar) {
        m_nIndex = static_cast<UINT>(nIndex);
    }

protected:
    void ApplyEnable(bool bOn) override {
        const int nIndex = static_cast<int>(m_nIndex);
        // A text of the handler's stays while the pane stays enabled.
        if (bOn && !m_pBar->GetPaneText(nIndex).empty())
            return;
        m_pBar->SetPaneText(nIndex, bOn ? AfxLoadString(m_nID) : std::string());
    }
    void ApplyText(std::string_view text) override {
        m_pBar->SetPaneText(static_cast<int>(m_nIndex), text);
    }

private:
    CStatusBar* m_pBar;
};

// Starts with one pane, so there is a message pane even before SetIndicators.
CStatusBar::CStatusBar() : m_panes(1) {}

CStatusBar::~CStatusBar() = default;

bool CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // Only visibility is taken from the caller's style here; the full style goes to AttachToFrame.
    if (!CWnd::Create({}, (dwStyle & WS_VISIBLE) | WS_CHILD, CRect{}, pParentWnd, nID))
        return false;
    QWidget* pWidget = FromHandle<QWidget>(m_hWnd);
    pWidget->setFocusPolicy(Qt::NoFocus);
    pWidget->setFont(StatusFont(pWidget));
    // Must follow setFont, because the widths are measured with the widget's font.
    MeasurePanes();
    AttachToFrame(pParentWnd, dwStyle);
    return true;
}

bool CStatusBar::SetIndicators(const unsigned* lpIDArray, int nIDCount) {
    if (nIDCount < 1)
        return false;
    // Replaces the panes altogether: old texts are dropped along with the ids.
    m_panes.assign(static_cast<std::size_t>(nIDCount), Pane{});
    for (int i = 0; i < nIDCount; ++i)
        m_panes[static_cast<std::size_t>(i)].id = lpIDArray[i];
    // Has no effect before the window exists; Create then measures these panes itself, so the two
    // calls may come in either order.
    MeasurePanes();
    Invalidate();
    return true;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].id : 0;
}

// Gives the first match when an id occurs more than once, and -1 when there is none.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<std::size_t>(i)].id == nIDFind)
            return i;
    }
    return -1;
}

// Measures the resource string, not the text shown at the moment, so indicators keep their places
// as their texts come and go.
void CStatusBar::MeasurePanes() {
    if (m_hWnd == nullptr)
        return;
    const QFontMetrics metrics(FromHandle<QWidget>(m_hWnd)->font());
    for (Pane& pane : m_panes) {
        pane.cxText = pane.id == ID_SEPARATOR
                          ? 0
                          : metrics.horizontalAdvance(ToQString(AfxLoadString(pane.id)));
    }
}

void CStatusBar::GetItemRect(int nIndex, CRect* lpRect) const {
    *lpRect = CRect{};
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CRect client;
    GetClientRect(&client);
    const int top = kBorderTop + kVerticalMargin;
    const int bottom = client.bottom - kVerticalMargin;
    // Indicator panes from the right end leftwards; pane 0 takes what is left.
    int right = client.right - kEdgeMargin;
    // With a client width of 300 and text widths of 30 and 24 for panes 1 and 2, right starts at
    // 298. Pane 2 is 30 wide and spans 268 to 298, pane 1 is 36 wide and spans 230 to 266, and
    // pane 0 gets 2 to 228.
    for (int i = GetCount() - 1; i >= 1; --i) {
        const int width = m_panes[static_cast<std::size_t>(i)].cxText + 2 * kPaneMargin;
        if (i == nIndex) {
            *lpRect = CRect{right - width, top, right, bottom};
            return;
        }
        right -= width + kPaneGap;
    }
    *lpRect = CRect{client.left + kEdgeMargin, top, right, bottom};
}

bool CStatusBar::SetPaneText(int nIndex, std::string_view text, bool bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount())
        return false;
    std::string& current = m_panes[static_cast<std::size_t>(nIndex)].text;
    // An unchanged text ends here, so the repeated command updates cause neither repaints nor
    // listener calls.
    if (current == text)
        return true;
    current.assign(text);
    if (bUpdate)
        InvalidatePane(nIndex);
    // Called for each change, also when bUpdate is false, and after the new text is stored.
    if (m_listener)
        m_listener(nIndex, current);
    return true;
}

std::string CStatusBar::GetPaneText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return {};
    return m_panes[static_cast<std::size_t>(nIndex)].text;
}

void CStatusBar::InvalidatePane(int nIndex) {
    if (m_hWnd == nullptr)
        return;
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
}

int CStatusBar::CalcFixedHeight() const {
    if (m_hWnd == nullptr)
        return 0;
    const QFontMetrics metrics(FromHandle<QWidget>(m_hWnd)->font());
    // The extra 2 is a pixel for the pane's upper and lower border lines. A font height of 13
    // gives a bar of 21, and the insets in GetItemRect and OnPaint leave 13 for the text.
    return kBorderTop + 2 * kVerticalMargin + 2 + metrics.height();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) {
    // Starts at 1 because the message pane has no command state; separators have none either.
    for (int i = 1; i < GetCount(); ++i) {
        if (GetItemID(i) == ID_SEPARATOR)
            continue;
        CPaneCmdUI state(this, i);
        state.DoUpdate(pTarget, bDisableIfNoHandler);
    }
}

void CStatusBar::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    // The indicators hang on the right end, so a new width moves them all and the whole bar is
    // redrawn.
    Invalidate();
}

void CStatusBar::OnPaint() {
    QWidget* pWidget = FromHandle<QWidget>(m_hWnd);
    QPainter painter(pWidget);
    const QPalette palette = pWidget->palette();
    if ((GetBarStyle() & CBRS_BORDER_TOP) != 0) {
        painter.setPen(palette.color(QPalette::Dark));
        // These two lines fill the height that kBorderTop sets aside above the panes.
        painter.drawLine(0, 0, pWidget->width(), 0);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(0, 1, pWidget->width(), 1);
    }
    painter.setFont(pWidget->font());
    for (int i = 0; i < GetCount(); ++i) {
        CRect item;
        GetItemRect(i, &item);
        const QRect rect(item.left, item.top, item.Width(), item.Height());
        if (i > 0) {
            // Indicator panes are sunk into the bar; the message pane has no border.
            painter.setPen(palette.color(QPalette::Dark));
            // Dark above and to the left, light below and to the right, gives the sunken look.
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.setPen(palette.color(QPalette::Light));
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
        }
        painter.setPen(palette.color(QPalette::ButtonText));
        // Keeps the text off the border lines; the message pane has none on its left and starts at
        // its very edge.
        const QRect text = rect.adjusted(i > 0 ? kPaneMargin : 0, 1, -kPaneMargin, -1);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         ToQString(m_panes[static_cast<std::size_t>(i)].text));
    }
}
