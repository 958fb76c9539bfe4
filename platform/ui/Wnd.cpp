#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <new>
#include <optional>
#include <unordered_map>

#include "platform/ui/DC.h"
#include "platform/ui/ElidedText.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WndDispatch.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// These properties live on the widget, not in a CWnd, so that a control can be found by ID and its
// style recovered before any CWnd is attached to it.
const char* const kIdProperty = "frameworkId";
const char* const kStyleProperty = "frameworkStyle";
const char* const kTextProperty = "frameworkText";  // the text as given, whatever it shows

std::unordered_map<HWND, CWnd*>& PermanentWindows() {
    static std::unordered_map<HWND, CWnd*> windows;
    return windows;
}

QWidget* WidgetOf(HWND hWnd) {
    return FromHandle<QWidget>(hWnd);
}

QRect ToQRect(const CRect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

CRect ToCRect(const QRect& rect) {
    // QRect::right() is left + width - 1, but CRect's right edge lies just outside, so the edges
    // are computed: left 10 and width 100 give right 110, not 109.
    return CRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The message being handled, for Default.
struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
// Handlers get unpacked arguments, so the raw parameters wait here until Default passes them on.
CurrentMessage g_current;

// Where a window's client area starts inside its widget.
QPoint ClientOrigin(QWidget* pWidget) {
    // Menu and scroll bars share the host's widget, so client and widget coordinates differ. Under
    // a menu bar 20 pixels high, client point (0, 0) is widget point (0, 20).
    const HWND hWnd = ToHandle<HWND>(pWidget);
    if (!CWindowHost::IsHost(hWnd))
        return QPoint(0, 0);
    const CRect client = CWindowHost::ClientArea(hWnd);
    return QPoint(client.left, client.top);
}

QSize DefaultTopLevelSize() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return QSize(640, 480);
    const QSize available = pScreen->availableSize();
    // Three quarters of the free screen, but at least 640 by 480: 1920 by 1040 gives 1440 by 780,
    // while 800 by 600 would give 600 by 450 and is raised to the minimum.
    return QSize(std::max(640, available.width() * 3 / 4),
                 std::max(480, available.height() * 3 / 4));
}

// A static control shows "&" as a mnemonic unless SS_NOPREFIX: "&&" is one
// "&", a single "&" is dropped.
QString StaticText(std::string_view text, bool bNoPrefix) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (bNoPrefix)
        return shown;
    QString plain;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Skipping the "&" and then adding whatever follows covers both cases: "&Save && Exit"
        // becomes "Save & Exit". An "&" at the very end has nothing after it and stays.
        if (shown[i] == QLatin1Char('&') && i + 1 < shown.size())
            ++i;
        plain += shown[i];
    }
    return plain;
}

