/*
 * Builds Qt key, mouse, wheel and help events from Windows-style arguments and hands them to the
 * widget that would get them. The Simulate functions send at once and return after the handlers
 * have run, while the Post functions queue their events for a running event loop. A handler that
 * opens a modal loop keeps a Simulate call from returning, so work meant for inside that loop is
 * queued beforehand with a Post function, RunLater or RunWhenDialogReady. The ActiveDialog
 * functions then read what the modal dialog shows at that moment.
 */
#include "platform/ui/SimulatedInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <memory>

#include "platform/ui/Menu.h"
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

// Looks the target up afresh on each call, so the answer follows menus and dialogs as they open
// and close.
QWidget* KeyTarget(CWnd* pWnd) {
    // An open menu has the keyboard, then an open modal dialog.
    if (QWidget* pPopup = QApplication::activePopupWidget())
        return pPopup;
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        QWidget* pFocus = pModal->focusWidget();
        return pFocus != nullptr ? pFocus : pModal;
    }
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    // The whole top-level window is asked, so the focus may be on a widget outside pWnd.
    QWidget* pFocus = pWidget->window()->focusWidget();
    return pFocus != nullptr ? pFocus : pWidget;
}

// Goes through screen coordinates, so that any offset between the client area and the widget's own
// corner is taken into account.
QPoint ToWidget(CWnd* pWnd, CPoint point) {
    CPoint screen = point;
    pWnd->ClientToScreen(&screen);
    return FromHandle<QWidget>(pWnd->GetSafeHwnd())->mapFromGlobal(QPoint(screen.x, screen.y));
}

// The menu bar and a left-button press on a popup's title in it; no bar
// when the frame has no such popup.
struct MenuBarPress {
    QMenuBar* pBar = nullptr;
    // Held by pointer so that one caller can send the event and keep it, while the other gives it
    // away to the queue.
    std::unique_ptr<QMouseEvent> pPress;
};

MenuBarPress PressOnMenuTitle(CWnd* pFrame, int nPopup) {
    const CMenu* pMenu = pFrame->GetMenu();
    const CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(nPopup) : nullptr;
    // Covers a frame without a menu as well as a position without a popup.
    if (pPopup == nullptr)
        return {};
    auto* pBar = qobject_cast<QMenuBar*>(FromHandle<QWidget>(pMenu->m_hMenu));
    // The title's place is found through the action that stands for the popup in the bar; its
    // centre is a point sure to hit it.
    const QPointF local =
        pBar->actionGeometry(FromHandle<QMenu>(pPopup->m_hMenu)->menuAction()).center();
    return {pBar,
            std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, local, pBar->mapToGlobal(local),
                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)};
}

}  // namespace

void SimulateKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers) {
    const int nKey = NativeKeyOfVirtualKey(nVirtualKey);
    QWidget* pTarget = KeyTarget(pWnd);
    QKeyEvent press(QEvent::KeyPress, nKey, ModifiersOf(nModifiers));
    // The press is handled completely before the release is made. If it starts a modal loop, the
    // release waits until that loop ends.
    QApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, ModifiersOf(nModifiers));
    QApplication::sendEvent(pTarget, &release);
}

void SimulateTyping(CWnd* pWnd, std::string_view text) {
    QWidget* pTarget = KeyTarget(pWnd);
    const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Goes by code point rather than by QString unit, so a character stored as a surrogate pair is
    // still one key press.
    for (const uint nCodePoint : typed.toUcs4()) {
        const QString character =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&nCodePoint), 1);
        // Only ASCII letters and digits have a Qt key code equal to their upper-case character.
        // For "a" the key is 0x41, Qt::Key_A, while the event's text stays "a".
        const bool bLetterOrDigit = nCodePoint < 0x80 && character[0].isLetterOrNumber();
        // Punctuation and non-ASCII characters keep this key; the receiver learns them from the
        // event's text.
        int nKey = Qt::Key_unknown;
        if (bLetterOrDigit)
            nKey = character.toUpper()[0].unicode();
        if (nCodePoint == ' ')
            nKey = Qt::Key_Space;
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, character);
        QApplication::sendEvent(pTarget, &press);
        QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier, character);
        QApplication::sendEvent(pTarget, &release);
    }
}

