/*
 * Turns MB_* bits into a QMessageBox and the button pressed back into an ID* answer. AfxMessageBox
 * hands the request to the application object when there is one, and otherwise calls
 * ShowModalMessageBox itself. A current CScriptedUser answers boxes and records beeps before any
 * widget is involved. One table per box type supplies the buttons, the default, the Escape button
 * and the answer, which keeps the four in agreement.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ElidedText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

QMessageBox::Icon IconOf(UINT nType) {
    switch (nType & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The buttons of a type, left to right, with the answer each gives.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(UINT nType) {
    switch (nType & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES},
                    {QMessageBox::No, IDNO},
                    {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        // MB_OK and unknown types both get a single OK, so the table is never empty; the size() -
        // 1 in ShowModalMessageBox depends on that.
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

// The widest line of a box with paths, in average character widths.
constexpr int kPathRoom = 60;

std::size_t DefaultButtonIndex(UINT nType) {
    // The field holds the index shifted left by eight bits: 0x100 gives 1, the second button.
    return (nType & MB_DEFMASK) >> 8;
}

}  // namespace

int ShowModalMessageBox(std::string_view text, std::string_view caption, UINT nType) {
    if (CScriptedUser* pUser = CScriptedUser::Current())
        return pUser->AnswerMessageBox(text, caption, nType);
    const CWnd* pMainWnd = AfxGetMainWnd();
    QWidget* pOwner = pMainWnd != nullptr ? FromHandle<QWidget>(pMainWnd->GetSafeHwnd()) : nullptr;
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QMessageBox box(IconOf(nType),
                    QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    whole, QMessageBox::NoButton, pOwner);
    box.setTextFormat(Qt::PlainText);
    if ((nType & MB_PATHELLIPSIS) != 0) {
        bool bElided = false;
        // Measured with the box's own font, so the limit follows the user's settings: at an
        // average width of 7 pixels a line may take 60 * 7 = 420.
        const QFontMetrics metrics(box.font());
        box.setText(
            ElideLinesInMiddle(whole, metrics, kPathRoom * metrics.averageCharWidth(), &bElided));
        if (bElided)
            box.setToolTip(whole);
    }
    box.setWindowModality(Qt::ApplicationModal);
    const auto buttons = ButtonsOf(nType);
    for (const auto& [button, nAnswer] : buttons)
        box.addButton(button);
    // Clamped to the last button: index 2 on a Yes/No box becomes min(2, 1) = 1, which is No.
    const std::size_t nDefault = std::min(DefaultButtonIndex(nType), buttons.size() - 1);
    // The buttons must have been added by now, since the box looks the default up among those it
    // has.
    box.setDefaultButton(buttons[nDefault].first);
    // Escape answers Cancel where there is one, else the only button.
    for (const auto& [button, nAnswer] : buttons) {
        if (nAnswer == IDCANCEL || buttons.size() == 1)
            box.setEscapeButton(button);
    }
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const auto& [button, nAnswer] : buttons) {
        if (button == pressed)
            return nAnswer;
    }
    // Reached when the box ended without one of its listed buttons. A box with several buttons
    // then answers IDCANCEL even if it shows no Cancel, so Yes/No callers should not take every
    // answer but IDNO for a yes.
    return buttons.size() == 1 ? IDOK : IDCANCEL;
}

int AfxMessageBox(std::string_view text, UINT nType, UINT nIDHelp) {
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(text, nType, nIDHelp);
    return ShowModalMessageBox(text, AfxLoadString(AFX_IDS_APP_TITLE), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    // Without a help ID the prompt's own ID serves: prompt 1204 is passed on with help ID 1204.
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType, nIDHelp == 0 ? nIDPrompt : nIDHelp);
}

bool MessageBeep(UINT uType) {
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        pUser->RecordBeep(uType);
        return true;
    }
    // Without an application object there is nothing to beep with, and the call still returns
    // true.
    if (qApp != nullptr)
        QApplication::beep();
    return true;
}