// A window's text as it shows: a static control's with its mnemonics, a
// button's, a window's title. The bytes as given are kept beside it.
void ShowText(QWidget* pWidget, std::string_view text, DWORD dwStyle) {
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        const QString plain = StaticText(text, (dwStyle & SS_NOPREFIX) != 0);
        if ((dwStyle & SS_PATHELLIPSIS) != 0) {
            // What does not fit loses its middle; the whole text is the tooltip.
            bool bElided = false;
            // The label's present width decides what is cut, so a label needs its size before its
            // text.
            pLabel->setText(
                ElideLinesInMiddle(plain, pLabel->fontMetrics(), pLabel->width(), &bElided));
            pLabel->setToolTip(bElided ? plain : QString());
        } else {
            pLabel->setText(plain);
        }
    } else if (auto* pLine = qobject_cast<QLineEdit*>(pWidget)) {
        pLine->setText(shown);
    } else if (auto* pLines = qobject_cast<QPlainTextEdit*>(pWidget)) {
        pLines->setPlainText(shown);
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        pButton->setText(shown);
    } else if (pWidget->windowTitle() != shown) {
        pWidget->setWindowTitle(shown);
    }
    // GetWindowText reads this back, since the widget may show a shortened text, one without its
    // mnemonics, or one changed by decoding bytes that are not UTF-8.
    pWidget->setProperty(kTextProperty,
                         QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void DestroyPermanentChildren(QWidget* pWidget) {
    // The loop walks a copy of the list, because the handlers that DestroyWindow runs may add or
    // remove children.
    const QObjectList children = pWidget->children();
    for (QObject* pChild : children) {
        auto* pChildWidget = qobject_cast<QWidget*>(pChild);
        if (pChildWidget == nullptr)
            continue;
        if (CWnd* pWnd = CWnd::FromHandlePermanent(ToHandle<HWND>(pChildWidget))) {
            pWnd->DestroyWindow();
        } else {
            // A widget without a CWnd gets no message itself, but registered windows may sit
            // deeper inside it. Qt deletes the widget along with its parent.
            DestroyPermanentChildren(pChildWidget);
        }
    }
}

// Searches depth first: a child, then everything below it, then its next sibling. With duplicate
// IDs the first one met in that order wins.
QWidget* FindDescendant(QWidget* pWidget, UINT nID) {
    for (QObject* pChild : pWidget->children()) {
        auto* pChildWidget = qobject_cast<QWidget*>(pChild);
        if (pChildWidget == nullptr)
            continue;
        // A widget without the property would read as 0, so validity is checked first; otherwise a
        // search for ID 0 would match any unmarked widget.
        const QVariant id = pChildWidget->property(kIdProperty);
        if (id.isValid() && id.toUInt() == nID)
            return pChildWidget;
        if (QWidget* pFound = FindDescendant(pChildWidget, nID))
            return pFound;
    }
    return nullptr;
}

}  // namespace

LRESULT CWndDispatch::Deliver(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages nest, since a handler may send others. Restoring the outer message at the end,
    // after a failure too, lets the outer handler still call Default for its own.
    const CurrentMessage saved = g_current;
    g_current = CurrentMessage{message, wParam, lParam};
    LRESULT lResult = 0;
    // Exceptions end here because Qt does not support their passing through its event handlers.
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // A failing creation is refused and a failing repaint skipped, both
        // silently; any other failure is reported and the program goes on.
        lResult = message == WM_CREATE ? -1 : 0;
        if (message != WM_CREATE && message != WM_PAINT) {
            UINT nIDPrompt =
                message == WM_COMMAND ? AFX_IDP_COMMAND_FAILURE : AFX_IDP_INTERNAL_FAILURE;
            try {
                // Rethrowing inside the handler recovers the exception's type. Only a lack of
                // memory changes the prompt; the empty catch keeps the one chosen above.
                throw;
            } catch (const std::bad_alloc&) {
                nIDPrompt = AFX_IDP_FAILED_MEMORY_ALLOC;
            } catch (...) {
            }
            AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION);
        }
    }
    g_current = saved;
    return lResult;
}

CWnd::CWnd() = default;

// The derived parts are already gone, so virtual calls made from here reach CWnd's own versions. A
// class whose overrides must see the destruction has to call DestroyWindow earlier.
CWnd::~CWnd() {
    // A stand-in for a child leaves the child alone.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    const auto it = PermanentWindows().find(hWnd);
    return it == PermanentWindows().end() ? nullptr : it->second;
}

// An override may change cs before any window exists; returning false makes Create fail with
// nothing to undo.
bool CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return true;
}

