/*
 * Tests modal dialogs from the inside, driven either by a queued script or by simulated
 * keystrokes. Scripted actions run in order within DoModal and go through the dialog's own
 * handlers, so data exchange, message maps and the OK and Cancel logic are all exercised. Dialogs
 * without a script, or left open by one, are cancelled and recorded as unexpected. The keyboard
 * tests queue no script; they register a callback that sends keys once the dialog with a given
 * caption is ready.
 */
#include <gtest/gtest.h>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/ui/UiTestApp.h"

namespace {

constexpr UINT kDialog = 902;
constexpr UINT kList = 10;
constexpr UINT kAgain = 11;
constexpr UINT kName = 12;

void RegisterPickDialog() {
    using C = DialogControlClass;
    constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
    // The list comes first and OK second, and the keyboard test relies on that order: the focus
    // starts in the list and one Tab brings it to OK.
    RegisterDialogTemplate(
        {kDialog,
         0,
         0,
         180,
         60,
         "Pick",
         "MS Sans Serif",
         8,
         DS_MODALFRAME | WS_POPUP | WS_CAPTION,
         {{kList, C::ListBox, 5, 5, 100, 40, {}, kVisible | LBS_SORT | LBS_MULTIPLESEL},
          {IDOK, C::DefPushButton, 120, 5, 50, 14, "OK", kVisible},
          {IDCANCEL, C::PushButton, 120, 22, 50, 14, "Cancel", kVisible},
          {kAgain, C::PushButton, 120, 39, 50, 14, "&Again", kVisible},
          {kName, C::Static, 5, 48, 100, 8, {}, kVisible | SS_NOPREFIX}}});
}

// A dialog that fills its list in OnInitDialog and reads the selection in OnOK.
class CPickDlg : public CDialog {
public:
    // Registering in the constructor is early enough, since the template is looked up only when
    // DoModal runs.
    CPickDlg() : CDialog(kDialog) { RegisterPickDialog(); }

    CListBox m_list;
    std::vector<std::string> m_picked;
    int m_nAgain = 0;

protected:
    // Ties the member to the control's window; m_list can be used only after this exchange has
    // run.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kList, m_list); }
    bool OnInitDialog() override {
        // The base class has to go first: it runs the data exchange that attaches m_list, and the
        // strings below need the attached list.
        CDialog::OnInitDialog();
        // The strings are out of order and two differ only in case, so the test can see the
        // collation at work. The sorted list has "apple" at 0 and "pear" at 3.
        for (const char* text : {"pear", "Apple", "apple", "fig"})
            m_list.AddString(text);
        SetDlgItemText(kName, "R&D");
        return true;
    }
    void OnOK() override {
        int indexes[8];
        // The array has 8 places and the list only 4 entries, so the selection cannot be cut off.
        const int nCount = m_list.GetSelItems(8, indexes);
        for (int i = 0; i < nCount; ++i) {
            std::string text;
            m_list.GetText(indexes[i], text);
            m_picked.push_back(text);
        }
        // Called last because it ends the dialog, and the selection has to be read while the list
        // still exists.
        CDialog::OnOK();
    }
    void OnAgain() { ++m_nAgain; }

    DECLARE_MESSAGE_MAP()
};

// Routes a click on the Again button to OnAgain; without the entry the press would not be counted.
BEGIN_MESSAGE_MAP(CPickDlg, CDialog)
    ON_BN_CLICKED(kAgain, OnAgain)
END_MESSAGE_MAP()

TEST(ScriptedDialogTest, DoModalRunsTheDialogsOwnHandlersOnTheScript) {
    CScriptedUser user;
    // Selects by sorted index, presses a button that leaves the dialog open, looks at a text and
    // then confirms. OK has to come last since it closes the dialog.
    user.QueueDialog({DialogAction::Select(kList, {0, 3}), DialogAction::Press(kAgain),
                      DialogAction::Call([](CDialog& dialog) {
                          EXPECT_EQ(dialog.GetDlgItemText(kName), "R&D")
                              << "no mnemonic in SS_NOPREFIX";
                      }),
                      DialogAction::Press(IDOK)});
    CPickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_picked, (std::vector<std::string>{"apple", "pear"}))
        << "sorted by the collation";
    EXPECT_EQ(dialog.m_nAgain, 1);
    ASSERT_EQ(user.Dialogs().size(), 1U);
    EXPECT_EQ(user.Dialogs()[0].caption, "Pick");
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST(ScriptedDialogTest, CancelEndsWithIDCANCELAndAnUnscriptedDialogIsCancelledAndRecorded) {
    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDCANCEL)});
    CPickDlg cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // A scripted cancel is expected, so nothing may be recorded yet; the next dialog finds the
    // queue empty and adds the single entry.
    EXPECT_TRUE(user.Unexpected().empty());
    CPickDlg unscripted;
    EXPECT_EQ(unscripted.DoModal(), IDCANCEL);
    EXPECT_EQ(user.Unexpected().size(), 1U);
}

