/*
 * Puts a Qt widget behind a framework window and translates between the two. Qt events enter
 * through the overridden handlers, are converted to a message with client coordinates or key
 * codes, and leave through Send to the CWnd. In the other direction the CWindowHost functions take
 * a window handle, find the widget with HostOf and act on its bars, timers or event queue. Both
 * sides share the pointer to the CWnd, which Disconnect clears; since a message handler may cause
 * that, code that needs the pointer after a Send tests it again.
 */
#include "platform/ui/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <array>
#include <map>

#include "platform/ui/KeyState.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/NativeKeys.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndDispatch.h"

namespace {

// QRect::right() is left + width - 1, while CRect holds the edge just past the last pixel, so the
// sums are done here: a rectangle at (10, 20) sized 30 by 40 becomes 10, 20, 40, 60.
CRect ToCRect(const QRect& rect) {
    return CRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

UINT MouseKeyStates(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT nFlags = 0;
    if (buttons & Qt::LeftButton)
        nFlags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        nFlags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        nFlags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        nFlags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        nFlags |= MK_CONTROL;
    return nFlags;
}

// A posted message, delivered once the event loop gets to it.
class PostedMessageEvent : public QEvent {
public:
    // The static registers the number on the first call, so the events posted and the test in
    // event() agree on one type.
    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// The window of a framework window: its optional menu bar along the top and
// scroll bars along the right and bottom edges, and the client area in what
// they leave. Events become the window's messages.
class WindowHost : public QWidget {
public:
    WindowHost(CWnd* pWnd, QWidget* pParent, bool bTopLevel, const CREATESTRUCT& cs)
        : QWidget(pParent, bTopLevel ? Qt::Window : Qt::Widget),
          m_pWnd(pWnd),
          m_bDoubleClicks((cs.classStyle & CS_DBLCLKS) != 0),
          m_bRedrawOnResize((cs.classStyle & (CS_HREDRAW | CS_VREDRAW)) != 0) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Other background values leave automatic filling off, and the pixels are then up to the
        // window's own painting.
        if (cs.nBackground == COLOR_WINDOW) {
            setBackgroundRole(QPalette::Base);
            setAutoFillBackground(true);
        } else if (cs.nBackground == COLOR_BTNFACE) {
            setBackgroundRole(QPalette::Button);
            setAutoFillBackground(true);
        }
        // Without tracking Qt reports mouse moves only while a button is held, and WM_MOUSEMOVE
        // would be missing for plain hovering.
        setMouseTracking(true);
    }

    void Disconnect() { m_pWnd = nullptr; }

    void SetTimer(UINT nIDEvent, UINT nElapse) {
        // Setting a timer that already runs restarts it. Without this the map entry would be
        // overwritten and the old Qt timer would keep firing with no id left to stop it.
        KillTimer(nIDEvent);
        m_timers[nIDEvent] = startTimer(static_cast<int>(nElapse));
    }
    bool KillTimer(UINT nIDEvent) {
        const auto it = m_timers.find(nIDEvent);
        if (it == m_timers.end())
            return false;
        killTimer(it->second);
        m_timers.erase(it);
        return true;
    }

    void SetMenuBar(QMenuBar* pMenuBar) {
        m_pMenuBar = pMenuBar;
        if (pMenuBar != nullptr) {
            // setParent hides the widget, hence the show() after it. From here on the menu bar is
            // a child and is destroyed with the host.
            pMenuBar->setParent(this);
            pMenuBar->show();
        }
        PlaceBars();
    }

    // Makes the bar on first use and leaves it hidden, so a range or position can be set before
    // the bar is shown. nBar is an index and must be SB_HORZ or SB_VERT; SB_BOTH has to be split
    // by the caller.
    QScrollBar* ScrollBar(int nBar) {
        QScrollBar*& pBar = m_bars[static_cast<std::size_t>(nBar)];
        if (pBar == nullptr) {
            pBar = new QScrollBar(nBar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
            // A click on the bar must not take the keyboard away from the window.
            pBar->setFocusPolicy(Qt::NoFocus);
            pBar->hide();
            pBar->setTracking(true);
            QObject::connect(pBar, &QAbstractSlider::actionTriggered, this,
                             [this, nBar](int action) { OnScrollAction(nBar, action); });
            QObject::connect(pBar, &QAbstractSlider::sliderReleased, this,
                             [this, nBar] { SendScroll(nBar, SB_ENDSCROLL, 0); });
        }
        return pBar;
    }
    QScrollBar* ExistingScrollBar(int nBar) const { return m_bars[static_cast<std::size_t>(nBar)]; }

    void ShowScrollBar(int nBar, bool bShow) {
        QScrollBar* pBar = ScrollBar(nBar);
        // isVisibleTo asks for the bar's own state even while the host itself is not yet on
        // screen, where isVisible would be false. Returning when nothing changes also lets a
        // WM_SIZE handler repeat the same request without a further WM_SIZE.
        if (pBar->isVisibleTo(this) == bShow)
            return;
        pBar->setVisible(bShow);
        PlaceBars();
        // Showing or hiding a bar resizes the client area, as on the old system.
        SendSize();
    }

    int MenuHeight() const {
        if (m_pMenuBar == nullptr || m_pMenuBar->isHidden())
            return 0;
        // A menu bar that is too narrow wraps to more rows, so its height depends on the width;
        // the size hint serves when Qt gives no such height.
        const int height = m_pMenuBar->heightForWidth(width());
        return height > 0 ? height : m_pMenuBar->sizeHint().height();
    }
    int BarThickness(int nBar) const {
        const QScrollBar* pBar = ExistingScrollBar(nBar);
        if (pBar == nullptr || !pBar->isVisibleTo(this))
            return 0;
        // The size hint is used and not the present geometry, because PlaceBars computes the
        // geometry from this value.
        return nBar == SB_VERT ? pBar->sizeHint().width() : pBar->sizeHint().height();
    }
    // The client area in this widget's coordinates.
    QRect ClientArea() const {
        // A 400 by 300 host with a 20-pixel menu and two 16-pixel bars leaves 384 by 264 at (0,
        // 20). A host smaller than its bars gets an empty area, not a negative one.
        const int top = MenuHeight();
        return QRect(0, top, std::max(0, width() - BarThickness(SB_VERT)),
                     std::max(0, height() - top - BarThickness(SB_HORZ)));
    }

protected:
    bool event(QEvent* pEvent) override {
        if (pEvent->type() == PostedMessageEvent::EventType()) {
            const auto* pPosted = static_cast<PostedMessageEvent*>(pEvent);
            Send(pPosted->m_message, pPosted->m_wParam, pPosted->m_lParam);
            return true;
        }
        if (pEvent->type() == QEvent::ToolTip) {
            ShowToolTip(static_cast<QHelpEvent*>(pEvent));
            return true;
        }
        return QWidget::event(pEvent);
    }

    void timerEvent(QTimerEvent* pEvent) override {
        // Qt reports its own timer number, so the map is searched backwards for the window's id.
        for (const auto& [nIDEvent, nQtTimer] : m_timers) {
            if (nQtTimer == pEvent->timerId()) {
                Send(WM_TIMER, nIDEvent, 0);
                // The handler may have killed or restarted this timer and so erased the entry the
                // loop stands on; the loop must not go on after the Send.
                return;
            }
        }
        QWidget::timerEvent(pEvent);
    }

    void paintEvent(QPaintEvent* pEvent) override {
        if (m_pWnd == nullptr)
            return;
        const QRect client = ClientArea();
        // Clips the damage to the client area and moves it to client coordinates: with a 20-pixel
        // menu, damage at y 10 with height 30 becomes y 0 with height 20. Damage under the menu
        // alone sends no WM_PAINT.
        const QRect area = pEvent->rect().intersected(client).translated(-client.topLeft());
        if (area.isEmpty())
            return;
        // The rectangle is valid during WM_PAINT and emptied afterwards, unless the handler has
        // disconnected the window.
        CWndDispatch::SetPaintRect(m_pWnd, ToCRect(area));
        Send(WM_PAINT, 0, 0);
        if (m_pWnd != nullptr)
            CWndDispatch::SetPaintRect(m_pWnd, CRect{});
    }

    void resizeEvent(QResizeEvent* pEvent) override {
        PlaceBars();
        SendSize();
        if (m_bRedrawOnResize)
            update();
        QWidget::resizeEvent(pEvent);
    }

    // A key goes down as its virtual key, then as each printable character
    // it types; a key typed with Ctrl or Alt types none.
    void keyPressEvent(QKeyEvent* pEvent) override {
        const UINT nChar = VirtualKeyOfNativeKey(pEvent->key());
        const QList<uint> typed = TypedCharacters(*pEvent);
        // A key with neither a virtual key nor text goes to the base class, which ignores it so
        // that Qt offers it to the parent widget.
        if ((nChar == 0 && typed.isEmpty()) || m_pWnd == nullptr) {
            QWidget::keyPressEvent(pEvent);
            return;
        }
        const UINT nModifiers = AcceleratorModifiers(pEvent->modifiers());
        // Accelerators come first: a key one of them takes produces neither WM_KEYDOWN nor
        // WM_CHAR.
        if (nChar != 0 && TranslateKey(nChar, nModifiers))
            return;
        const UINT nRepeat = 1;
        // Shifted by 16 this is bit 30, the previous key state, so an auto-repeated key arrives
        // with lParam 0x40000001 and a first press with 1.
        const UINT nFlags = pEvent->isAutoRepeat() ? 0x4000 : 0;
        // Lives until the function returns, so it spans WM_KEYDOWN and the characters that follow.
        const CKeyMessageModifiers modifiers(nModifiers);
        if (nChar != 0)
            Send(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepeat | (nFlags << 16)));
        for (const uint nCodePoint : typed) {
            // The handler of the key or of an earlier character may have let go of the window; the
            // remaining text is then dropped.
            if (m_pWnd == nullptr)
                return;
            Send(WM_CHAR, nCodePoint, static_cast<LPARAM>(nRepeat | (nFlags << 16)));
        }
    }

    static QList<uint> TypedCharacters(const QKeyEvent& event) {
        QList<uint> typed;
        if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
            return typed;
        // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is one entry. Control codes
        // are left out: Enter's 0x0D sends WM_KEYDOWN alone, while 0xE9 passes as a letter.
        for (const uint nCodePoint : event.text().toUcs4()) {
            const bool bControl = nCodePoint < 0x20 || (nCodePoint >= 0x7F && nCodePoint < 0xA0);
            if (!bControl)
                typed.push_back(nCodePoint);
        }
        return typed;
    }

    void keyReleaseEvent(QKeyEvent* pEvent) override {
        const UINT nChar = VirtualKeyOfNativeKey(pEvent->key());
        // While a key is held Qt reports a release before each repeated press; dropping those
        // leaves one WM_KEYUP for the real release.
        if (nChar == 0 || pEvent->isAutoRepeat()) {
            QWidget::keyReleaseEvent(pEvent);
            return;
        }
        // Bits 30 and 31 say that the key was down and is now going up; the low word is the repeat
        // count of 1.
        Send(WM_KEYUP, nChar, static_cast<LPARAM>(1 | (0xC000U << 16)));
    }

    void mousePressEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton)
            SendMouse(WM_LBUTTONDOWN, pEvent);
        if (pEvent->button() == Qt::RightButton)
            SendMouse(WM_RBUTTONDOWN, pEvent);
    }
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() != Qt::LeftButton)
            return;
        // Qt reports the second press of a double click as this event in place of a press. A
        // window class without CS_DBLCLKS gets it as an ordinary button press, so fast clicking
        // loses none.
        SendMouse(m_bDoubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, pEvent);
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton)
            SendMouse(WM_LBUTTONUP, pEvent);
        if (pEvent->button() == Qt::RightButton)
            SendMouse(WM_RBUTTONUP, pEvent);
    }
    void mouseMoveEvent(QMouseEvent* pEvent) override { SendMouse(WM_MOUSEMOVE, pEvent); }

    void wheelEvent(QWheelEvent* pEvent) override {
        // A sideways turn (a tilted wheel, a touchpad) arrives as the turn
        // with Shift held that scrolls sideways.
        const bool bSideways = pEvent->angleDelta().y() == 0;
        const int delta = bSideways ? pEvent->angleDelta().x() : pEvent->angleDelta().y();
        if (delta == 0)
            return;
        const QPoint at = pEvent->position().toPoint();
        UINT nFlags = MouseKeyStates(pEvent->buttons(), pEvent->modifiers());
        if (bSideways)
            nFlags |= MK_SHIFT;
        // The signed delta travels in the high word: -120 is stored as 0xFF88 and reads back as
        // -120 through a short.
        Send(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<UINT>(static_cast<short>(delta))),
             MakePointParam(at.x(), at.y()));
    }

    void closeEvent(QCloseEvent* pEvent) override {
        // The handlers decide; a window that closes destroys itself.
        pEvent->ignore();
        Send(WM_CLOSE, 0, 0);
    }

    void focusInEvent(QFocusEvent* pEvent) override {
        QWidget::focusInEvent(pEvent);
        Send(WM_SETFOCUS, 0, 0);
    }