bool CWnd::Create(std::string_view windowName, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd,
                  UINT nID, void* pCreateParams) {
    // A string_view need not end in a null, but lpszName must. The copy lives until Create
    // returns, so it still holds during WM_CREATE.
    const std::string name(windowName);
    CREATESTRUCT cs;
    cs.lpCreateParams = pCreateParams;
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = dwStyle;
    cs.lpszName = name.c_str();
    if (!PreCreateWindow(cs))
        return false;

    // From here on cs counts and not the parameters, since PreCreateWindow may have changed the
    // style, parent, place or title.
    const bool bChild = (cs.style & WS_CHILD) != 0;
    QWidget* pParentWidget = cs.hwndParent != nullptr ? WidgetOf(cs.hwndParent) : nullptr;
    const HWND hWnd = CWindowHost::Create(this, cs.hwndParent, !bChild, cs);
    // Registered before WM_CREATE goes out, so that its handler can already use m_hWnd and be
    // found by handle.
    AttachWindow(hWnd, nID, cs.style);
    QWidget* pHost = WidgetOf(hWnd);
    pHost->setWindowTitle(QString::fromUtf8(cs.lpszName));
    if (bChild) {
        // The place is given in the parent's client coordinates and shifted into the parent
        // widget's: y 5 below a menu bar 20 pixels high becomes 25.
        pHost->setGeometry(
            QRect(QPoint(cs.x, cs.y) + ClientOrigin(pParentWidget), QSize(cs.cx, cs.cy)));
    } else if (cs.cx > 0 && cs.cy > 0) {
        pHost->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    } else {
        // A width or height of zero or less asks for the default size, and the given position is
        // then not applied.
        pHost->resize(DefaultTopLevelSize());
    }
    if ((cs.style & WS_DISABLED) != 0)
        pHost->setEnabled(false);

    // Sent once the size is set but before the window shows, so the handler can lay out children
    // unseen. The -1 comes from a handler that refuses or from Deliver after an exception.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return false;
    }
    // The handler may have destroyed the window and still returned success; m_hWnd is then null
    // and the widget, already waiting for deletion, must not be shown.
    if (m_hWnd != nullptr && (cs.style & WS_VISIBLE) != 0)
        pHost->show();
    return m_hWnd != nullptr;
}

void CWnd::AttachWindow(HWND hWnd, UINT nID, DWORD dwStyle) {
    m_hWnd = hWnd;
    m_nID = nID;
    m_dwStyle = dwStyle;
    // Replaces an earlier entry for this handle, so the CWnd attached last is the one lookups
    // return.
    PermanentWindows()[hWnd] = this;
    QWidget* pWidget = WidgetOf(hWnd);
    pWidget->setProperty(kIdProperty, nID);
    // A window destroyed from outside leaves no dangling handle behind.
    QObject::connect(pWidget, &QObject::destroyed, [hWnd] {
        // The handle is captured, not this, because the CWnd may be gone by now. After Detach
        // there is no entry left, so a window ended by DestroyWindow does not get PostNcDestroy
        // twice.
        const auto it = PermanentWindows().find(hWnd);
        if (it == PermanentWindows().end())
            return;
        CWnd* pWnd = it->second;
        // Entry and handle are cleared before PostNcDestroy, whose override may delete the object:
        // the destructor must not find a window to destroy again.
        PermanentWindows().erase(it);
        pWnd->m_hWnd = nullptr;
        pWnd->PostNcDestroy();
    });
}

void CWnd::SetDlgCtrlID(UINT nID) {
    m_nID = nID;
    // The ID is kept twice: GetDlgItem searches the widget's property, not the member, so both
    // have to change together.
    if (m_hWnd != nullptr)
        WidgetOf(m_hWnd)->setProperty(kIdProperty, nID);
}

void CWnd::MarkControl(HWND hWnd, UINT nID, DWORD dwStyle, std::string_view text) {
    QWidget* pWidget = WidgetOf(hWnd);
    pWidget->setProperty(kIdProperty, nID);
    pWidget->setProperty(kStyleProperty, static_cast<uint>(dwStyle));
    ShowText(pWidget, text, dwStyle);
}

bool CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    const CWnd* pItem = pParent->GetDlgItem(nID);
    if (pItem == nullptr || pItem->m_hWnd == nullptr)
        return false;
    const HWND hWnd = pItem->m_hWnd;
    AttachWindow(hWnd, nID, WidgetOf(hWnd)->property(kStyleProperty).toUInt());
    return true;
}

