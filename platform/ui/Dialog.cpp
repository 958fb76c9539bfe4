/*
 * Builds a modal dialog box from a template as Qt widgets, runs it and returns how it ended.
 * DoModal drives it: CreateFromTemplate makes the host window and its controls, WM_INITDIALOG
 * fills them, then Qt's event loop or a scripted user's actions work on them until EndDialog sets
 * the result. Signals of buttons, check boxes and notifying lists come back to the CDialog as
 * WM_COMMAND messages, so the same handlers serve a user and a script. m_bEnded and m_nModalResult
 * carry the outcome from EndDialog to DoModal, which destroys the window last.
 */
#include "platform/ui/Dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

namespace {

// The dialog box's window: Escape and the close box are Cancel, F1 asks
// for the dialog's help topic.
class DialogHost : public QDialog {
public:
    DialogHost(CDialog* pDialog, QWidget* pOwner) : QDialog(pOwner), m_pDialog(pDialog) {
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    }

    void reject() override {
        // Cancel is sent only while this host is the dialog's attached window. The base reject()
        // is not called, so the box stays open unless the IDCANCEL handler ends it through
        // EndDialog.
        if (m_pDialog->GetSafeHwnd() == ToHandle<HWND>(static_cast<QWidget*>(this))) {
            m_pDialog->SendMessage(WM_COMMAND, IDCANCEL);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override {
        if (pEvent->key() == Qt::Key_F1 && pEvent->modifiers() == Qt::NoModifier) {
            if (CWinApp* pApp = AfxGetApp())
                pApp->WinHelp(HID_BASE_RESOURCE + m_pDialog->GetTemplateID());
            return;
        }
        // Enter and Escape are no letters, so they pass on to QDialog, which presses the default
        // button or calls reject().
        if (PressButtonOfMnemonic(pEvent))
            return;
        QDialog::keyPressEvent(pEvent);
    }

private:
    // A letter typed while a button has the focus presses the button it
    // underlines, as on the old system; Alt is not needed. A list or an
    // edit field with the focus keeps its letters: they never get here.
    bool PressButtonOfMnemonic(const QKeyEvent* pEvent) {
        // Shift is let through because it changes no more than the letter's case, which toUpper
        // levels below; with Ctrl or Alt the key is left to Qt.
        if ((pEvent->modifiers() & ~Qt::ShiftModifier) != Qt::NoModifier ||
            qobject_cast<QAbstractButton*>(focusWidget()) == nullptr) {
            return false;
        }
        // Keys of characters have the character's code; the others lie past it.
        if (pEvent->key() > 0xFFFF)
            return false;
        const QChar key = QChar(pEvent->key()).toUpper();
        if (!key.isLetterOrNumber())
            return false;
        // The first match that can be pressed wins: a hidden or disabled button leaves the letter
        // to a later one.
        for (QPushButton* pButton : findChildren<QPushButton*>()) {
            if (MnemonicOf(pButton->text()) == key && pButton->isEnabled() &&
                pButton->isVisible()) {
                pButton->click();
                return true;
            }
        }
        return false;
    }

    // The letter after the single "&" of a button's text; none without one.
    static QChar MnemonicOf(const QString& text) {
        // In "Save && &Close" the pair is a literal "&", skipped whole by the extra ++i, and the
        // result is C; without that skip the pair's second "&" would mark the space after it. A
        // "&" at the very end marks nothing.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toUpper();
            ++i;
        }
        return QChar();
    }

    CDialog* m_pDialog;
};

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font(ToQString(dialog.fontName), dialog.nPointSize);
    // Qt silently substitutes a font that is not installed. Comparing the family it resolved to
    // with the one asked for catches that, and the program's default font is used instead, size
    // included.
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0)
        return QFont();
    return font;
}

// Dialog units to pixels by the font's base units: a quarter of the average
// character width across, an eighth of the height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The average width of the 52 letters, rounded to a whole pixel: an advance of 364 gives
        // 364 / 26 = 14, then (14 + 1) / 2 = 7.
        m_baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
        m_baseY = metrics.height();
    }
    // Multiplied before dividing, so that little is lost to rounding: with a base of 7, 50 units
    // give 350 / 4 = 87 pixels, where 50 * (7 / 4) would give 50.
    int X(int units) const { return units * m_baseX / 4; }
    int Y(int units) const { return units * m_baseY / 8; }

private:
    int m_baseX;
    int m_baseY;
};

