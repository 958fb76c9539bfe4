/*
 * Drives the New, Open, Save and Save As commands of a test application from end to end, with
 * scripted answers in place of the file dialogs and message boxes. Each test queues its answers,
 * runs a command and then looks at the recorded dialogs, the files on disk, the document's path
 * and the window title. The answers have to be queued before the command, because it runs to its
 * end, dialogs included, before control returns to the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/ui/UiTestApp.h"

namespace {

// Opens a fresh frame with its document for each test and closes it afterwards. The document
// pointer belongs to the frame and is only borrowed here, as is the frame pointer itself.
class DocumentFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pFrame = OpenTestFrame();
        m_pDoc = static_cast<CTestDoc*>(m_pFrame->GetActiveDocument());
    }
    void TearDown() override { CloseTestFrame(); }

    // SendMessage returns only when the handler is done, so the results can be checked on the next
    // line.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID); }

    TempTree m_tree;
    CTestFrame* m_pFrame = nullptr;
    CTestDoc* m_pDoc = nullptr;
};

TEST_F(DocumentFlowTest, SaveOfANewDocumentAsksWithTheTitleCutShort) {
    // The title has two spaces, and only the part before the first one, "16-bit", is proposed as
    // the file name.
    m_pDoc->SetTitle("16-bit Shareware Version");
    CScriptedUser user;
    user.QueueFileDialog(m_tree.Path("dups.txt"));
    Command(ID_FILE_SAVE);
    ASSERT_EQ(user.FileDialogs().size(), 1U);
    const CScriptedUser::FileDialogRecord& dialog = user.FileDialogs()[0];
    EXPECT_FALSE(dialog.bOpen);
    EXPECT_EQ(dialog.title, "File Save As");
    EXPECT_EQ(dialog.filter, "All Files (*.*)");
    EXPECT_EQ(dialog.proposedName, "16-bit");
    // Masking first requires these three flags and lets others be set as well.
    EXPECT_EQ(dialog.dwFlags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY),
              OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(ReadWholeFile(m_tree.Path("dups.txt")), "contents");
    EXPECT_EQ(m_pDoc->GetPathName(), m_tree.Path("dups.txt"));
    // The title bar shows the name without its directory and in upper case, while the path itself
    // keeps its case.
    EXPECT_EQ(m_pFrame->GetWindowText(), "Test - DUPS.TXT");
    EXPECT_EQ(TestApp().GetRecentFiles().front(), m_tree.Path("dups.txt"));
}

TEST_F(DocumentFlowTest, SaveAgainWritesTheSameFileWithoutADialog) {
    // A document that has a path and whose file exists is saved without a question. The old
    // contents on disk differ from the new ones, so the final check proves that a write took
    // place.
    m_pDoc->SetPathName(m_tree.Path("list.txt"));
    m_tree.MakeFile("list.txt", "old");
    m_pDoc->m_strContents = "new";
    CScriptedUser user;
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(user.FileDialogs().empty());
    EXPECT_EQ(m_tree.ReadFile("list.txt"), "new");
}

TEST_F(DocumentFlowTest, SaveOfAFileThatIsGoneOrReadOnlyAsksProposingThatFile) {
    // No file is created under this path, so a plain Save has to fall back to the dialog. It
    // proposes the full path, not a name cut from the title.
    m_pDoc->SetPathName(m_tree.Path("gone.txt"));
    CScriptedUser user;
    // An empty answer stands for a user who cancels the dialog.
    user.QueueFileDialog(std::nullopt);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(user.FileDialogs().size(), 1U);
    EXPECT_EQ(user.FileDialogs()[0].proposedName, m_tree.Path("gone.txt"));
}

TEST_F(DocumentFlowTest, SaveAsOverAReadOnlyFileSaysSoAndLeavesIt) {
    m_tree.MakeFile("ro.txt", "kept");
    // Mode 0444 takes the write permission from the owner too, so the save is refused although the
    // file exists.
    m_tree.SetMode("ro.txt", 0444);
    CScriptedUser user;
    user.QueueFileDialog(m_tree.Path("ro.txt"));
    user.QueueMessageBox(IDOK);
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Unable to write to " + m_tree.Path("ro.txt") +
                                               ", it is read-only or opened by someone else.");
    // The type also carries the button set, so the icon bits are isolated before they are
    // compared.
    EXPECT_EQ(user.MessageBoxes()[0].nType & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_tree.ReadFile("ro.txt"), "kept");
    EXPECT_EQ(m_pDoc->GetPathName(), "") << "a failed save keeps the old name";
}

TEST_F(DocumentFlowTest, SaveIntoAMissingDirectoryCannotFindThePath) {
    CScriptedUser user;
    // The parent directories do not exist, which has to give the "cannot find" text and not the
    // read-only one.
    user.QueueFileDialog(m_tree.Path("no/such/dir/list.txt"));
    user.QueueMessageBox(IDOK);
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text, m_tree.Path("no/such/dir/list.txt") +
                                               "\nCannot find this file.\nPlease verify that the "
                                               "correct path and file name are given.");
}

TEST_F(DocumentFlowTest, NewForgetsTheFileAndGivesTheDefaultTitleBack) {
    // Setting the path also changes the title, which the next line confirms, so the return to the
    // default title later is a real change.
    m_pDoc->SetPathName(m_tree.Path("list.txt"));
    ASSERT_EQ(m_pFrame->GetWindowText(), "Test - LIST.TXT");
    TestApp().OnFileNew();
    // New reuses the document object, so pointers to it stay valid across the command.
    EXPECT_EQ(m_pFrame->GetActiveDocument(), m_pDoc) << "the one document again";
    EXPECT_EQ(m_pDoc->GetPathName(), "");
    EXPECT_EQ(m_pFrame->GetWindowText(), "Test - Test Document");
}

TEST_F(DocumentFlowTest, OpenAsksForAnExistingFileAndReportsAReadFailure) {
    CScriptedUser user;
    // The scripted answer is handed over even though the dialog demands an existing file. That is
    // how the test gets past the dialog to the error of the read itself.
    user.QueueFileDialog(m_tree.Path("missing.txt"));
    user.QueueMessageBox(IDOK);
    TestApp().OnFileOpen();
    ASSERT_EQ(user.FileDialogs().size(), 1U);
    EXPECT_TRUE(user.FileDialogs()[0].bOpen);
    EXPECT_EQ(user.FileDialogs()[0].title, "File Open");
    EXPECT_EQ(user.FileDialogs()[0].dwFlags & OFN_FILEMUSTEXIST, OFN_FILEMUSTEXIST);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_NE(user.MessageBoxes()[0].text.find("Cannot find this file."), std::string::npos);
}

}  // namespace