// Separates the CWnd from its window without destroying it; the caller is left with the handle.
HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return nullptr;
    const auto it = PermanentWindows().find(hWnd);
    if (it != PermanentWindows().end() && it->second == this)
        PermanentWindows().erase(it);
    CWindowHost::Disconnect(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

bool CWnd::DestroyWindow() {
    if (m_hWnd == nullptr)
        return false;
    QWidget* pWidget = WidgetOf(m_hWnd);
    // Children go first, while this window is still registered, so that their WM_DESTROY handlers
    // can reach their parent.
    DestroyPermanentChildren(pWidget);
    m_temporaries.clear();
    // m_hWnd is still set, so the handler can read its controls for the last time.
    SendMessage(WM_DESTROY);
    if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        CWindowSystem::QuitEventLoop();
    }
    // Detached before hiding, so that the events of hiding no longer reach this object.
    Detach();
    pWidget->hide();
    // The window may be inside one of its own event handlers: it goes once
    // the event loop gets back to it.
    pWidget->deleteLater();
    // Must stay last: an override may delete this object, so no member may be touched afterwards.
    PostNcDestroy();
    return true;
}

CWnd* CWnd::GetParent() const {
    if (m_hWnd == nullptr)
        return nullptr;
    // Widgets without a CWnd in between are skipped, so the result may lie several Qt levels up.
    for (QWidget* pParent = WidgetOf(m_hWnd)->parentWidget(); pParent != nullptr;
         pParent = pParent->parentWidget()) {
        if (CWnd* pWnd = FromHandlePermanent(ToHandle<HWND>(pParent)))
            return pWnd;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    // The search starts at the parent, so a frame asking for its frame gets the one around it, not
    // itself.
    for (CWnd* pWnd = GetParent(); pWnd != nullptr; pWnd = pWnd->GetParent()) {
        if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    if (m_hWnd == nullptr)
        return nullptr;
    // For a top-level window this is the window itself; the result is null if that widget has no
    // CWnd.
    return FromHandlePermanent(ToHandle<HWND>(WidgetOf(m_hWnd)->window()));
}

CWnd* CWnd::GetDescendantWindow(UINT nID) const {
    if (m_hWnd == nullptr)
        return nullptr;
    QWidget* pFound = FindDescendant(WidgetOf(m_hWnd), nID);
    if (pFound == nullptr)
        return nullptr;
    const HWND hFound = ToHandle<HWND>(pFound);
    if (CWnd* pWnd = FromHandlePermanent(hFound))
        return pWnd;
    // Kept per handle, so repeated calls return the same pointer, valid until the control or this
    // window is destroyed. The caller must not delete it.
    std::unique_ptr<CWnd>& pTemporary = m_temporaries[hFound];
    if (!pTemporary) {
        pTemporary = std::make_unique<CWnd>();
        pTemporary->m_hWnd = hFound;
        pTemporary->m_nID = nID;
        pTemporary->m_dwStyle = pFound->property(kStyleProperty).toUInt();
        // The stand-in never owns the window, and goes when the window goes.
        QObject::connect(pFound, &QObject::destroyed, [hParent = m_hWnd, hFound] {
            if (CWnd* pParent = FromHandlePermanent(hParent))
                pParent->m_temporaries.erase(hFound);
        });
    }
    return pTemporary.get();
}

CWnd* CWnd::GetDlgItem(UINT nID) const {
    // Searches all levels, so controls inside containers are found as well as direct children.
    return GetDescendantWindow(nID);
}

void CWnd::SetWindowText(std::string_view text) {
    if (m_hWnd == nullptr)
        return;
    ShowText(WidgetOf(m_hWnd), text, m_dwStyle);
}

std::string CWnd::GetWindowText() const {
    if (m_hWnd == nullptr)
        return {};
    QWidget* pWidget = WidgetOf(m_hWnd);
    const QVariant text = pWidget->property(kTextProperty);
    // An edit control's text is what the user made of it; as long as that
    // is what it was given, the bytes given, UTF-8 or not.
    std::optional<QString> edited;
    if (const auto* pLine = qobject_cast<const QLineEdit*>(pWidget))
        edited = pLine->text();
    if (const auto* pLines = qobject_cast<const QPlainTextEdit*>(pWidget))
        edited = pLines->toPlainText();
    if (edited) {
        const QByteArray given = text.toByteArray();
        // Both sides are compared decoded. Bytes that are not UTF-8 show as replacement
        // characters, yet come back unchanged until the text is edited; after that the result is
        // the edited text in UTF-8.
        if (text.isValid() && *edited == QString::fromUtf8(given))
            return given.toStdString();
        return edited->toUtf8().toStdString();
    }
    if (text.isValid())
        return text.toByteArray().toStdString();
    // Create sets only the title and not the property, so this serves windows whose text was never
    // set through SetWindowText.
    return WidgetOf(m_hWnd)->windowTitle().toStdString();
}

void CWnd::SetDlgItemText(UINT nID, std::string_view text) {
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(UINT nID) const {
    const CWnd* pItem = GetDlgItem(nID);
    return pItem == nullptr ? std::string() : pItem->GetWindowText();
}

UINT CWnd::IsDlgButtonChecked(UINT nIDButton) const {
    const CWnd* pItem = GetDlgItem(nIDButton);
    const auto* pButton =
        pItem != nullptr ? qobject_cast<QAbstractButton*>(WidgetOf(pItem->m_hWnd)) : nullptr;
    // There are only two answers: a missing ID or a control that is no button also reads as
    // unchecked.
    return pButton != nullptr && pButton->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CWnd::CheckDlgButton(UINT nIDButton, UINT nCheck) {
    const CWnd* pItem = GetDlgItem(nIDButton);
    auto* pButton =
        pItem != nullptr ? qobject_cast<QAbstractButton*>(WidgetOf(pItem->m_hWnd)) : nullptr;
    if (pButton != nullptr && pButton->isCheckable())
        pButton->setChecked(nCheck == static_cast<UINT>(BST_CHECKED));
}

bool CWnd::ShowWindow(int nCmdShow) {
    if (m_hWnd == nullptr)
        return false;
    QWidget* pWidget = WidgetOf(m_hWnd);
    // The result tells whether the window was visible before, not whether the call succeeded.
    const bool bWasVisible = pWidget->isVisible();
    switch (nCmdShow) {
        case SW_HIDE:
            pWidget->hide();
            break;
        case SW_SHOWMAXIMIZED:
            pWidget->showMaximized();
            break;
        case SW_SHOWMINIMIZED:
            pWidget->showMinimized();
            break;
        case SW_RESTORE:
            pWidget->showNormal();
            break;
        default:
            pWidget->show();
            break;
    }
    // A window that appears may need room, so the frame above it lays out again. Hiding does not
    // do this; the caller must call RecalcLayout if the space should be reused.
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr && nCmdShow != SW_HIDE) {
        pFrame->RecalcLayout();
    }
    return bWasVisible;
}

bool CWnd::IsWindowVisible() const {
    // Qt counts a window as visible only if its ancestors are shown too, so this can be false
    // right after ShowWindow inside a hidden parent.
    return m_hWnd != nullptr && WidgetOf(m_hWnd)->isVisible();
}

bool CWnd::EnableWindow(bool bEnable) {
    if (m_hWnd == nullptr)
        return false;
    QWidget* pWidget = WidgetOf(m_hWnd);
    const bool bWasDisabled = !pWidget->isEnabled();
    pWidget->setEnabled(bEnable);
    return bWasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    // Also false while an ancestor is disabled, whatever EnableWindow last set here.
    return m_hWnd != nullptr && WidgetOf(m_hWnd)->isEnabled();
}

void CWnd::SetFocus() {
    if (m_hWnd != nullptr)
        WidgetOf(m_hWnd)->setFocus(Qt::OtherFocusReason);
}

bool CWnd::IsChild(const CWnd* pWnd) const {
    if (m_hWnd == nullptr || pWnd == nullptr || pWnd->m_hWnd == nullptr)
        return false;
    // True at any depth, but not for the window itself, nor across the border of another top-level
    // window.
    return WidgetOf(m_hWnd)->isAncestorOf(WidgetOf(pWnd->m_hWnd));
}

void CWnd::Invalidate(bool bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(const CRect* lpRect, bool /*bErase*/) {
    if (m_hWnd == nullptr)
        return;
    QWidget* pWidget = WidgetOf(m_hWnd);
    const QRect client = ToQRect(CWindowHost::ClientArea(m_hWnd));
    // Only schedules a repaint. A null rectangle means the client area without the bars; a given
    // one is in client coordinates and is shifted to the widget's.
    pWidget->update(lpRect == nullptr ? client : ToQRect(*lpRect).translated(client.topLeft()));
}

void CWnd::UpdateWindow() {
    if (m_hWnd == nullptr)
        return;
    // Qt gathers repaints at the top-level window, so the request is flushed there, and other
    // windows inside it with pending repaints are painted as well.
    QCoreApplication::sendPostedEvents(WidgetOf(m_hWnd)->window(), QEvent::UpdateRequest);
}

void CWnd::GetClientRect(CRect* lpRect) const {
    if (m_hWnd == nullptr) {
        *lpRect = CRect{};
        return;
    }
    const CRect client = CWindowHost::ClientArea(m_hWnd);
    *lpRect = CRect{0, 0, client.Width(), client.Height()};
}

void CWnd::GetWindowRect(CRect* lpRect) const {
    if (m_hWnd == nullptr) {
        *lpRect = CRect{};
        return;
    }
    // A top-level window answers in screen coordinates with its frame, a child in its parent's
    // client coordinates, which are those MoveWindow takes for a child.
    QWidget* pWidget = WidgetOf(m_hWnd);
    if (pWidget->isWindow()) {
        *lpRect = ToCRect(pWidget->frameGeometry());
        return;
    }
    *lpRect = ToCRect(pWidget->geometry().translated(-ClientOrigin(pWidget->parentWidget())));
}

void CWnd::MoveWindow(const CRect& rect, bool /*bRepaint*/) {
    if (m_hWnd == nullptr)
        return;
    QWidget* pWidget = WidgetOf(m_hWnd);
    QRect geometry = ToQRect(rect);
    // Reverses the shift GetWindowRect makes, so a child moved to the rectangle it reported stays
    // in place.
    if (!pWidget->isWindow())
        geometry.translate(ClientOrigin(pWidget->parentWidget()));
    if (pWidget->geometry() != geometry)
        pWidget->setGeometry(geometry);
}

void CWnd::ClientToScreen(CPoint* lpPoint) const {
    if (m_hWnd == nullptr)
        return;
    QWidget* pWidget = WidgetOf(m_hWnd);
    const QPoint at = pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y) + ClientOrigin(pWidget));
    *lpPoint = CPoint{at.x(), at.y()};
}

void CWnd::ScreenToClient(CPoint* lpPoint) const {
    if (m_hWnd == nullptr)
        return;
    QWidget* pWidget = WidgetOf(m_hWnd);
    // The exact reverse of ClientToScreen: the client origin added there is taken off here.
    const QPoint at =
        pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)) - ClientOrigin(pWidget);
    *lpPoint = CPoint{at.x(), at.y()};
}