private:
    // Unlike MouseKeyStates this includes Alt, which accelerators can use.
    static UINT AcceleratorModifiers(Qt::KeyboardModifiers modifiers) {
        UINT nModifiers = 0;
        if (modifiers & Qt::ShiftModifier)
            nModifiers |= FSHIFT;
        if (modifiers & Qt::ControlModifier)
            nModifiers |= FCONTROL;
        if (modifiers & Qt::AltModifier)
            nModifiers |= FALT;
        return nModifiers;
    }

    // The main loop's accelerator translation: not inside the one-message
    // pump, and not while a modal dialog has the keyboard.
    bool TranslateKey(UINT nChar, UINT nModifiers) {
        if (IsInsideMessagePump() || QApplication::activeModalWidget() != nullptr)
            return false;
        // Starts at the window that got the key and climbs through its parents, so a key typed in
        // a view can reach an accelerator of its frame. The first window that takes it ends the
        // search.
        for (CWnd* pWnd = m_pWnd; pWnd != nullptr; pWnd = pWnd->GetParent()) {
            if (pWnd->PreTranslateKey(nChar, nModifiers))
                return true;
        }
        return false;
    }

    // Messages to the window pass through here, so after Disconnect late events get 0 and reach
    // nothing. The window may be gone when this returns.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        if (m_pWnd == nullptr)
            return 0;
        return CWndDispatch::Deliver(m_pWnd, message, wParam, lParam);
    }

    // The window's tooltip for the point, as plain text: names from disk
    // are never taken for markup.
    void ShowToolTip(const QHelpEvent* pEvent) {
        // The window is asked in client coordinates and answers with an area in the same ones,
        // which is moved back to widget coordinates below. Qt hides the tip once the mouse leaves
        // that area.
        const QPoint at = pEvent->pos() - ClientArea().topLeft();
        CRect area;
        const std::string text = m_pWnd != nullptr
                                     ? m_pWnd->GetToolTipText(CPoint{at.x(), at.y()}, &area)
                                     : std::string();
        if (text.empty()) {
            QToolTip::hideText();
            return;
        }
        const QRect rect = QRect(area.left, area.top, area.Width(), area.Height())
                               .translated(ClientArea().topLeft());
        QToolTip::showText(pEvent->globalPos(),
                           Qt::convertFromPlainText(
                               QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                               Qt::WhiteSpaceNoWrap),
                           this, rect);
    }

    void SendMouse(UINT message, QMouseEvent* pEvent) {
        // With a 20-pixel menu a press at (50, 70) in the widget arrives as (50, 50). During a
        // drag the point can lie outside the client area and be negative.
        const QPoint at = pEvent->position().toPoint() - ClientArea().topLeft();
        Send(message, MouseKeyStates(pEvent->buttons(), pEvent->modifiers()),
             MakePointParam(at.x(), at.y()));
    }

    void SendSize() {
        const QRect client = ClientArea();
        const UINT nType = isMaximized()   ? SIZE_MAXIMIZED
                           : isMinimized() ? SIZE_MINIMIZED
                                           : SIZE_RESTORED;
        Send(WM_SIZE, nType, MakePointParam(client.width(), client.height()));
    }

    void SendScroll(int nBar, UINT nSBCode, int nPos) {
        Send(nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, nSBCode, static_cast<LPARAM>(nPos));
    }

    // Qt emits the action after moving the slider but before changing the value. If the value is
    // 10 and a step proposes 11, a handler that sets no position leaves 10, and copying value()
    // back to the slider discards the 11. The framework's handler thus decides where the bar ends
    // up.
    void OnScrollAction(int nBar, int action) {
        QScrollBar* pBar = ExistingScrollBar(nBar);
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                SendScroll(nBar, SB_LINEDOWN, 0);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                SendScroll(nBar, SB_LINEUP, 0);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                SendScroll(nBar, SB_PAGEDOWN, 0);
                break;
            case QAbstractSlider::SliderPageStepSub:
                SendScroll(nBar, SB_PAGEUP, 0);
                break;
            case QAbstractSlider::SliderToMinimum:
                SendScroll(nBar, SB_TOP, 0);
                break;
            case QAbstractSlider::SliderToMaximum:
                SendScroll(nBar, SB_BOTTOM, 0);
                break;
            case QAbstractSlider::SliderMove:
                // The value still holds the old position during a drag, so the dragged one is read
                // from the slider.
                SendScroll(nBar, SB_THUMBTRACK, pBar->sliderPosition());
                break;
            default:
                break;
        }
        // The handler set the position it wants; the bar shows that one.
        if (m_pWnd != nullptr)
            pBar->setSliderPosition(pBar->value());
    }

    void PlaceBars() {
        const int menu = MenuHeight();
        if (m_pMenuBar != nullptr)
            m_pMenuBar->setGeometry(0, 0, width(), menu);
        // A hidden bar has thickness 0. With both shown, the vertical one stops above the
        // horizontal one and the corner stays free: in a 400 by 300 host with a 20-pixel menu and
        // 16-pixel bars they are 264 high and 384 wide.
        const int vert = BarThickness(SB_VERT);
        const int horz = BarThickness(SB_HORZ);
        if (QScrollBar* pBar = ExistingScrollBar(SB_VERT)) {
            pBar->setGeometry(width() - vert, menu, vert, std::max(0, height() - menu - horz));
        }
        if (QScrollBar* pBar = ExistingScrollBar(SB_HORZ)) {
            pBar->setGeometry(0, height() - horz, std::max(0, width() - vert), horz);
        }
    }

    CWnd* m_pWnd;  // non-owning; null once the CWnd let go
    QMenuBar* m_pMenuBar = nullptr;
    std::array<QScrollBar*, 2> m_bars{};  // SB_HORZ, SB_VERT; children
    std::map<UINT, int> m_timers;         // the window's timers -> Qt's
    bool m_bDoubleClicks;
    bool m_bRedrawOnResize;
};

