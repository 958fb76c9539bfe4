/*
 * Runs the removal commands on files of a temporary tree searched as drive c, and checks what the
 * dialogs ask, what the status bar says and which files are left on disk. A test builds its tree
 * first, then calls Search, and highlights rows after that, since the list has no records of them
 * before. Answers are queued in a CScriptedUser ahead of the key or button that needs them, and
 * the same object tells afterwards which dialogs and message boxes came. Paths come in two forms:
 * the list's own, such as c:\a\A1, and the native one from m_tree.Path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "fileops/DialogIds.h"
#include "platform/core/ProfileFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// Each name twice: in the folder given and in "twin", whose files are never
// highlighted; the tree is searched as drive c, in the window shown.
class RemovalTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        TrashHome();
    }
    // Having a name in two folders is what brings it into the list of duplicates. The calls of one
    // test share the twin folder, so they need different names, or a later call would make the
    // same twin file again.
    void MakePairs(const std::string& folder, const std::vector<std::string>& names,
                   const std::string& bytes) {
        for (const std::string& name : names) {
            m_tree.MakeFile("c/" + folder + "/" + name, bytes);
            m_tree.MakeFile("c/twin/" + name, bytes);
        }
    }
    // The window is shown and its events are run after the search, so that later clicks and keys
    // meet a view that is laid out. The idle pass then lets the toolbar and the status bar take
    // the states that fit the new list.
    void Search() {
        SearchAsDriveC(m_tree.Path("c"));
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
        App().OnIdle(0);
    }
    // Sets the highlight on the document without the mouse. It sets and does not toggle, so a
    // second call leaves the row highlighted, where a second Click takes the highlight off. The
    // assertion ends this helper and not the test that called it.
    void Highlight(const std::string& path) {
        CFileInfo* pRecord = RowOf(path);
        ASSERT_NE(pRecord, nullptr) << path;
        Document()->SetHighlighted(*pRecord, true);
    }
    // A press on the row of the record, as a person clicks it.
    void Click(const std::string& path) {
        int nRow = 0;
        // GetNext gives the record at pos and moves pos on, so nRow ends as the number of records
        // before the one wanted: 2 for the third record. A path that is not listed leaves nRow at
        // the count, one row past the last.
        for (POSITION pos = Document()->m_listDuplicates.GetHeadPosition();
             pos != nullptr && Document()->m_listDuplicates.GetNext(pos) != RowOf(path);) {
            ++nRow;
        }
        const int nHeight = View()->m_tm.tmHeight;
        // The point is the middle of the row: with rows 16 high, row 2 is pressed at y = 2 * 16 +
        // 8 = 40. Scrolling is not counted in, so the list has to stand at its top.
        SimulateMouse(View(), WM_LBUTTONDOWN, CPoint{5, nRow * nHeight + nHeight / 2});
    }
    // The idle pass has to come before the read, since the pane takes its text from the highlights
    // then; without it the text of an earlier state could be read.
    std::string Pane() {
        App().OnIdle(0);
        return StatusBar().GetPaneText(StatusBar().CommandToIndex(ID_INDICATOR_HIGHLIGHTED));
    }
    // The texts drawn in the row of a record, and where each stands (the
    // date's as "date").
    std::vector<std::string> Drawn(const std::string& path,
                                   std::map<std::string, int>* pxOf = nullptr) {
        // Drawing goes into a recording device with fixed metrics, so rows are 16 high and a
        // character is 7 wide whatever font the screen has. The sums below and in the tests rest
        // on these two numbers.
        CRecordingDC dc;
        TEXTMETRIC tm{};
        tm.tmHeight = 16;
        tm.tmAveCharWidth = 7;
        dc.SetTextMetrics(tm);
        // The clip box is one row taller than the list, so no row falls outside it and goes
        // undrawn: four records give a height of 80.
        dc.SetDeviceClipBox({0, 0, 1000, 16 * (Document()->m_listDuplicates.GetCount() + 1)});
        View()->OnDraw(&dc);
        int nRow = 0;
        for (POSITION pos = Document()->m_listDuplicates.GetHeadPosition();
             pos != nullptr && Document()->m_listDuplicates.GetNext(pos) != RowOf(path);) {
            ++nRow;
        }
        std::vector<std::string> texts;
        for (const CRecordingDC::TextOutRecord& text : dc.TextOuts()) {
            // Texts belong to one row when they share its y, which is 16 times the row's number.
            if (text.point.y != 16 * nRow)
                continue;
            texts.push_back(text.text);
            // A date is known by its first dot at index 4, as after a four-digit year. A file name
            // with four characters before its dot would be stored as the date too, so tests that
            // ask for places use names like K1.TXT.
            if (pxOf != nullptr)
                (*pxOf)[text.text.find('.') == 4 ? "date" : text.text] = text.point.x;
        }
        return texts;
    }

    TempTree m_tree;
};

TEST_F(RemovalTest, MoveToTrashSaysHowManyFilesHowManyBytesAndWhereBeforeItMovesAny) {
    // Eight files of 200 bytes make 1600 bytes, and 1600 / 1024 = 1.56 is shown as 1.6 KB.
    const std::string block(200, 'x');
    MakePairs("a", {"A1", "A2", "A3"}, block);
    // Two folders of two files each: the one the list shows first comes first.
    MakePairs("q", {"M1", "M2"}, block);
    MakePairs("p", {"N1", "N2"}, block);
    // The summary names three folders, so this fourth one, with the fewest files, appears as the
    // "1 other folders" of its last line.
    MakePairs("d", {"O1"}, block);
    Search();
    for (const char* path : {"c:\\a\\A1", "c:\\a\\A2", "c:\\a\\A3", "c:\\q\\M1", "c:\\q\\M2",
                             "c:\\p\\N1", "c:\\p\\N2", "c:\\d\\O1"}) {
        Highlight(path);
    }
    // The folder with the most files comes first. The folders q and p tie at two files, and q
    // leads because M1 is listed before N1, although p comes first by name.
    const std::vector<std::string> expected = {
        "Move 8 files (1.6 KB) to the trash?", "Most of them are in:",
        m_tree.Path("c/a") + " (3 files)",     m_tree.Path("c/q") + " (2 files)",
        m_tree.Path("c/p") + " (2 files)",     "and 1 other folders",
    };
    std::vector<std::string> shown;
    CScriptedUser user;
    user.QueueDialog({DialogAction::Call([&shown](CDialog& dialog) {
                          EXPECT_EQ(dialog.GetWindowText(), "Move to Trash");
                          // The loop needs the ids of the summary's lines to follow one another
                          // from the question to the line on other folders. Lines left empty are
                          // skipped, so shown holds just what a person reads, in order.
                          for (UINT nID = IDC_SUMMARY_QUESTION; nID <= IDC_SUMMARY_OTHERS; ++nID) {
                              if (!dialog.GetDlgItemText(nID).empty())
                                  shown.push_back(dialog.GetDlgItemText(nID));
                          }
                      }),
                      DialogAction::Press(IDCANCEL)});
    Key('T', FCONTROL);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(StatusBar().GetPaneText(0), "0 files moved to the trash") << "Cancel moves none";
    EXPECT_TRUE(PathExists(m_tree.Path("c/a/A1")));

    // Review Each asks for each file by its native path; Yes To All there
    // moves the rest.
    user.QueueDialog({DialogAction::Press(IDC_REVIEW_EACH)});
    user.QueueDialog({DialogAction::Call([this](CDialog& dialog) {
                          EXPECT_EQ(dialog.GetDlgItemText(IDC_DELETE_NAME), m_tree.Path("c/a/A1"));
                      }),
                      DialogAction::Press(IDNO)});
    // No kept A1, and this answer to the question on A2 covers A2 and the six after it, which
    // gives the 7 moved files below.
    user.QueueDialog({DialogAction::Press(IDC_YES_TO_ALL)});
    Key('T', FCONTROL);
    EXPECT_EQ(StatusBar().GetPaneText(0), "7 files moved to the trash");
    EXPECT_TRUE(PathExists(m_tree.Path("c/a/A1")));
    EXPECT_FALSE(PathExists(m_tree.Path("c/a/A2")));
    EXPECT_FALSE(PathExists(m_tree.Path("c/d/O1")));
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(RemovalTest, ThePerFileConfirmationShowsAPathTooLongForItsLineWithItsMiddleLeftOut) {
    // Two folder names of 60 characters bring the path above 120 characters, more than the name's
    // line in the dialog can hold.
    const std::string deep = "c/a/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    m_tree.MakeFile(deep + "/LONG.TXT", "long");
    m_tree.MakeFile("c/twin/LONG.TXT", "long");
    m_tree.MakeFile("c/b/new\nline.txt", "nl");
    m_tree.MakeFile("c/twin/new\nline.txt", "nl");
    Search();
    // The order of highlighting does not set the order of the questions: LONG.TXT is highlighted
    // second, yet its dialog is expected first.
    Highlight("c:\\b\\new\nline.txt");
    Highlight("c:\\a\\" + std::string(60, 'd') + "\\" + std::string(60, 'e') + "\\LONG.TXT");
    const std::string longPath = m_tree.Path(deep + "/LONG.TXT");
    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDC_REVIEW_EACH)});
    user.QueueDialog({DialogAction::Call([&](CDialog& dialog) {
                          CWnd* pName = dialog.GetDlgItem(IDC_DELETE_NAME);
                          // The control keeps the whole path as its text, and shortening touches
                          // what is drawn. The drawn form has an ellipsis for the middle and still
                          // ends with the file name, while the tool tip gives the path in full.
                          EXPECT_EQ(pName->GetWindowText(), longPath);
                          const std::string shown = ShownText(pName);
                          EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
                          EXPECT_TRUE(shown.ends_with("/LONG.TXT")) << shown;
                          EXPECT_EQ(SimulateToolTip(pName, CPoint{2, 2}), longPath);
                      }),
                      DialogAction::Press(IDNO)});
    user.QueueDialog(
        {DialogAction::Call([this](CDialog& dialog) {
             // The line feed is byte 0x0a, so it is shown as the four characters \x0a and the name
             // stays on one line.
             EXPECT_EQ(dialog.GetDlgItemText(IDC_DELETE_NAME), m_tree.Path("c/b/new\\x0aline.txt"))
                 << "escaped";
         }),
         DialogAction::Press(IDNO)});
    Key('T', FCONTROL);
    // One summary, answered with Review Each, and one question for each of the two files.
    EXPECT_EQ(user.Dialogs().size(), 3U);
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(RemovalTest, ProtectedFilesAreLeftOutOfDeleteAndTrashAndShowTheirMark) {
    MakePairs("keep", {"K1.TXT", "K2.TXT"}, "kept");
    MakePairs("a", {"A1.TXT", "A2.TXT"}, "gone");
    // The name keep2 begins with the letters of keep, so a plain comparison of leading characters
    // would protect it as well. The match has to end where a folder name ends.
    MakePairs("keep2", {"B1.TXT"}, "unprotected");
    Document()->SetProtectedFolders({m_tree.Path("c/keep")});
    Search();
    std::map<std::string, int> xOf;
    const std::vector<std::string> protectedRow = Drawn("c:\\keep\\K1.TXT", &xOf);
    // An unprotected row draws four texts. The mark makes a fifth and is drawn second, right after
    // the first text of the row.
    ASSERT_EQ(protectedRow.size(), 5U);
    EXPECT_EQ(protectedRow[1], "#");
    EXPECT_EQ(xOf["#"] + 7, xOf["date"]) << "one width before the date";
    EXPECT_EQ(Drawn("c:\\keep2\\B1.TXT").size(), 4U) << "keep2 is not in keep";

    // Delete Files asks nothing about a protected file and leaves its name
    // as it was; it says so once at its end.
    Highlight("c:\\keep\\K1.TXT");
    Highlight("c:\\a\\A1.TXT");
    CScriptedUser user;
    user.QueueDialog({DialogAction::Call([](CDialog& dialog) {
                          // Delete Files asks with the list's form of the path, its name already
                          // in lower case, where Move to Trash asks with the native path.
                          EXPECT_EQ(dialog.GetDlgItemText(IDC_DELETE_NAME), "c:\\a\\a1.txt");
                      }),
                      DialogAction::Press(IDYES)});
    user.QueueMessageBox(IDOK);
    Key('E', FCONTROL);
    // Two files were highlighted, but the single dialog queued was for A1.TXT; the protected one
    // shows up just in this closing message.
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text, "1 files in protected folders were left alone.");
    EXPECT_FALSE(PathExists(m_tree.Path("c/a/A1.TXT")));
    EXPECT_TRUE(PathExists(m_tree.Path("c/keep/K1.TXT")));
    ASSERT_NE(RowOf("c:\\keep\\K1.TXT"), nullptr) << "not lower-cased";
    EXPECT_TRUE(RowOf("c:\\keep\\K1.TXT")->m_bHighlighted);

    // Move to Trash counts them out of its summary.
    Highlight("c:\\keep\\K2.TXT");
    Highlight("c:\\a\\A2.TXT");
    user.QueueDialog({DialogAction::Call([](CDialog& dialog) {
                          EXPECT_EQ(dialog.GetDlgItemText(IDC_SUMMARY_QUESTION),
                                    "Move 1 files (4 bytes) to the trash?");
                          EXPECT_EQ(dialog.GetDlgItemText(IDC_SUMMARY_NOTE),
                                    "(2 in protected folders left alone)");
                      }),
                      DialogAction::Press(IDYES)});
    Key('T', FCONTROL);
    EXPECT_EQ(StatusBar().GetPaneText(0), "1 files moved to the trash");
    EXPECT_FALSE(PathExists(m_tree.Path("c/a/A2.TXT")));
    EXPECT_TRUE(PathExists(m_tree.Path("c/keep/K2.TXT")));

    // With nothing but protected files highlighted there is nothing to ask.
    user.QueueMessageBox(IDOK);
    Key('T', FCONTROL);
    EXPECT_EQ(user.MessageBoxes().back().text, "2 files in protected folders were left alone.");
    // The two dialogs are the question of Delete Files and the summary of the first move; this
    // last key press opened none and went straight to the message.
    EXPECT_EQ(user.Dialogs().size(), 2U);
    EXPECT_TRUE(PathExists(m_tree.Path("c/keep/K1.TXT")));
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(RemovalTest, AProtectedCopyStandsForItsSetWhenTheOtherKeptCopyIsGone) {
    for (const char* dir : {"keep", "a", "b"})
        m_tree.MakeFile(std::string("c/") + dir + "/P.TXT", "same");
    Document()->SetProtectedFolders({m_tree.Path("c/keep")});
    Search();
    Key('K', FCONTROL);
    // The comparison goes on while events are processed, so the test has to keep them running
    // until it ends before it highlights anything.
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Document()->IsComparing(); }, 20000));
    // Highlighting keep and a leaves b as the one copy not chosen for removal. The file of b is
    // then deleted from outside, while its record is still in the list.
    Highlight("c:\\keep\\P.TXT");
    Highlight("c:\\a\\P.TXT");
    // The copy left unhighlighted goes; the protected one is still there.
    ASSERT_SYS_OK(::unlink(m_tree.Path("c/b/P.TXT").c_str()));
    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDYES)});
    // The copy in keep is highlighted too, but protection holds it back, so removing a still
    // leaves one file with these bytes. The one dialog queued is the summary.
    Key('T', FCONTROL);
    EXPECT_TRUE(user.MessageBoxes().empty()) << "not the last copy: the protected one stays";
    EXPECT_FALSE(PathExists(m_tree.Path("c/a/P.TXT")));
    EXPECT_TRUE(PathExists(m_tree.Path("c/keep/P.TXT")));
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(RemovalTest, TheProtectDialogAddsAFolderOnceRemovesTheSelectedOneAndWritesTheList) {
    MakePairs("a", {"A.TXT"}, "a");
    // The tab tests how a name is shown, and the semicolon how it is stored, because the profile
    // joins the folders with that character.
    const std::string odd = m_tree.Path("c/odd\tname;");
    m_tree.MakeDir("c/odd\tname;");
    m_tree.MakeDir("c/new\nline");
    const std::string protect = m_tree.Path("c/a");
    // The profile is written before LoadOptions reads it, so that c/a is already protected when
    // the dialog opens. It stands at index 0, which is the entry removed below.
    WritePrivateProfileString("Options", "Protect", &protect, App().GetProfilePath());
    View()->LoadOptions({});
    Search();
    const auto listed = [](CDialog& dialog) {
        std::vector<std::string> texts;
        auto* pList = static_cast<CListBox*>(dialog.GetDlgItem(IDC_PROTECT_LIST));
        for (int i = 0; i < pList->GetCount(); ++i) {
            std::string text;
            pList->GetText(i, text);
            texts.push_back(text);
        }
        return texts;
    };
    CScriptedUser user;
    // One answer for each of the four presses of Add, taken in this order: a new folder, another
    // one, that one again, and one that is refused with a message box.
    for (const std::string& folder :
         {odd, m_tree.Path("c/twin"), m_tree.Path("c/twin"), m_tree.Path("c/new\nline")}) {
        user.QueueFolderDialog(folder);
    }
    user.QueueMessageBox(IDOK);
    // The Protect button opens the second dialog while the first is still open. The second queued
    // script therefore runs in the middle of this one, and the OK here is pressed after it has
    // closed.
    user.QueueDialog({DialogAction::Press(IDC_DRIVE_PROTECT), DialogAction::Press(IDOK)});
    user.QueueDialog(
        {DialogAction::Call([](CDialog& dialog) {
             EXPECT_FALSE(dialog.GetDlgItem(IDC_PROTECT_REMOVE)->IsWindowEnabled())
                 << "nothing selected";
         }),
         DialogAction::Press(IDC_PROTECT_ADD), DialogAction::Press(IDC_PROTECT_ADD),
         DialogAction::Press(IDC_PROTECT_ADD), DialogAction::Press(IDC_PROTECT_ADD),
         DialogAction::Call([&](CDialog& dialog) {
             // Four additions to a list of one leave three entries: the repeated twin and the
             // refused name add nothing.
             EXPECT_EQ(listed(dialog),
                       (std::vector<std::string>{m_tree.Path("c/a"), m_tree.Path("c/odd\\x09name;"),
                                                 m_tree.Path("c/twin")}))
                 << "a folder added twice is listed once; its bytes shown escaped; one whose "
                    "name holds a line break refused";
         }),
         DialogAction::Select(IDC_PROTECT_LIST, {0}), DialogAction::Press(IDC_PROTECT_REMOVE),
         DialogAction::Press(IDOK)});
    ClickButton(ID_FILE_DRIVES);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text,
              m_tree.Path("c/new\\x0aline") +
                  "\nA folder whose name holds a line break cannot be protected; protect the "
                  "folder that holds it.");
    const std::vector<std::string> expected = {odd, m_tree.Path("c/twin")};
    EXPECT_EQ(Document()->ProtectedFolders(), expected);
    EXPECT_TRUE(Document()->IsProtected(*RowOf("c:\\twin\\A.TXT")));
    EXPECT_FALSE(Document()->IsProtected(*RowOf("c:\\a\\A.TXT"))) << "at once, for the list shown";
    // The folders are joined by ';' in one value, and a ';' inside a name is written as \; to tell
    // it apart. The first folder ends in name; so it is stored as name\; followed by the ';' that
    // separates it from twin. The tab goes in as it is, unlike in the dialog.
    EXPECT_EQ(GetPrivateProfileString("Options", "Protect", {}, App().GetProfilePath()),
              odd.substr(0, odd.size() - 1) + "\\;;" + m_tree.Path("c/twin"))
        << "written at once, a ';' escaped";

    user.QueueDialog({DialogAction::Press(IDC_DRIVE_PROTECT), DialogAction::Press(IDOK)});
    // Index 0 is now the folder with the tab. It is removed in the dialog, but the outer OK does
    // not bring in a change that the inner dialog cancelled.
    user.QueueDialog({DialogAction::Select(IDC_PROTECT_LIST, {0}),
                      DialogAction::Press(IDC_PROTECT_REMOVE), DialogAction::Press(IDCANCEL)});
    ClickButton(ID_FILE_DRIVES);
    EXPECT_EQ(Document()->ProtectedFolders(), expected) << "Cancel keeps the list";
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(RemovalTest, ThePaneCountsTheHighlightedFilesAndTheirBytesAsHighlightsChange) {
    // The twins are older, so Highlight Copies keeps them.
    m_tree.MakeFileWithTime("c/a/A.TXT", std::string(1536, 'a'), 1'100'000'000);
    // 1536 bytes are 1.5 times 1024, so one copy of A.TXT is shown as 1.5 KB.
    m_tree.MakeFileWithTime("c/twin/A.TXT", std::string(1536, 'a'), 1'000'000'000);
    m_tree.MakeFileWithTime("c/b/B.TXT", "bb", 1'100'000'000);
    m_tree.MakeFileWithTime("c/twin/B.TXT", "bb", 1'000'000'000);
    Search();
    EXPECT_EQ(Pane(), "");
    Click("c:\\a\\A.TXT");
    EXPECT_EQ(Pane(), "1 highlighted, 1.5 KB");
    Key('K', FCONTROL);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Document()->IsComparing(); }, 20000));
    Key('H', FCONTROL);
    // A.TXT was highlighted already and is not counted twice. The sum is 1536 + 2 = 1538 bytes,
    // which still rounds to 1.5 KB, so the count is what shows that B.TXT came in.
    EXPECT_EQ(Pane(), "2 highlighted, 1.5 KB") << "the click's and the copy of B";
    // A click on a highlighted row takes its highlight off, which leaves B.TXT with its 2 bytes.
    Click("c:\\a\\A.TXT");
    EXPECT_EQ(Pane(), "1 highlighted, 2 bytes");
    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDYES)});
    Key('E', FCONTROL);
    EXPECT_FALSE(PathExists(m_tree.Path("c/b/B.TXT")));
    EXPECT_EQ(Pane(), "") << "the highlighted file went";
    // One row is highlighted again, so that the clearing command has something to clear and the
    // empty pane is its work.
    Highlight("c:\\a\\A.TXT");
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_CLEAR_HIGHLIGHTS);
    EXPECT_EQ(Pane(), "");
    EXPECT_TRUE(user.Unexpected().empty());
}

}  // namespace