TEST(ScriptedDialogTest, DialogLeftOpenByItsScriptIsCancelled) {
    CScriptedUser user;
    // The script ends with the dialog still open. It is then cancelled so that DoModal can return,
    // and this counts as unexpected.
    user.QueueDialog({DialogAction::Press(kAgain)});
    CPickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nAgain, 1);
    EXPECT_EQ(user.Unexpected().size(), 1U);
}

TEST(DialogKeysTest, ABareLetterPressesItsButtonOnlyWhileAButtonHasTheFocus) {
    CPickDlg dialog;
    bool bOpenAfterLetterInList = false;
    // Has to be set up before DoModal, which blocks until the dialog closes; the keys are sent
    // from within its message loop.
    RunWhenDialogReady("Pick", [&] {
        // The list has the focus first: the letter is the list's.
        SimulateKeyStroke(&dialog, 'A');
        // Kept in a variable and checked after the dialog is closed: no press was counted and the
        // dialog is still the active one.
        bOpenAfterLetterInList = dialog.m_nAgain == 0 && ActiveDialogTitle() == "Pick";
        SimulateKeyStroke(&dialog, VK_TAB);
        // The same letter now matches the mnemonic of "&Again", because the focus is on a button.
        SimulateKeyStroke(&dialog, 'A');
        SimulateKeyStroke(&dialog, VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(bOpenAfterLetterInList);
    EXPECT_EQ(dialog.m_nAgain, 1) << "A with the focus on OK pressed Again";
}

constexpr UINT kEditDialog = 904;
constexpr UINT kLine = 20;
constexpr UINT kLines = 21;
constexpr UINT kBox = 22;

// A dialog of an edit line, an edit box of several lines and a check box,
// exchanged with its members.
class CEditDlg : public CDialog {
public:
    CEditDlg() : CDialog(kEditDialog) {
        using C = DialogControlClass;
        // WS_TABSTOP lets the Tab key stop at each control, in the order in which the template
        // lists them.
        constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        RegisterDialogTemplate(
            {kEditDialog,
             0,
             0,
             180,
             90,
             "Edit",
             "MS Sans Serif",
             8,
             DS_MODALFRAME | WS_POPUP | WS_CAPTION,
             {{kLine, C::Edit, 5, 5, 100, 12, {}, kVisible | ES_AUTOHSCROLL},
              {kLines, C::Edit, 5, 20, 100, 40, {}, kVisible | ES_MULTILINE},
              {kBox, C::CheckBox, 5, 65, 100, 10, "&Box", kVisible | BS_AUTOCHECKBOX},
              {IDOK, C::DefPushButton, 120, 5, 50, 14, "OK", kVisible},
              {IDCANCEL, C::PushButton, 120, 22, 50, 14, "Cancel", kVisible}}});
    }

    std::string m_strLine;
    std::string m_strLines;
    int m_nBox = BST_UNCHECKED;

protected:
    // The same three calls serve both directions: members to controls when the dialog opens, and
    // controls to members when it is confirmed with OK.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kLine, m_strLine);
        DDX_Text(pDX, kLines, m_strLines);
        DDX_Check(pDX, kBox, m_nBox);
    }
};

TEST(ScriptedDialogTest, EditsAndCheckBoxesExchangeTheirValuesWithTheMembers) {
    CScriptedUser user;
    std::string shownLine;
    // Starts at a value that no check state has, so a script step that never ran would show up as
    // a failure.
    int nShownBox = -1;
    // Reads the controls before the later steps change them, which proves that the members were
    // copied into the dialog at the start.
    user.QueueDialog({DialogAction::Call([&](CDialog& dialog) {
                          shownLine = dialog.GetDlgItemText(kLine);
                          nShownBox = static_cast<int>(dialog.IsDlgButtonChecked(kBox));
                      }),
                      DialogAction::Type(kLines, "*.o\ncaf\xC3\xA9"), DialogAction::Press(kBox),
                      DialogAction::Press(IDOK)});
    CEditDlg dialog;
    // The edit line is never touched and has to come back as "4K". The typed text replaces "old",
    // accented letter included, and one press turns the checked box off.
    dialog.m_strLine = "4K";
    dialog.m_strLines = "old";
    dialog.m_nBox = BST_CHECKED;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownLine, "4K");
    EXPECT_EQ(nShownBox, BST_CHECKED);
    EXPECT_EQ(dialog.m_strLine, "4K");
    EXPECT_EQ(dialog.m_strLines, "*.o\ncaf\xC3\xA9");
    EXPECT_EQ(dialog.m_nBox, BST_UNCHECKED) << "a press turns the box over";
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST(ScriptedDialogTest, BytesThatAreNotUtf8ComeBackAsGivenUntilTheUserChangesThem) {
    CScriptedUser user;
    user.QueueDialog({DialogAction::Type(kLines, "typed"), DialogAction::Press(IDOK)});
    CEditDlg dialog;
    // These bytes cannot be shown as they are, yet an edit the user leaves alone has to return
    // them exactly and not a converted form.
    dialog.m_strLine = "caf\xE9;\xFF";  // Latin-1 bytes, no UTF-8
    dialog.m_strLines = "\xFE";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strLine, "caf\xE9;\xFF") << "unchanged: the bytes given";
    EXPECT_EQ(dialog.m_strLines, "typed");
}

TEST(DialogKeysTest, EnterInAnEditOfSeveralLinesStartsALineAndTabMovesOn) {
    CEditDlg dialog;
    std::string line;
    std::string lines;
    RunWhenDialogReady("Edit", [&] {
        // The focus starts in the edit line; the first Tab leads to the edit of several lines and
        // the second to the check box.
        SimulateTyping(&dialog, "x");
        SimulateKeyStroke(&dialog, VK_TAB);
        SimulateTyping(&dialog, "a");
        // With the focus in the edit of several lines, Enter adds a line break instead of pressing
        // OK, giving "a\nb".
        SimulateKeyStroke(&dialog, VK_RETURN);
        SimulateTyping(&dialog, "b");
        SimulateKeyStroke(&dialog, VK_TAB);
        SimulateKeyStroke(&dialog, VK_SPACE);  // the check box has the focus
        // The texts are read before the last key, since that one closes the dialog.
        line = dialog.GetDlgItemText(kLine);
        lines = dialog.GetDlgItemText(kLines);
        SimulateKeyStroke(&dialog, VK_RETURN);  // the default button
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(line, "x");
    EXPECT_EQ(lines, "a\nb");
    EXPECT_EQ(dialog.m_strLines, "a\nb");
    EXPECT_EQ(dialog.m_nBox, BST_CHECKED);
}

TEST(ScriptedDialogTest, MissingTemplateFails) {
    // No template is registered under 903 here, so DoModal returns -1 without showing a dialog.
    CDialog dialog(903);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(ScriptedDialogTest, MessageBoxesAreAnsweredAndRecordedWithTheApplicationTitle) {
    CScriptedUser user;
    user.QueueMessageBox(IDNO);
    // No caption is passed, so the box takes the application's title, "Tester". The queued answer
    // becomes the return value.
    EXPECT_EQ(AfxMessageBox("Delete it?", MB_YESNO | MB_ICONQUESTION), IDNO);
    MessageBeep(MB_ICONASTERISK);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].caption, "Tester");
    EXPECT_EQ(user.MessageBoxes()[0].nType, MB_YESNO | MB_ICONQUESTION);
    // The beep is recorded with its type, so a test can check for it without any sound.
    EXPECT_EQ(user.Beeps(), std::vector<UINT>{MB_ICONASTERISK});
}

}  // namespace