// Gives null for a widget of another class, on which the functions below do nothing or answer
// false or 0. It has to be dynamic_cast, since WindowHost has no Q_OBJECT for qobject_cast.
WindowHost* HostOf(HWND hWnd) {
    return dynamic_cast<WindowHost*>(FromHandle<QWidget>(hWnd));
}

}  // namespace

// A parent widget owns the new host; without one, whoever holds the handle must see to its
// destruction. The widget is not shown here.
HWND CWindowHost::Create(CWnd* pWnd, HWND hParent, bool bTopLevel, const CREATESTRUCT& cs) {
    QWidget* pParent = hParent != nullptr ? FromHandle<QWidget>(hParent) : nullptr;
    return ToHandle<HWND>(new WindowHost(pWnd, pParent, bTopLevel, cs));
}

bool CWindowHost::IsHost(HWND hWnd) {
    return HostOf(hWnd) != nullptr;
}

// The widget lives on and still receives Qt events, but they no longer reach the CWnd. This has to
// happen before the CWnd goes, because the host keeps a bare pointer to it.
void CWindowHost::Disconnect(HWND hWnd) {
    if (WindowHost* pHost = HostOf(hWnd))
        pHost->Disconnect();
}

void CWindowHost::SetMenuBar(HWND hWnd, HMENU hMenuBar) {
    if (WindowHost* pHost = HostOf(hWnd)) {
        // A handle to something other than a QMenuBar casts to null and acts like no menu.
        pHost->SetMenuBar(
            hMenuBar == nullptr ? nullptr : qobject_cast<QMenuBar*>(FromHandle<QWidget>(hMenuBar)));
    }
}