CDC* CWnd::GetDC() {
    // Each call makes a new object that the caller owns and must hand to ReleaseDC, which deletes
    // it.
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return 1;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, bool /*bRedraw*/) {
    CWindowHost::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
    CWindowHost::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

int CWnd::SetScrollPos(int nBar, int nPos, bool /*bRedraw*/) {
    return CWindowHost::SetScrollPos(m_hWnd, nBar, nPos);
}

int CWnd::GetScrollPos(int nBar) const {
    return CWindowHost::GetScrollPos(m_hWnd, nBar);
}

void CWnd::SetScrollPage(int nBar, int nPage) {
    CWindowHost::SetScrollPage(m_hWnd, nBar, nPage);
}

void CWnd::ShowScrollBar(int nBar, bool bShow) {
    CWindowHost::ShowScrollBar(m_hWnd, nBar, bShow);
}

void CWnd::ScrollWindow(int xAmount, int yAmount) {
    CWindowHost::ScrollClientArea(m_hWnd, xAmount, yAmount);
}

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse) {
    // Zero reports failure, so a timer with ID 0 could not be told from one that did not start;
    // use IDs from 1 up.
    return CWindowHost::SetTimer(m_hWnd, nIDEvent, nElapse) ? nIDEvent : 0;
}

bool CWnd::KillTimer(UINT nIDEvent) {
    return CWindowHost::KillTimer(m_hWnd, nIDEvent);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the handler before returning, unlike PostMessage. The handler may destroy the window,
    // so callers check m_hWnd before using it again.
    return CWndDispatch::Deliver(this, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr)
        return false;
    if (CWindowHost::PostMessage(m_hWnd, message, wParam, lParam))
        return true;
    QWidget* pWidget = WidgetOf(m_hWnd);
    // A control has no host to queue for it, so Qt's queue does. The CWnd is looked up again on
    // arrival, as it may be gone by then; anything lParam points to must live until that moment.
    const HWND hWnd = m_hWnd;
    QMetaObject::invokeMethod(
        pWidget,
        [hWnd, message, wParam, lParam] {
            if (CWnd* pWnd = FromHandlePermanent(hWnd))
                pWnd->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return true;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr)
        return;
    const QList<QWidget*> descendants = WidgetOf(m_hWnd)->findChildren<QWidget*>();
    // A handler may destroy windows further down the list; the guarded pointers turn null when
    // that happens and are skipped.
    std::vector<QPointer<QWidget>> targets(descendants.begin(), descendants.end());
    for (const QPointer<QWidget>& pWidget : targets) {
        if (pWidget.isNull())
            continue;
        if (CWnd* pWnd = FromHandlePermanent(ToHandle<HWND>(pWidget.data()))) {
            pWnd->SendMessage(message, wParam, lParam);
        }
    }
}

LRESULT CWnd::Default() {
    // Meaningful only while a message is being handled. It goes straight to DefWindowProc, not
    // through WindowProc, which would call the same handler again.
    return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam);
}