QPixmap IconPixmap(UINT nImageID) {
    const ImageResource* pIcon = FindIcon(nImageID);
    // An unknown icon leaves its label empty; the dialog still opens.
    if (pIcon == nullptr)
        return QPixmap();
    QImage image;
    CopyToNativeImage(*pIcon, ToHandle<HIMAGE>(&image));
    return QPixmap::fromImage(image);
}

// Makes the widget for one template control and wires its signals to the dialog. The host is its
// parent, so Qt deletes the widget with the host. Each lambda copies nID instead of holding on to
// control, and each connection has its widget as context, so it ends with the widget. Position,
// state and text are left to the caller.
QWidget* MakeControl(const DialogControlTemplate& control, QDialog* pHost, CDialog* pDialog) {
    switch (control.nClass) {
        case DialogControlClass::PushButton:
        case DialogControlClass::DefPushButton: {
            auto* pButton = new QPushButton(pHost);
            // Auto-default lets Enter press the push button that has the focus; otherwise the
            // template's default button gets it.
            pButton->setAutoDefault(true);
            pButton->setDefault(control.nClass == DialogControlClass::DefPushButton);
            const UINT nID = control.nID;
            QObject::connect(pButton, &QPushButton::clicked, pButton, [pDialog, pButton, nID] {
                pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(pButton));
            });
            return pButton;
        }
        case DialogControlClass::Static: {
            auto* pLabel = new QLabel(pHost);
            pLabel->setTextFormat(Qt::PlainText);
            pLabel->setAlignment(((control.dwStyle & SS_CENTER) != 0  ? Qt::AlignHCenter
                                  : (control.dwStyle & SS_RIGHT) != 0 ? Qt::AlignRight
                                                                      : Qt::AlignLeft) |
                                 Qt::AlignTop);
            pLabel->setWordWrap((control.dwStyle & SS_NOPREFIX) == 0);
            return pLabel;
        }
        case DialogControlClass::ListBox: {
            auto* pList = new QListWidget(pHost);
            // LBS_MULTIPLESEL is tested first and wins when both bits are set. MultiSelection
            // toggles entries click by click; ExtendedSelection works with Shift and Ctrl.
            pList->setSelectionMode(
                (control.dwStyle & LBS_MULTIPLESEL) != 0   ? QAbstractItemView::MultiSelection
                : (control.dwStyle & LBS_EXTENDEDSEL) != 0 ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
            const UINT nID = control.nID;
            // Without LBS_NOTIFY the list can be read, but no message tells the dialog that its
            // selection changed.
            if ((control.dwStyle & LBS_NOTIFY) != 0) {
                QObject::connect(
                    pList, &QListWidget::itemSelectionChanged, pList, [pDialog, pList, nID] {
                        pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE),
                                             reinterpret_cast<LPARAM>(pList));
                    });
                QObject::connect(pList, &QListWidget::itemDoubleClicked, pList,
                                 [pDialog, pList, nID] {
                                     pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nID, LBN_DBLCLK),
                                                          reinterpret_cast<LPARAM>(pList));
                                 });
            }
            return pList;
        }
        case DialogControlClass::Icon: {
            auto* pLabel = new QLabel(pHost);
            pLabel->setPixmap(IconPixmap(control.nImageID));
            return pLabel;
        }
        case DialogControlClass::Edit: {
            // Edit controls are connected to nothing here: their text reaches the dialog when it
            // is asked for, as by DDX_Text.
            if ((control.dwStyle & ES_MULTILINE) == 0)
                return new QLineEdit(pHost);
            auto* pEdit = new QPlainTextEdit(pHost);
            // Tab moves on, as in every other control; Enter starts a line.
            pEdit->setTabChangesFocus(true);
            pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
            return pEdit;
        }
        case DialogControlClass::CheckBox: {
            auto* pBox = new QCheckBox(pHost);
            const UINT nID = control.nID;
            // Unlike toggled, clicked is not emitted for setChecked, so a state set that way sends
            // no BN_CLICKED.
            QObject::connect(pBox, &QCheckBox::clicked, pBox, [pDialog, pBox, nID] {
                pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(pBox));
            });
            return pBox;
        }
    }
    return nullptr;
}

}  // namespace

// Makes no window; DoModal does that. The parent is not owned and must still be valid then; when
// it is null, the main window becomes the owner.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