CRect CWindowHost::ClientArea(HWND hWnd) {
    if (WindowHost* pHost = HostOf(hWnd))
        return ToCRect(pHost->ClientArea());
    // Widgets that are not hosts have no bars to leave out, so their whole rectangle counts.
    return hWnd == nullptr ? CRect{} : ToCRect(FromHandle<QWidget>(hWnd)->rect());
}

// Qt moves a position outside the new range to its nearest end.
void CWindowHost::SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos) {
    if (WindowHost* pHost = HostOf(hWnd))
        pHost->ScrollBar(nBar)->setRange(nMinPos, nMaxPos);
}

void CWindowHost::GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
    *lpMinPos = 0;
    *lpMaxPos = 0;
    // Asking does not create a bar: a window without one reports the range 0 to 0 set above.
    if (WindowHost* pHost = HostOf(hWnd)) {
        if (const QScrollBar* pBar = pHost->ExistingScrollBar(nBar)) {
            *lpMinPos = pBar->minimum();
            *lpMaxPos = pBar->maximum();
        }
    }
}

int CWindowHost::SetScrollPos(HWND hWnd, int nBar, int nPos) {
    WindowHost* pHost = HostOf(hWnd);
    if (pHost == nullptr)
        return 0;
    QScrollBar* pBar = pHost->ScrollBar(nBar);
    const int nOld = pBar->value();
    // Qt limits the position to the range, so the range must be set first: 150 in a range of 0 to
    // 100 becomes 100. No scroll message results, so a scroll handler can call this without
    // starting another round.
    pBar->setValue(nPos);
    return nOld;
}