void PostKeyStroke(CWnd* pWnd, UINT nVirtualKey, UINT nModifiers) {
    const int nKey = NativeKeyOfVirtualKey(nVirtualKey);
    // The target is chosen now, not on delivery: a menu or dialog that opens in between does not
    // get these keys.
    QWidget* pTarget = KeyTarget(pWnd);
    // Posted events must be on the heap, because Qt's queue takes ownership and deletes them.
    QApplication::postEvent(pTarget,
                            new QKeyEvent(QEvent::KeyPress, nKey, ModifiersOf(nModifiers)));
    QApplication::postEvent(pTarget,
                            new QKeyEvent(QEvent::KeyRelease, nKey, ModifiersOf(nModifiers)));
}

void SimulateMouse(CWnd* pWnd, UINT message, CPoint point) {
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    const QPointF local = ToWidget(pWnd, point);
    const QPointF global = pWidget->mapToGlobal(local);
    // These starting values describe a move, which changes no button but reports those held down.
    // Any message not listed below is sent as a move too.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = QApplication::mouseButtons();
    switch (message) {
        case WM_LBUTTONDOWN:
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            // In Qt the held buttons include the one just pressed, but on release no longer the
            // one let go.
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

void SimulateWheel(CWnd* pWnd, CPoint point, int nDelta, UINT nModifiers, bool bSideways) {
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    const QPointF local = ToWidget(pWnd, point);
    // Qt reads sideways turning from x and ordinary turning from y, so just one of them is set.
    const QPoint angle = bSideways ? QPoint(nDelta, 0) : QPoint(0, nDelta);
    QWheelEvent event(local, pWidget->mapToGlobal(local), QPoint(), angle, Qt::NoButton,
                      ModifiersOf(nModifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

std::string SimulateToolTip(CWnd* pWnd, CPoint point) {
    QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    const QPoint local = ToWidget(pWnd, point);
    // A tooltip that fades out still shows: it goes at once.
    for (QWidget* pTopLevel : QApplication::topLevelWidgets()) {
        // The name Qt gives its own tooltip label. Left showing, it would make the check below
        // report an earlier tooltip as the answer to this event.
        if (pTopLevel->objectName() == QStringLiteral("qtooltip_label"))
            pTopLevel->hide();
    }
    QHelpEvent event(QEvent::ToolTip, local, pWidget->mapToGlobal(local));
    QApplication::sendEvent(pWidget, &event);
    if (!QToolTip::isVisible())
        return {};
    // Tooltip text may be rich text; the conversion drops tags and resolves entities.
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText().toStdString();
}

void ProcessPendingEvents() {
    // Handling an event can post further ones, which the next round picks up. The fixed count
    // keeps events that go on posting themselves from holding the caller here forever.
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
        // Asked before the clock is looked at, so done runs at least once even with a timeout of
        // 0, and success on the last pass still counts.
        if (done())
            return true;
        if (clock.elapsed() >= nTimeoutMs)
            return false;
        // Gives up the processor for a moment instead of spinning while waiting.
        QThread::msleep(1);
    }
}

void SimulateMenuBarClick(CWnd* pFrame, int nPopup) {
    if (MenuBarPress press = PressOnMenuTitle(pFrame, nPopup); press.pBar != nullptr)
        QApplication::sendEvent(press.pBar, press.pPress.get());
}

void PostMenuBarClick(CWnd* pFrame, int nPopup) {
    if (MenuBarPress press = PressOnMenuTitle(pFrame, nPopup); press.pBar != nullptr)
        QApplication::postEvent(press.pBar, press.pPress.release());
}

void SimulateMenuHover(int nPos) {
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without an open menu, or with a position outside it, nothing is sent. Positions count the
    // menu's actions from 0, separators included.
    if (pMenu == nullptr || nPos < 0 || nPos >= pMenu->actions().size())
        return;
    const QPointF local = pMenu->actionGeometry(pMenu->actions().at(nPos)).center();
    QMouseEvent move(QEvent::MouseMove, local, pMenu->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pMenu, &move);
}

bool IsMenuOpen() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

void RunLater(int nMilliseconds, std::function<void()> action) {
    // With qApp as the context object the action runs in the application's thread, and not at all
    // once the application object is gone.
    QTimer::singleShot(nMilliseconds, qApp, std::move(action));
}

namespace {

bool IsDialogReady(const std::string& title) {
    const QWidget* pModal = QApplication::activeModalWidget();
    // The focus test matters because a dialog can be active before any control could take a key;
    // KeyTarget would then fall back to the dialog itself.
    return pModal != nullptr && pModal->windowTitle().toStdString() == title &&
           pModal->focusWidget() != nullptr;
}

// Runs the action once: each call either runs it and stops, or passes it on to the next timer.
// Every retry starts from the event loop, so long waits do not deepen the stack.
void PollForDialog(const std::string& title, std::function<void()> action,
                   std::chrono::steady_clock::time_point deadline) {
    if (IsDialogReady(title) || std::chrono::steady_clock::now() >= deadline) {
        action();
        return;
    }
    // The title is captured by copy because the caller's string may be gone by then. The lambda is
    // mutable so that the action can be moved out of it rather than copied.
    QTimer::singleShot(10, qApp, [title, action = std::move(action), deadline]() mutable {
        PollForDialog(title, std::move(action), deadline);
    });
}

}  // namespace

void RunWhenDialogReady(const std::string& title, std::function<void()> action, int nTimeoutMs) {
    // Fixed once here and handed along, so the retries share one time limit; the steady clock
    // ignores changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Even the first check waits for the event loop. The caller can therefore call this first and
    // then open the dialog, whose own loop runs the timer.
    QTimer::singleShot(0, qApp, [title, action = std::move(action), deadline]() mutable {
        PollForDialog(title, std::move(action), deadline);
    });
}

std::string ActiveDialogTitle() {
    const QWidget* pModal = QApplication::activeModalWidget();
    return pModal == nullptr ? std::string() : pModal->windowTitle().toStdString();
}

std::vector<std::string> ActiveDialogButtons() {
    std::vector<std::string> texts;
    if (const QWidget* pModal = QApplication::activeModalWidget()) {
        for (const QPushButton* pButton : pModal->findChildren<QPushButton*>()) {
            // Hidden buttons are left out. The texts keep the "&" that marks a mnemonic.
            if (pButton->isVisible())
                texts.push_back(pButton->text().toStdString());
        }
    }
    return texts;
}

std::vector<std::string> ActiveDialogTexts() {
    std::vector<std::string> texts;
    if (const QWidget* pModal = QApplication::activeModalWidget()) {
        for (const QLabel* pLabel : pModal->findChildren<QLabel*>()) {
            // Labels without text, such as one holding only an icon, are passed over.
            if (pLabel->isVisible() && !pLabel->text().isEmpty())
                texts.push_back(pLabel->text().toStdString());
        }
    }
    return texts;
}

std::string ActiveDialogToolTip() {
    const QWidget* pModal = QApplication::activeModalWidget();
    return pModal == nullptr ? std::string() : pModal->toolTip().toStdString();
}

std::string ShownText(CWnd* pWnd) {
    const QWidget* pWidget = FromHandle<QWidget>(pWnd->GetSafeHwnd());
    // A label's own text is what is drawn, which can differ from the window text returned for
    // other controls.
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget))
        return pLabel->text().toStdString();
    return pWnd->GetWindowText();
}

COLORREF ActiveDialogPixel(CPoint point) {
    QWidget* pModal = QApplication::activeModalWidget();
    // No dialog gives 0, the same value as a black pixel.
    if (pModal == nullptr)
        return 0;
    const QRgb pixel = pModal->grab().toImage().pixel(point.x, point.y);
    // QRgb holds red in the high colour byte and COLORREF in the lowest, so the channels are
    // repacked: pure red becomes 0x0000FF.
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}
