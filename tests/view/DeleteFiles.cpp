/*
 * Drives the delete command end to end: real files are made in a temporary tree, searched as drive
 * c, highlighted in the list and then deleted through the frame's command. Answers to the dialogs
 * are queued before the command is sent, because the command does not return until its walk over
 * the highlighted rows has ended. The checks then compare the disk, the rows and the highlight
 * count, which must agree with each other. Files must exist before the search, and the search must
 * run before rows can be highlighted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "fileops/DialogIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// A tree searched as drive c; rows are highlighted by name and directory.
class DeleteFilesTest : public ProgramTest {
protected:
    // The tree's folder c stands for the drive's root, so the file c/SUB/A.TXT is looked up as the
    // row c:\sub\A.TXT, with the directory in lower case and the name as on disk.
    void Search() { SearchAsDriveC(m_tree.Path("c")); }
    // Sets the row's flag and raises the document's count together, since the tests later compare
    // that count. A path given twice would be counted twice. A missing row ends only this helper,
    // not the test that called it.
    void Highlight(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            CFileInfo* pRecord = RowOf(path);
            ASSERT_NE(pRecord, nullptr) << path;
            pRecord->m_bHighlighted = true;
            ++Document()->m_nHighlighted;
        }
    }
    // Sent rather than posted, so the files and rows can be checked on the next line. Every answer
    // has to be queued before this call.
    void Delete() { Frame()->SendMessage(WM_COMMAND, ID_FILE_DELETE_FILES); }
    static std::vector<DialogAction> Answer(UINT nButton) { return {DialogAction::Press(nButton)}; }

    TempTree m_tree;
};

// Three names, each in c:\ and c:\sub\; the c:\ files are highlighted.
class ThreeHighlightedTest : public DeleteFilesTest {
protected:
    // Each name lies in two directories, which gives six rows, three of them highlighted. The
    // contents differ between the two copies, so a pair is listed without being identical.
    void SetUp() override {
        DeleteFilesTest::SetUp();
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
            m_tree.MakeFile(std::string("c/") + name, "top");
            m_tree.MakeFile(std::string("c/SUB/") + name, "sub");
        }
        Search();
        Highlight({"c:\\A.TXT", "c:\\B.TXT", "c:\\C.TXT"});
    }
    bool Exists(const char* rel) const { return PathExists(m_tree.Path(rel)); }
};

TEST_F(ThreeHighlightedTest, YesNoYesDeletesTheFirstAndThird) {
    CScriptedUser user;
    user.QueueDialog(Answer(IDYES));
    user.QueueDialog(Answer(IDNO));
    user.QueueDialog(Answer(IDYES));
    Delete();
    EXPECT_FALSE(Exists("c/A.TXT"));
    EXPECT_TRUE(Exists("c/B.TXT"));
    EXPECT_FALSE(Exists("c/C.TXT"));
    // Six rows less the two deleted: both B.TXT rows and the copies of A.TXT and C.TXT in sub.
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 4);
    ASSERT_NE(RowOf("c:\\b.txt"), nullptr) << "kept, lower-cased";
    EXPECT_TRUE(RowOf("c:\\b.txt")->m_bHighlighted);
    EXPECT_EQ(Document()->m_nHighlighted, 1);
    EXPECT_NE(RowOf("c:\\sub\\A.TXT"), nullptr) << "the other A.TXT stays, as a single row";
    EXPECT_TRUE(user.Unexpected().empty());
}

// Only one answer is queued for three files; a second question would show in the dialog count.
TEST_F(ThreeHighlightedTest, YesToAllDeletesTheRestWithoutAsking) {
    CScriptedUser user;
    user.QueueDialog(Answer(IDC_YES_TO_ALL));
    Delete();
    EXPECT_EQ(user.Dialogs().size(), 1u);
    EXPECT_FALSE(Exists("c/A.TXT") || Exists("c/B.TXT") || Exists("c/C.TXT"));
    EXPECT_EQ(Document()->m_nHighlighted, 0);
    EXPECT_TRUE(Exists("c/SUB/A.TXT") && Exists("c/SUB/B.TXT") && Exists("c/SUB/C.TXT"))
        << "rows not highlighted are never touched";
    EXPECT_NE(RowOf("c:\\sub\\B.TXT"), nullptr) << "nor lower-cased";
}

TEST_F(ThreeHighlightedTest, CancelStopsTheWalk) {
    CScriptedUser user;
    user.QueueDialog(Answer(IDYES));
    user.QueueDialog(Answer(IDCANCEL));
    Delete();
    EXPECT_FALSE(Exists("c/A.TXT"));
    EXPECT_TRUE(Exists("c/B.TXT") && Exists("c/C.TXT"));
    // Three highlighted less the one deleted. The file at which Cancel was pressed keeps its
    // highlight, as does the one after it.
    EXPECT_EQ(Document()->m_nHighlighted, 2);
    EXPECT_NE(RowOf("c:\\C.TXT"), nullptr) << "the walk never reached it";
}

// The row's name is lowered before the question is asked, so it stays lowered although the answer
// is Cancel and the file on disk keeps its name.
TEST_F(ThreeHighlightedTest, CancelFirstDeletesNothingButLowersTheName) {
    CScriptedUser user;
    // The call runs while the dialog is open; the press that follows closes it, so the name has to
    // be read first.
    user.QueueDialog({DialogAction::Call([](CDialog& dialog) {
                          EXPECT_EQ(dialog.GetDlgItemText(IDC_DELETE_NAME), "c:\\a.txt");
                      }),
                      DialogAction::Press(IDCANCEL)});
    Delete();
    EXPECT_TRUE(Exists("c/A.TXT"));
    EXPECT_NE(RowOf("c:\\a.txt"), nullptr);
    EXPECT_EQ(Document()->m_nHighlighted, 3);
}

// The script holds no button press: the key stroke itself has to close the dialog, and the
// recorded result shows that it counts as Cancel.
TEST_F(ThreeHighlightedTest, EscapeCancelsTheWalk) {
    CScriptedUser user;
    user.QueueDialog(
        {DialogAction::Call([](CDialog& dialog) { SimulateKeyStroke(&dialog, VK_ESCAPE); })});
    Delete();
    ASSERT_EQ(user.Dialogs().size(), 1u);
    EXPECT_EQ(user.Dialogs()[0].caption, "Delete File");
    EXPECT_EQ(user.Dialogs()[0].nResult, IDCANCEL);
    EXPECT_TRUE(Exists("c/A.TXT") && Exists("c/B.TXT") && Exists("c/C.TXT"));
    EXPECT_TRUE(user.Unexpected().empty());
}

// Works without a scripted user: the dialogs really open and get key strokes. N keeps A.TXT and A
// then deletes B.TXT and C.TXT, which leaves one row highlighted.
TEST_F(ThreeHighlightedTest, OnTheDialogABareLetterPressesItsButton) {
    Frame()->ShowWindow(SW_SHOW);
    ProcessPendingEvents();
    std::vector<std::string> titles;
    // No on the first file, Yes To All on the second: the keys a person types.
    RunWhenDialogReady("Delete File", [&] {
        titles.push_back(ActiveDialogTitle());
        SimulateKeyStroke(Frame(), 'N');
        // Both dialogs have the same title, so the wait for the second is set up only once the
        // first is being answered.
        RunWhenDialogReady("Delete File", [&] {
            titles.push_back(ActiveDialogTitle());
            SimulateKeyStroke(Frame(), 'A');
        });
    });
    // Should a letter do nothing, Escape ends the walk instead of the test waiting.
    RunLater(3000, [] {
        // Does nothing when no such dialog is open. It captures no local of the test, so it stays
        // valid even if it runs after the walk has ended.
        if (ActiveDialogTitle() == "Delete File")
            SimulateKeyStroke(AfxGetMainWnd(), VK_ESCAPE);
    });
    Delete();
    EXPECT_EQ(titles, (std::vector<std::string>{"Delete File", "Delete File"}));
    EXPECT_TRUE(Exists("c/A.TXT"));
    EXPECT_FALSE(Exists("c/B.TXT") || Exists("c/C.TXT"));
    EXPECT_EQ(Document()->m_nHighlighted, 1);
}

// Two ways to be refused: a file with mode 0444, and one whose content changed from 6 to 16 bytes
// after the search. Yes To All silences the questions but not the messages, so two message answers
// are needed. The messages come in list order, CHANGED before LOCKED, not in the order of
// highlighting.
TEST_F(DeleteFilesTest, AFileThatCannotBeDeletedIsReportedAndKept) {
    m_tree.MakeFile("c/LOCKED.TXT");
    m_tree.MakeFile("c/SUB/LOCKED.TXT");
    m_tree.MakeFile("c/CHANGED.TXT", "before");
    m_tree.MakeFile("c/SUB/CHANGED.TXT");
    m_tree.SetMode("c/LOCKED.TXT", 0444);
    Search();
    Highlight({"c:\\LOCKED.TXT", "c:\\CHANGED.TXT"});
    // Has to come after the search, so that the row still describes the old content.
    m_tree.MakeFile("c/CHANGED.TXT", "after the search");
    CScriptedUser user;
    user.QueueDialog(Answer(IDC_YES_TO_ALL));
    user.QueueMessageBox(IDOK);
    user.QueueMessageBox(IDOK);
    Delete();
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    EXPECT_EQ(user.MessageBoxes()[0].text,
              "This is a read-only file or file not found:\nc:\\changed.txt");
    EXPECT_EQ(user.MessageBoxes()[1].text,
              "This is a read-only file or file not found:\nc:\\locked.txt");
    EXPECT_EQ(user.MessageBoxes()[1].caption, "Veltrane");
    EXPECT_TRUE(PathExists(m_tree.Path("c/LOCKED.TXT")));
    EXPECT_EQ(m_tree.ReadFile("c/CHANGED.TXT"), "after the search");
    EXPECT_EQ(Document()->m_nHighlighted, 2);
}

// The lowered name of the highlighted row, c:\a.txt, is also the path of its twin. Deleting by the
// lowered name would remove the wrong file. The test needs a file system that tells the two names
// apart.
TEST_F(DeleteFilesTest, OnACaseSensitiveDiskTheRowsOwnFileIsDeleted) {
    // Each file holds its own path as content, so reading it back proves which of the twins
    // survived.
    for (const char* rel : {"c/A.TXT", "c/a.txt", "c/SUB/A.TXT", "c/SUB/a.txt"})
        m_tree.MakeFile(rel, rel);
    Search();
    Highlight({"c:\\A.TXT"});
    CScriptedUser user;
    user.QueueDialog(Answer(IDYES));
    Delete();
    EXPECT_FALSE(PathExists(m_tree.Path("c/A.TXT")));
    EXPECT_EQ(m_tree.ReadFile("c/a.txt"), "c/a.txt") << "the lower-case twin is untouched";
    EXPECT_NE(RowOf("c:\\a.txt"), nullptr);
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 3);
}

TEST_F(DeleteFilesTest, DialogsAndMessagesShowTheBytesOfANameEscaped) {
    struct Case {
        std::string name;
        std::string shown;   // Delete Files: lower-cased, then escaped
        std::string native;  // Move to Trash: the native name escaped
    };
    // The name with the escape byte tells the two columns apart: its J is lowered by Delete Files
    // and kept by the trash command. In a new case, mind that a hex escape in a literal runs on
    // over every hex digit after it.
    const Case cases[] = {
        {"new\nline.txt", "new\\x0aline.txt", "new\\x0aline.txt"},
        {"cr\r.txt", "cr\\x0d.txt", "cr\\x0d.txt"},
        {"a\tb.txt", "a\\x09b.txt", "a\\x09b.txt"},
        {"\x1b[2J.txt", "\\x1b[2j.txt", "\\x1b[2J.txt"},
        {"caf\xe9.txt", "caf\\xe9.txt", "caf\\xe9.txt"},
    };
    std::vector<std::string> expectedDelete;
    std::vector<std::string> expectedTrash;
    for (const Case& c : cases) {
        m_tree.MakeFile("c/" + c.name);
        m_tree.MakeFile("c/SUB/" + c.name);
        // Refused: each file brings its message.
        m_tree.SetMode("c/" + c.name, 0444);
        expectedDelete.push_back("c:\\" + c.shown);
        expectedTrash.push_back(m_tree.Path("c/") + c.native);
    }
    // The order in which the walk visits the rows is not what is tested, so expected and shown
    // texts are both sorted before they are compared.
    std::sort(expectedDelete.begin(), expectedDelete.end());
    std::sort(expectedTrash.begin(), expectedTrash.end());
    Search();
    std::vector<std::string> highlighted;
    for (const Case& c : cases)
        highlighted.push_back("c:\\" + c.name);
    Highlight(highlighted);
    // The same highlighted rows serve both commands, which works because each deletion is refused
    // and leaves file and highlight in place. Delete Files goes first and lowers the rows' names,
    // yet the trash command must still show the names as on disk.
    for (const UINT nCommand : {ID_FILE_DELETE_FILES, ID_COMPARE_MOVE_TO_TRASH}) {
        const bool bTrash = nCommand == ID_COMPARE_MOVE_TO_TRASH;
        const std::vector<std::string>& expected = bTrash ? expectedTrash : expectedDelete;
        CScriptedUser user;
        // The trash command opens with a dialog of its own before it asks about single files, so
        // this answer is queued ahead of the others.
        if (bTrash)
            user.QueueDialog({DialogAction::Press(IDC_REVIEW_EACH)});
        std::vector<std::string> dialogs;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            user.QueueDialog({DialogAction::Call([&](CDialog& dialog) {
                                  dialogs.push_back(dialog.GetDlgItemText(IDC_DELETE_NAME));
                              }),
                              DialogAction::Press(IDYES)});
            user.QueueMessageBox(IDOK);
        }
        Frame()->SendMessage(WM_COMMAND, nCommand);
        std::vector<std::string> messages;
        for (const CScriptedUser::MessageBoxRecord& box : user.MessageBoxes())
            messages.push_back(box.text);
        std::sort(dialogs.begin(), dialogs.end());
        std::sort(messages.begin(), messages.end());
        EXPECT_EQ(dialogs, expected) << nCommand;
        // Built from the sorted paths with one common prefix, so the list is already in sorted
        // order.
        std::vector<std::string> refusals;
        for (const std::string& path : expected)
            refusals.push_back("This is a read-only file or file not found:\n" + path);
        EXPECT_EQ(messages, refusals) << nCommand;
        EXPECT_TRUE(user.Unexpected().empty()) << nCommand;
    }
}

}  // namespace
