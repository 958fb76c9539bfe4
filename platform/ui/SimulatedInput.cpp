#include "platform/ui/SimulatedInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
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