// Returns false, before any widget is made, when no template has the dialog's ID.
bool CDialog::CreateFromTemplate() {
    const DialogTemplate* pTemplate = FindDialogTemplate(m_nIDTemplate);
    if (pTemplate == nullptr)
        return false;
    CWnd* pOwner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    auto* pHost = new DialogHost(
        this, pOwner != nullptr ? FromHandle<QWidget>(pOwner->GetSafeHwnd()) : nullptr);
    const QFont font = DialogFont(*pTemplate);
    // Units come from the font really used, substitute or not, so that the controls keep in
    // proportion to their text.
    const DialogUnits units(font);
    pHost->setFont(font);
    pHost->setWindowTitle(ToQString(pTemplate->caption));
    pHost->setFixedSize(units.X(pTemplate->cx), units.Y(pTemplate->cy));
    for (const DialogControlTemplate& control : pTemplate->controls) {
        QWidget* pControl = MakeControl(control, pHost, this);
        if (pControl == nullptr)
            continue;
        pControl->setGeometry(units.X(control.x), units.Y(control.y), units.X(control.cx),
                              units.Y(control.cy));
        pControl->setEnabled((control.dwStyle & WS_DISABLED) == 0);
        pControl->setVisible((control.dwStyle & WS_VISIBLE) != 0);
        MarkControl(ToHandle<HWND>(pControl), control.nID, control.dwStyle, control.text);
    }
    // Until the host is attached, its reject() sends nothing to the dialog.
    AttachWindow(ToHandle<HWND>(static_cast<QWidget*>(pHost)), m_nIDTemplate, pTemplate->dwStyle);
    return true;
}

int CDialog::DoModal() {
    // Reset on each run, so that one object can be shown again; -1 is the result when the dialog
    // cannot be made.
    m_bEnded = false;
    m_nModalResult = -1;
    CScriptedUser* pUser = CScriptedUser::Current();
    std::optional<std::vector<DialogAction>> actions;
    if (pUser != nullptr) {
        actions = pUser->TakeDialog(m_nIDTemplate);
    }
    if (!CreateFromTemplate())
        return -1;
    // Read before WM_INITDIALOG, so that a title changed by its handler does not alter what is
    // recorded.
    const std::string caption = GetWindowText();
    SendMessage(WM_INITDIALOG);
    // The handler of WM_INITDIALOG may have ended the dialog already. exec() would then open it
    // again and wait, since the done() call is past.
    if (!m_bEnded) {
        if (pUser != nullptr && actions) {
            RunScripted(std::move(*actions));
        } else if (pUser != nullptr) {
            // With a scripted user but no script for this dialog, exec() would wait for input that
            // never comes. The dialog is ended directly, without its IDCANCEL handler.
            EndDialog(IDCANCEL);
        } else {
            FromHandle<QDialog>(m_hWnd)->exec();
        }
    }
    if (pUser != nullptr)
        pUser->RecordDialog({m_nIDTemplate, caption, m_nModalResult});
    // EndDialog merely closes the box; its window goes here, once the handlers have returned. The
    // result is kept in the object, so it outlasts the window.
    DestroyWindow();
    return m_nModalResult;
}

// Plays the actions in order and stops as soon as one ends the dialog. A dialog still open
// afterwards is recorded as unexpected and sent Cancel, then ended outright if its handler keeps
// it open, so DoModal does not return with the dialog still running.
void CDialog::RunScripted(std::vector<DialogAction> actions) {
    for (const DialogAction& action : actions) {
        if (m_bEnded)
            break;
        PerformAction(action);
    }
    if (!m_bEnded) {
        CScriptedUser::Current()->RecordUnexpected("dialog " + std::to_string(m_nIDTemplate) +
                                                   " left open by its script");
        SendMessage(WM_COMMAND, IDCANCEL);
        if (!m_bEnded)
            EndDialog(IDCANCEL);
    }
}

