#include "platform/ui/WindowSystem.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/MessagePump.h"
#include "platform/ui/WinApp.h"

namespace {

// The one-message pump looks at the window system at most this often; in
// between a call costs a clock read.
constexpr std::chrono::milliseconds kPumpInterval{10};

bool IsUserInput(const QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The window system's application: every event passes through notify, where
// the one-message pump holds back all input but the first, and dialog boxes
// get the program's dialog colours.
class CQtApplication : public QApplication {
public:
    CQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Runs one round of the event loop letting through at most one input
    // event; the others wait for a later round. A menu that this event
    // opened keeps the round going until it closes, as the old menu's loop
    // ran inside the one message: the command that pumps waits for it.
    bool PumpOne() {
        const bool bPopupBefore = QApplication::activePopupWidget() != nullptr;
        m_nPumpBaseDepth = m_nNotifyDepth;
        m_bPumping = true;
        m_bAdmitted = false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_bPumping = false;
        for (auto& [pReceiver, pEvent] : m_deferred) {
            if (!pReceiver.isNull())
                QCoreApplication::postEvent(pReceiver.data(), pEvent.release());
        }
        m_deferred.clear();
        if (!bPopupBefore)
            RunWhilePopupOpen();
        return m_bAdmitted;
    }

    bool notify(QObject* pReceiver, QEvent* pEvent) override {
        const int nDepth = ++m_nNotifyDepth;
        const bool bTopLevelEvent = m_bPumping && nDepth == m_nPumpBaseDepth + 1;
        if (bTopLevelEvent && IsUserInput(pEvent)) {
            if (m_bAdmitted) {
                m_deferred.emplace_back(QPointer<QObject>(pReceiver),
                                        std::unique_ptr<QEvent>(pEvent->clone()));
                --m_nNotifyDepth;
                return true;
            }
            m_bAdmitted = true;
        }
        if (pEvent->type() == QEvent::Show)
            ColourDialog(pReceiver);
        const bool bResult = QApplication::notify(pReceiver, pEvent);
        --m_nNotifyDepth;
        return bResult;
    }

private:
    // Everything goes through while the popup is open: the menu needs the
    // user's every key and click.
    static void RunWhilePopupOpen() {
        while (QApplication::activePopupWidget() != nullptr)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    static void ColourDialog(QObject* pReceiver) {
        if (auto* pDialog = qobject_cast<QDialog*>(pReceiver))
            CWindowSystem::GiveDialogColours(ToHandle<HWND>(static_cast<QWidget*>(pDialog)));
    }

    int m_nNotifyDepth = 0;
    int m_nPumpBaseDepth = 0;
    bool m_bPumping = false;
    bool m_bAdmitted = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_deferred;
};

std::unique_ptr<CQtApplication>& QtApplication() {
    static std::unique_ptr<CQtApplication> application;
    return application;
}

int g_argc = 0;
bool g_bMainLoopRunning = false;
std::vector<char*> g_argv;

bool QtPumpOneMessage() {
    static auto s_lastCheck = std::chrono::steady_clock::time_point{};
    const auto now = std::chrono::steady_clock::now();
    if (now - s_lastCheck < kPumpInterval || !QtApplication())
        return false;
    s_lastCheck = now;
    return QtApplication()->PumpOne();
}

}  // namespace

void CWindowSystem::Start(int argc, char** argv, const std::string& appName,
                          const std::string& appVersion) {
    if (!QtApplication()) {
        g_argc = argc;
        g_argv.assign(argv, argv + argc);
        g_argv.push_back(nullptr);
        QtApplication() = std::make_unique<CQtApplication>(g_argc, g_argv.data());
        QApplication::setQuitOnLastWindowClosed(false);
        SetMessagePumpBackend(&QtPumpOneMessage);
    }
    QCoreApplication::setApplicationName(QString::fromStdString(appName));
    QCoreApplication::setApplicationVersion(QString::fromStdString(appVersion));
}

bool CWindowSystem::IsStarted() {
    return QtApplication() != nullptr;
}

void CWindowSystem::Stop() {
    if (!QtApplication())
        return;
    // Windows destroyed while handling their own events go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessagePumpBackend(nullptr);
    QtApplication().reset();
}

void CWindowSystem::RunEventLoop(const std::function<bool(long lCount)>& onIdle) {
    auto* pDispatcher = QAbstractEventDispatcher::instance();
    bool bInsideIdle = false;
    const QMetaObject::Connection idle =
        QObject::connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, pDispatcher, [&] {
            // Idle time is the main loop's own: not inside the pump, not in a modal dialog.
            if (bInsideIdle || IsInsideMessagePump() ||
                QApplication::activeModalWidget() != nullptr) {
                return;
            }
            bInsideIdle = true;
            for (long lCount = 0; onIdle(lCount); ++lCount) {
            }
            bInsideIdle = false;
        });
    g_bMainLoopRunning = true;
    QApplication::exec();
    g_bMainLoopRunning = false;
    QObject::disconnect(idle);
}

void CWindowSystem::QuitEventLoop() {
    // Without a main loop to end (tests drive the windows from outside it),
    // the quit would stay pending and end every modal loop that starts later.
    if (g_bMainLoopRunning)
        QCoreApplication::exit(0);
}

void CWindowSystem::ShowWaitCursor(bool bShow) {
    if (!QtApplication())
        return;
    if (bShow) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void CWindowSystem::GiveDialogColours(HWND hDialog) {
    QWidget* pDialog = FromHandle<QWidget>(hDialog);
    if (pDialog->property("dialogColours").toBool() || AfxGetApp() == nullptr)
        return;
    pDialog->setProperty("dialogColours", true);
    // The surface, buttons and static texts; list boxes and edit fields
    // keep the system's colours.
    QPalette palette = pDialog->palette();
    const QColor background = ToQColor(AfxGetApp()->GetDialogBkColor());
    const QColor text = ToQColor(AfxGetApp()->GetDialogTextColor());
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    pDialog->setPalette(palette);
}
