#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doc/WinDef.h"

class CDialog;

// The scripted user: while one exists, every modal exchange with the user is
// answered from its queues instead of by a person, and recorded. A test
// makes one, queues the answers, runs the code, and looks at the records:
//
//     CScriptedUser user;
//     user.QueueDialog({DialogAction::Select(IDC_DRIVE_LIST, {0, 2}),
//                       DialogAction::Press(IDOK)});
//     user.QueueMessageBox(IDYES);
//     user.QueueFileDialog("/tmp/t/list.txt");
//     user.QueueFolderDialog("/tmp/t/docs");
//     view.SendMessage(WM_COMMAND, ID_FILE_DRIVES);
//     EXPECT_EQ(user.MessageBoxes().at(0).text, "...");
//     EXPECT_TRUE(user.Unexpected().empty());
//
// A dialog's DoModal creates the dialog from its template, runs
// OnInitDialog, then the queued actions in order as the user's: selecting
// list entries, typing an edit control's whole text in place of what it
// held, pressing a button (the dialog's own handler for it runs, OnOK for
// IDOK, OnCancel for IDCANCEL; a check box turns over), or a callback given
// the dialog.
// DoModal returns when a handler ended the dialog; a dialog still open
// after its actions is cancelled and recorded as unexpected. A modal
// exchange with nothing queued is recorded as unexpected and cancelled
// (message boxes answer IDCANCEL, or IDOK when that is their only button).
struct DialogAction {
    enum class Kind { Select, Type, Press, Call };

    // Selects the entries of a list box, adding to the selection; in a list
    // of one selection the entry becomes the current one, as a click makes it.
    static DialogAction Select(UINT nListID, std::vector<int> indexes);
    // Replaces an edit control's text (UTF-8; lines separated by "\n").
    static DialogAction Type(UINT nEditID, std::string text);
    static DialogAction Press(UINT nButtonID);
    static DialogAction Call(std::function<void(CDialog&)> action);

    Kind kind = Kind::Call;
    UINT nID = 0;
    std::vector<int> indexes;
    std::string text;
    std::function<void(CDialog&)> call;
};

class CScriptedUser {
public:
    struct MessageBoxRecord {
        std::string text;
        std::string caption;
        UINT nType;
        int nAnswer;
    };
    struct FileDialogRecord {
        bool bOpen;
        std::string title;
        std::string filter;        // "All Files (*.*)"
        std::string proposedName;  // the name the dialog offered
        DWORD dwFlags;
    };
    struct FolderDialogRecord {
        std::string title;
    };
    struct DialogRecord {
        UINT nIDTemplate;
        std::string caption;
        int nResult;
    };
    // The Print dialog's answer: print to a PDF file (none: to the printer
    // Print Setup chose), optionally a page range (0 for all), optionally
    // cancelling in the progress box before a page is printed.
    struct PrintAnswer {
        std::string pdfPath;
        UINT nFromPage = 0;
        UINT nToPage = 0;
        UINT nCancelBeforePage = 0;
    };
    // The Print Setup dialog's answer: printing to a PDF file, on paper of
    // a size named as "A4" or "Letter".
    struct PrintSetupAnswer {
        std::string pdfPath;
        std::string paperSize = "A4";
    };
    struct PrintDialogRecord {
        UINT nMinPage;
        UINT nMaxPage;
    };

    CScriptedUser();
    ~CScriptedUser();
    CScriptedUser(const CScriptedUser&) = delete;
    CScriptedUser& operator=(const CScriptedUser&) = delete;

    // The scripted user of this moment, or null when a person answers.
    static CScriptedUser* Current();

    void QueueDialog(std::vector<DialogAction> actions);
    void QueueMessageBox(int nAnswer);
    // A path to choose, or nothing to cancel.
    void QueueFileDialog(std::optional<std::string> path);
    // A folder to choose, or nothing to cancel.
    void QueueFolderDialog(std::optional<std::string> path);
    // An answer to print, or nothing to cancel.
    void QueuePrintDialog(std::optional<PrintAnswer> answer);
    // An answer to the Print Setup dialog, or nothing to cancel.
    void QueuePrintSetupDialog(std::optional<PrintSetupAnswer> answer);

    const std::vector<DialogRecord>& Dialogs() const { return m_dialogs; }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_messageBoxes; }
    const std::vector<FileDialogRecord>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<FolderDialogRecord>& FolderDialogs() const { return m_folderDialogs; }
    const std::vector<PrintDialogRecord>& PrintDialogs() const { return m_printDialogs; }
    // The printing progress box's page texts ("Page 1", ...), in order.
    const std::vector<std::string>& PrintProgress() const { return m_printProgress; }
    const std::vector<UINT>& Beeps() const { return m_beeps; }
    // +1 for every BeginWaitCursor, -1 for every EndWaitCursor, in order.
    const std::vector<int>& WaitCursorEvents() const { return m_waitCursorEvents; }
    // What came with nothing queued, or was left open: one line each.
    const std::vector<std::string>& Unexpected() const { return m_unexpected; }
    // Help requests: the command and its data, as WinHelp got them.
    const std::vector<std::pair<UINT, DWORD>>& HelpRequests() const { return m_helpRequests; }

    // The framework's side.
    std::optional<std::vector<DialogAction>> TakeDialog(UINT nIDTemplate);
    void RecordDialog(DialogRecord record) { m_dialogs.push_back(std::move(record)); }
    int AnswerMessageBox(std::string_view text, std::string_view caption, UINT nType);
    std::optional<std::string> AnswerFileDialog(FileDialogRecord record);
    std::optional<std::string> AnswerFolderDialog(FolderDialogRecord record);
    std::optional<PrintAnswer> AnswerPrintDialog(PrintDialogRecord record);
    std::optional<PrintSetupAnswer> AnswerPrintSetupDialog();
    void RecordPrintProgress(std::string text) { m_printProgress.push_back(std::move(text)); }
    void RecordBeep(UINT nType) { m_beeps.push_back(nType); }
    void RecordWaitCursor(int nCode) { m_waitCursorEvents.push_back(nCode); }
    void RecordHelp(UINT nCmd, DWORD dwData) { m_helpRequests.emplace_back(nCmd, dwData); }
    void RecordUnexpected(std::string what);

private:
    // The next answer of a file or folder dialog's queue.
    std::optional<std::string> TakePath(std::vector<std::optional<std::string>>& queue,
                                        const std::string& dialog);

    std::vector<std::vector<DialogAction>> m_dialogQueue;
    std::vector<int> m_messageBoxQueue;
    std::vector<std::optional<std::string>> m_fileDialogQueue;
    std::vector<std::optional<std::string>> m_folderDialogQueue;
    std::vector<std::optional<PrintAnswer>> m_printDialogQueue;
    std::vector<std::optional<PrintSetupAnswer>> m_printSetupQueue;

    std::vector<DialogRecord> m_dialogs;
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<FileDialogRecord> m_fileDialogs;
    std::vector<FolderDialogRecord> m_folderDialogs;
    std::vector<PrintDialogRecord> m_printDialogs;
    std::vector<std::string> m_printProgress;
    std::vector<UINT> m_beeps;
    std::vector<int> m_waitCursorEvents;
    std::vector<std::string> m_unexpected;
    std::vector<std::pair<UINT, DWORD>> m_helpRequests;
    CScriptedUser* m_pPrevious;
};