// Plays one action on the real widgets, so that their signals and the dialog's handlers run as for
// a user. A control that is absent or of the wrong kind is recorded, and the script goes on.
void CDialog::PerformAction(const DialogAction& action) {
    CWnd* pItem = action.kind == DialogAction::Kind::Call ? nullptr : GetDlgItem(action.nID);
    switch (action.kind) {
        case DialogAction::Kind::Select: {
            auto* pList =
                pItem != nullptr
                    ? qobject_cast<QListWidget*>(FromHandle<QWidget>(pItem->GetSafeHwnd()))
                    : nullptr;
            if (pList == nullptr) {
                CScriptedUser::Current()->RecordUnexpected("no list box " +
                                                           std::to_string(action.nID));
                return;
            }
            for (int nIndex : action.indexes) {
                // item() gives null for an index out of range; such an index is skipped without a
                // record.
                QListWidgetItem* pEntry = pList->item(nIndex);
                if (pEntry == nullptr)
                    continue;
                // A list of one selection selects as a click does: the entry
                // becomes the current one too.
                if (pList->selectionMode() == QAbstractItemView::SingleSelection) {
                    pList->setCurrentItem(pEntry);
                } else {
                    pEntry->setSelected(true);
                }
            }
            return;
        }
        case DialogAction::Kind::Type: {
            QWidget* pWidget =
                pItem != nullptr ? FromHandle<QWidget>(pItem->GetSafeHwnd()) : nullptr;
            const QString text =
                QString::fromUtf8(action.text.data(), static_cast<qsizetype>(action.text.size()));
            // qobject_cast of null is null, so a missing control ends in the last branch, like one
            // that is no edit control.
            if (auto* pLine = qobject_cast<QLineEdit*>(pWidget)) {
                pLine->setText(text);
            } else if (auto* pLines = qobject_cast<QPlainTextEdit*>(pWidget)) {
                pLines->setPlainText(text);
            } else {
                CScriptedUser::Current()->RecordUnexpected("no edit control " +
                                                           std::to_string(action.nID));
            }
            return;
        }
        case DialogAction::Kind::Press: {
            auto* pButton =
                pItem != nullptr
                    ? qobject_cast<QAbstractButton*>(FromHandle<QWidget>(pItem->GetSafeHwnd()))
                    : nullptr;
            if (pButton != nullptr && pButton->isEnabled()) {
                // click() emits clicked before it returns, so the button's handler has run, and
                // may have ended the dialog, before the next action.
                pButton->click();
            } else if (pButton == nullptr && (action.nID == static_cast<UINT>(IDOK) ||
                                              action.nID == static_cast<UINT>(IDCANCEL))) {
                // Enter and Escape work without their buttons.
                SendMessage(WM_COMMAND, action.nID);
            } else {
                // A disabled button lands here too, IDOK and IDCANCEL included: a user could not
                // press it either.
                CScriptedUser::Current()->RecordUnexpected("no enabled button " +
                                                           std::to_string(action.nID));
            }
            return;
        }
        case DialogAction::Kind::Call:
            action.call(*this);
            return;
    }
}

void CDialog::SetDefID(UINT nID) {
    const DialogTemplate* pTemplate = FindDialogTemplate(m_nIDTemplate);
    if (pTemplate == nullptr || m_hWnd == nullptr)
        return;
    for (const DialogControlTemplate& control : pTemplate->controls) {
        const CWnd* pItem = GetDlgItem(control.nID);
        auto* pButton = pItem != nullptr
                            ? qobject_cast<QPushButton*>(FromHandle<QWidget>(pItem->GetSafeHwnd()))
                            : nullptr;
        if (pButton == nullptr)
            continue;
        // Set on each push button, so that the old default is cleared in the same pass. Focus
        // moves along because these buttons are auto-default: in Qt, one that takes the focus
        // becomes the default. An nID of no push button leaves none marked.
        pButton->setDefault(control.nID == nID);
        if (control.nID == nID)
            pButton->setFocus();
    }
}

// Zero means no default button, no template or no window. As auto-default buttons become the
// default on taking the focus, the answer can change while the user tabs.
UINT CDialog::GetDefID() const {
    const DialogTemplate* pTemplate = FindDialogTemplate(m_nIDTemplate);
    if (pTemplate == nullptr || m_hWnd == nullptr)
        return 0;
    for (const DialogControlTemplate& control : pTemplate->controls) {
        const CWnd* pItem = GetDlgItem(control.nID);
        const auto* pButton =
            pItem != nullptr ? qobject_cast<QPushButton*>(FromHandle<QWidget>(pItem->GetSafeHwnd()))
                             : nullptr;
        if (pButton != nullptr && pButton->isDefault())
            return control.nID;
    }
    return 0;
}

// Sets the result and the flag before done(), which makes a running exec() return. Where no exec()
// runs, during WM_INITDIALOG or a script, the flag alone stops the dialog. The window stays until
// DoModal destroys it, so a handler can still read controls after this call.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_hWnd != nullptr)
        FromHandle<QDialog>(m_hWnd)->done(nResult);
}

LRESULT CDialog::OnInitDialogMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return OnInitDialog() ? 1 : 0;
}

bool CDialog::OnInitDialog() {
    // Puts the members' values into the controls; an override that leaves this out has to exchange
    // them itself.
    UpdateData(false);
    return true;
}

// With true the controls' values go to the members, with false the members' to the controls;
// DoDataExchange serves both ways.
bool CDialog::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return true;
}

// Exchanges nothing by default; a dialog with members to fill overrides it with its DDX_ calls.
void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
    // Saved before the dialog ends, because DoModal then destroys the controls and its caller has
    // just the members to read.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    // Nothing is saved, so the members keep what the last exchange left in them.
    EndDialog(IDCANCEL);
}