bool CWnd::SetMenu(CMenu* pMenu) {
    // Only a host has a menu bar; for a control the call fails and m_pMenu keeps its value.
    if (!CWindowHost::IsHost(m_hWnd))
        return false;
    m_pMenu = pMenu;
    CWindowHost::SetMenuBar(m_hWnd, pMenu == nullptr ? nullptr : pMenu->m_hMenu);
    return true;
}

bool CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

bool CWnd::PreTranslateKey(UINT /*nChar*/, UINT /*nModifiers*/) {
    return false;
}

std::string CWnd::GetToolTipText(CPoint /*point*/, CRect* /*pArea*/) {
    return {};
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        *pResult = 0;
        // Commands are matched by ID and code through OnCmdMsg, so that overrides can route them
        // onwards; false sends the message on to DefWindowProc.
        return OnCommand(wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message, 0, 0);
    if (pEntry == nullptr)
        return false;
    *pResult = pEntry->pfnThunk(this, wParam, lParam, nullptr);
    return true;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // With lParam set, wParam 0x03000065 is ID 101 with notification code 0x0300; with lParam 0
    // the high word is ignored. Only 16 bits carry the ID, so larger ones do not arrive whole.
    const UINT nID = LOWORD(wParam);
    // Menus, keys and toolbars send commands; controls (lParam their window) notifications.
    const int nCode = lParam == 0 ? CN_COMMAND : static_cast<int>(HIWORD(wParam));
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // The one message with a default action: a window whose OnClose does not call Default stays
    // open. DestroyWindow may end in the deletion of this object, so nothing after it uses a
    // member.
    if (message == WM_CLOSE)
        DestroyWindow();
    return 0;
}

int CWnd::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    // Default gives 0, which lets creation go on; an override returns -1 to refuse. In this and
    // the following handlers the arguments are unused, since Default passes on the original ones,
    // so changing them before calling the base has no effect.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
}
void CWnd::OnSetFocus() {
    Default();
}
void CWnd::OnKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    Default();
}
void CWnd::OnKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    Default();
}
void CWnd::OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    Default();
}
void CWnd::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnVScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* /*pScrollBar*/) {
    Default();
}
void CWnd::OnHScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* /*pScrollBar*/) {
    Default();
}
bool CWnd::OnMouseWheel(UINT /*nFlags*/, short /*zDelta*/, CPoint /*point*/) {
    // DefWindowProc returns 0 for the wheel, so the base version reports it as not handled.
    return Default() != 0;
}
void CWnd::OnTimer(UINT /*nIDEvent*/) {
    Default();
}