int CWindowHost::GetScrollPos(HWND hWnd, int nBar) {
    WindowHost* pHost = HostOf(hWnd);
    if (pHost == nullptr)
        return 0;
    const QScrollBar* pBar = pHost->ExistingScrollBar(nBar);
    return pBar == nullptr ? 0 : pBar->value();
}

void CWindowHost::SetScrollPage(HWND hWnd, int nBar, int nPage) {
    // A page of 0, as from an empty client area, is raised to 1 so that paging still moves.
    if (WindowHost* pHost = HostOf(hWnd))
        pHost->ScrollBar(nBar)->setPageStep(std::max(1, nPage));
}

void CWindowHost::ShowScrollBar(HWND hWnd, int nBar, bool bShow) {
    WindowHost* pHost = HostOf(hWnd);
    if (pHost == nullptr)
        return;
    // SB_BOTH is no index into the bars. Each bar that changes sends its own WM_SIZE, so the first
    // one arrives before the second bar has changed.
    if (nBar == SB_BOTH) {
        pHost->ShowScrollBar(SB_HORZ, bShow);
        pHost->ShowScrollBar(SB_VERT, bShow);
    } else {
        pHost->ShowScrollBar(nBar, bShow);
    }
}

void CWindowHost::ScrollClientArea(HWND hWnd, int xAmount, int yAmount) {
    if (WindowHost* pHost = HostOf(hWnd))
        pHost->scroll(xAmount, yAmount, pHost->ClientArea());
}

bool CWindowHost::SetTimer(HWND hWnd, UINT nIDEvent, UINT nElapse) {
    WindowHost* pHost = HostOf(hWnd);
    if (pHost == nullptr)
        return false;
    pHost->SetTimer(nIDEvent, nElapse);
    return true;
}

bool CWindowHost::KillTimer(HWND hWnd, UINT nIDEvent) {
    WindowHost* pHost = HostOf(hWnd);
    return pHost != nullptr && pHost->KillTimer(nIDEvent);
}

bool CWindowHost::PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHost* pHost = HostOf(hWnd);
    if (pHost == nullptr)
        return false;
    // Qt's queue owns the event and deletes it after delivery, or with the host if that goes
    // first. True means queued, not handled; anything lParam points to must last until delivery.
    QCoreApplication::postEvent(pHost, new PostedMessageEvent(message, wParam, lParam));
    return true;
}
