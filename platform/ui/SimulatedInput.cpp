#include "platform/ui/SimulatedInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocumentFragment>
#include <QThread>
#include <QToolTip>
#include <QWidget>

#include "platform/ui/NativeKeys.h"
#include "platform/ui/Wnd.h"

namespace {

Qt::KeyboardModifiers ModifiersOf(UINT nModifiers) {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if ((nModifiers & FSHIFT) != 0)
        modifiers |= Qt::ShiftModifier;
    if ((nModifiers & FCONTROL) != 0)
        modifiers |= Qt::ControlModifier;
    if ((nModifiers & FALT) != 0)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

QWidget* KeyTarget(CWnd* pWnd) {
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    QWidget* pFocus = pWidget->window()->focusWidget();
    return pFocus != nullptr ? pFocus : pWidget;
}

QPoint ToWidget(CWnd* pWnd, CPoint point) {
    CPoint screen = point;
    pWnd->ClientToScreen(&screen);
    return FromHandle<QWidget>(pWnd->GetSafeHwnd())->mapFromGlobal(QPoint(screen.x, screen.y));
}

}  // namespace

void SimulateKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers) {
    const int nKey = NativeKeyOfVirtualKey(nVirtualKey);
    QWidget* pTarget = KeyTarget(pWnd);
    QKeyEvent press(QEvent::KeyPress, nKey, ModifiersOf(nModifiers));
    QApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, ModifiersOf(nModifiers));
    QApplication::sendEvent(pTarget, &release);
}

void PostKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers) {
    const int nKey = NativeKeyOfVirtualKey(nVirtualKey);
    QWidget* pTarget = KeyTarget(pWnd);
    QApplication::postEvent(pTarget,
                            new QKeyEvent(QEvent::KeyPress, nKey, ModifiersOf(nModifiers)));
    QApplication::postEvent(pTarget,
                            new QKeyEvent(QEvent::KeyRelease, nKey, ModifiersOf(nModifiers)));
}

void SimulateMouse(CWnd* pWnd, UINT message, CPoint point) {
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    const QPointF local = ToWidget(pWnd, point);
    const QPointF global = pWidget->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = QApplication::mouseButtons();
    switch (message) {
        case WM_LBUTTONDOWN:
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            buttons = Qt::LeftButton;
            break;
        case WM_LBUTTONDBLCLK:
            type = QEvent::MouseButtonDblClick;
            button = Qt::LeftButton;
            buttons = Qt::LeftButton;
            break;
        case WM_LBUTTONUP:
            type = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
            buttons = Qt::NoButton;
            break;
        default:
            break;
    }
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

void ProcessPendingEvents() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool ProcessEventsUntil(const std::function<bool()>& done, int nTimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        ProcessPendingEvents();
        if (done())
            return true;
        if (clock.elapsed() >= nTimeoutMs)
            return false;
        QThread::msleep(1);
    }
}

std::string RestMouseAt(CWnd* pWnd, CPoint point) {
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    const QPoint local = ToWidget(pWnd, point);
    // A tip shown before goes after the window system's short delay.
    QToolTip::hideText();
    ProcessEventsUntil([] { return !QToolTip::isVisible(); }, 5000);
    QHelpEvent event(QEvent::ToolTip, local, pWidget->mapToGlobal(local));
    QApplication::sendEvent(pWidget, &event);
    if (!QToolTip::isVisible())
        return {};
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText().toStdString();
}
