/*
 * Runs searches from the toolbar over two small trees bound as drives c and d, and checks the
 * rows, the status texts, the beeps and the wait cursor. The search runs inside ClickButton and
 * lets messages through a pump on its way; a script set with SetMessagePumpScript is called there
 * with the number of the call. Tests use the script to act in the middle of a search: to cancel,
 * close the window, open a menu or make it fail. The script and the CScriptedUser therefore have
 * to be in place before the click. The texts of pane 0 gather in m_texts in the order shown.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>
#include <thread>

#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "fileops/DialogIds.h"
#include "platform/core/FileException.h"
#include "platform/core/ProfileFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// Two drives bound in the profile to trees of a temporary folder, and every
// text the status line shows.
class SearchTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        m_tree.MakeFile("c/README.TXT", "c");
        m_tree.MakeFile("c/DOS/README.TXT", "dos");
        m_tree.MakeFile("c/DOS/SUB/DEEP.TXT");
        m_tree.MakeFile("c/ONLY.TXT");
        m_tree.MakeFile("d/README.TXT", "d");
        m_tree.MakeFile("d/DEEP.TXT");
        BindDrive('C', m_tree.Path("c"));
        BindDrive('D', m_tree.Path("d"));
        // Pane 0 is the one that shows the progress of a search; the other panes would mix their
        // own texts into the order the tests compare.
        StatusBar().SetTextListener([this](int nPane, const std::string& text) {
            if (nPane == 0)
                m_texts.push_back(text);
        });
    }
    // The script and the listener hold references to the fixture or to locals of a test, so both
    // are taken off before those go. A test that closed the main window has no status bar left to
    // ask.
    void TearDown() override {
        SetMessagePumpScript({});
        if (AfxGetMainWnd() != nullptr)
            StatusBar().SetTextListener({});
        ProgramTest::TearDown();
    }

    // Chooses drives in the Drives dialog by their places in its list.
    void ChooseDrives(std::vector<int> indexes) {
        CScriptedUser user;
        user.QueueDialog(
            {DialogAction::Select(IDC_DRIVE_LIST, std::move(indexes)), DialogAction::Press(IDOK)});
        ClickButton(ID_FILE_DRIVES);
        EXPECT_TRUE(user.Unexpected().empty());
        App().OnIdle(0);  // the toolbar takes the new states
    }
    // Draws the list into a recording device and puts each row together as its name and folder,
    // for example "ONLY.TXT c:\dos". An empty list gives no rows.
    std::vector<std::string> Rows() {
        CRecordingDC dc;
        TEXTMETRIC tm;
        tm.tmHeight = 10;
        tm.tmAveCharWidth = 5;
        dc.SetTextMetrics(tm);
        View()->OnDraw(&dc);
        std::vector<std::string> rows;
        for (const auto& out : dc.TextOuts()) {
            // A text at x = 0 is a file name and opens a row. A later text with a backslash is the
            // folder and joins the row opened last, so the name has to be drawn before it. Other
            // texts of the row are dropped.
            if (out.point.x == 0) {
                rows.push_back(out.text);
            } else if (out.text.find('\\') != std::string::npos) {
                rows.back() += " " + out.text;
            }
        }
        return rows;
    }

    TempTree m_tree;
    std::vector<std::string> m_texts;
};

TEST_F(SearchTest, DrivesDialogListsTheBoundDrivesWithTheirLabelsAndOkChoosesThem) {
    CScriptedUser user;
    std::vector<std::string> entries;
    user.QueueDialog({DialogAction::Call([&](CDialog& dialog) {
                          auto* pList = static_cast<CListBox*>(dialog.GetDlgItem(IDC_DRIVE_LIST));
                          for (int i = 0; i < pList->GetCount(); ++i) {
                              std::string text;
                              pList->GetText(i, text);
                              entries.push_back(text);
                          }
                          EXPECT_EQ(pList->GetSelCount(), 0) << "nothing selected at opening";
                      }),
                      DialogAction::Select(IDC_DRIVE_LIST, {1, 0}), DialogAction::Press(IDOK)});
    // Drives E and F are bound after the script is queued but before the click that opens the
    // dialog, which is soon enough for it to list them.
    m_tree.MakeDir("datadisk001");
    BindDrive('E', m_tree.Path("datadisk001"));
    BindDrive('F', m_tree.Path("missing"));
    ClickButton(ID_FILE_DRIVES);
    // The label DATADISK.001 shows without its dot; a drive with no disk is
    // listed all the same, without a label.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"[-c-] C", "[-d-] D", "[-e-] DATADISK001", "[-f-]"}));
    // The choice is kept as one string in which a line feed follows each drive letter.
    EXPECT_EQ(Document()->m_strDrives, "c\nd\n") << "in list order, whatever the click order";
    EXPECT_TRUE(Document()->m_bDrivesChosen);
}

TEST_F(SearchTest, CancelAndOkWithNothingSelected) {
    ChooseDrives({0, 1});
    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDCANCEL)});
    ClickButton(ID_FILE_DRIVES);
    EXPECT_EQ(Document()->m_strDrives, "c\nd\n") << "Cancel keeps the choice";
    // The dialog opens with nothing selected, even when drives were chosen before, so OK by itself
    // clears the choice.
    user.QueueDialog({DialogAction::Press(IDOK)});
    ClickButton(ID_FILE_DRIVES);
    EXPECT_EQ(Document()->m_strDrives, "");
    EXPECT_FALSE(Document()->m_bDrivesChosen);
}

TEST_F(SearchTest, SearchFillsTheListAndReportsTheCounts) {
    ChooseDrives({0, 1});
    CScriptedUser user;
    ClickButton(ID_FILE_SEARCH);
    // The three names are README.TXT, DEEP.TXT and ONLY.TXT. The first is there three times and
    // the second twice, which makes 5 duplicated files; ONLY.TXT counts as a name but gets no row.
    EXPECT_EQ(StatusBar().GetPaneText(0), "3 file names found, 5 duplicated files");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DEEP.TXT d:\\", "DEEP.TXT c:\\dos\\sub\\",
                                                "README.TXT d:\\", "README.TXT c:\\dos\\",
                                                "README.TXT c:\\"}))
        << "d was searched after c";
    EXPECT_EQ(user.Beeps(), (std::vector<UINT>{MB_ICONASTERISK}));
    // One 1 and one -1: the wait cursor is put up once and taken down once.
    EXPECT_EQ(user.WaitCursorEvents(), (std::vector<int>{1, -1}));
    EXPECT_FALSE(Document()->m_bSearching);

    Frame()->ShowWindow(SW_SHOW);
    ProcessPendingEvents();
    // Half a row height down lies in the first row.
    SimulateMouse(View(), WM_LBUTTONDOWN, CPoint{10, View()->m_tm.tmHeight / 2});
    EXPECT_EQ(Document()->m_nHighlighted, 1);
    App().OnIdle(0);
    EXPECT_TRUE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_DELETE_FILES)));

    ClickButton(ID_FILE_SEARCH);
    EXPECT_EQ(Document()->m_nHighlighted, 0) << "a new search clears the highlights";
}

TEST_F(SearchTest, CancellingInsideASubdirectoryEndsTheSearchEarly) {
    ChooseDrives({0, 1});
    CScriptedUser user;
    // The status text tells where the walk is, so the cancel comes at the deepest folder and not
    // at a call number that could shift.
    SetMessagePumpScript([this](long) {
        if (StatusBar().GetPaneText(0) == "Searching c:\\dos\\sub\\*.*...") {
            // The toolbar is how Cancel Search is reached during a search.
            App().OnIdle(0);
            ClickButton(ID_FILE_CANCEL_SEARCH);
        }
    });
    ClickButton(ID_FILE_SEARCH);
    ASSERT_GE(m_texts.size(), 4u);
    // The search does not stop on the spot. It goes back up through dos and the root of c, showing
    // the text of each again, and then reports the early end; drive d is not entered.
    const std::vector<std::string> tail(m_texts.end() - 4, m_texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Search cancelled", "Searching c:\\dos\\*.*...",
                                              "Searching c:\\*.*...", "Scan terminated early"}));
    EXPECT_EQ(user.Beeps(), (std::vector<UINT>{MB_ICONHAND}));
    EXPECT_TRUE(Document()->m_listDuplicates.IsEmpty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(std::count(m_texts.begin(), m_texts.end(), "Searching d:\\*.*..."), 0);
    EXPECT_FALSE(Document()->m_bSearching);
}

TEST_F(SearchTest, RunningOutOfMemoryEndsTheSearchAndSaysSo) {
    ChooseDrives({0, 1});
    CScriptedUser user;
    user.QueueMessageBox(IDOK);
    // The exception is thrown from the third call of the pump, in the middle of the walk, and so
    // reaches the search as a failed allocation of its own would.
    SetMessagePumpScript([](long nCall) {
        if (nCall == 3)
            throw std::bad_alloc();
    });
    ClickButton(ID_FILE_SEARCH);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Insufficient memory to perform operation.");
    EXPECT_FALSE(Document()->m_bSearching);
    // The failure path also has to take the wait cursor down, or it would stay after the message.
    EXPECT_EQ(user.WaitCursorEvents(), (std::vector<int>{1, -1}));
    EXPECT_EQ(Document()->m_mapNames.GetCount(), 0) << "the memory is given back";
    EXPECT_EQ(m_texts.back(), "Scan terminated early");
}

TEST_F(SearchTest, RunningOutOfDescriptorsEndsTheSearchAndNamesTheDirectory) {
    // One thread, [Options] Jobs=1: the limit meets the listing of the
    // directory the walk enters, which workers would have read ahead.
    const std::string oneJob = "1";
    ASSERT_TRUE(WritePrivateProfileString("Options", "Jobs", &oneJob, App().GetProfilePath()));
    ChooseDrives({0, 1});
    // The undefined-behaviour sanitizer checks a type through a pipe the
    // first time it meets it: a search and a failure it has seen before
    // leave it nothing to check once no descriptor is left.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
    (void)CFileException(CFileException::tooManyOpenFiles, EMFILE, "").what();
    App().OnIdle(0);  // the toolbar offers Search again
    m_texts.clear();
    CScriptedUser user;
    user.QueueMessageBox(IDOK);
    rlimit saved{};
    ASSERT_SYS_OK(::getrlimit(RLIMIT_NOFILE, &saved));
    // From the third message let through, no directory can be opened.
    SetMessagePumpScript([&](long nCall) {
        if (nCall == 3) {
            // With the soft limit at 0 a new open fails, while descriptors already open go on
            // working. The hard limit stays as it was, because a process without privileges could
            // not raise it again.
            rlimit none = saved;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_NOFILE, &none);
        }
    });
    // The limit is put back directly after this click, before an assertion can end the test and
    // leave later ones without descriptors.
    ClickButton(ID_FILE_SEARCH);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    // The message gives the native path of the folder and not its form in the list, c:\dos\sub.
    EXPECT_EQ(user.MessageBoxes()[0].text,
              "Unable to read from " + m_tree.Path("c/DOS/SUB") + ", too many files are open.");
    EXPECT_FALSE(Document()->m_bSearching);
    EXPECT_EQ(user.WaitCursorEvents(), (std::vector<int>{1, -1}));
    EXPECT_EQ(Document()->m_mapNames.GetCount(), 0) << "no part of a list is left";
    EXPECT_EQ(m_texts.back(), "Scan terminated early");
}

TEST_F(SearchTest, DuringASearchTheToolbarOffersCancelAndNotSearch) {
    ChooseDrives({0});
    bool bChecked = false;
    SetMessagePumpScript([&](long nCall) {
        if (nCall != 1)
            return;
        bChecked = true;
        EXPECT_FALSE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_SEARCH)));
        EXPECT_TRUE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_CANCEL_SEARCH)));
        EXPECT_FALSE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_SAVE_AS)));
    });
    ClickButton(ID_FILE_SEARCH);
    // The checks sit inside the script, so a script that is not called would let the test pass
    // without having looked at the toolbar.
    EXPECT_TRUE(bChecked);
}

TEST_F(SearchTest, ClosingTheWindowDuringASearchCancelsItAndClosesAfterwards) {
    ChooseDrives({0, 1});
    // The close arrives as the pump lets a message through.
    SetMessagePumpScript([this](long nCall) {
        // The window cannot go while the search still runs inside it, so the close has to cancel
        // the search first and take effect later.
        if (nCall == 2)
            Frame()->SendMessage(WM_CLOSE);
    });
    ClickButton(ID_FILE_SEARCH);
    EXPECT_EQ(m_texts.back(), "Scan terminated early");
    // The listener is removed while the window still exists. The close is carried out by the
    // events processed next, and after that there is no status bar to take it from.
    StatusBar().SetTextListener({});
    ProcessPendingEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the close was not lost";
}

TEST_F(SearchTest, ANewListStartsAtItsTopAndAnEmptyOneLeavesNoScrollRange) {
    // Sixty names on both drives add 120 rows, so that the list is taller than the window and the
    // End key has somewhere to scroll.
    for (int i = 0; i < 60; ++i) {
        m_tree.MakeFile("c/MANY/F" + std::to_string(i) + ".TXT");
        m_tree.MakeFile("d/MANY/F" + std::to_string(i) + ".TXT");
    }
    ChooseDrives({0, 1});
    Frame()->ShowWindow(SW_SHOW);
    CScriptedUser user;
    ClickButton(ID_FILE_SEARCH);
    ProcessPendingEvents();
    Key(VK_END);
    ASSERT_GT(View()->GetScrollPosition().y, 0);

    // The idle pass lets the toolbar offer Search again before the click.
    App().OnIdle(0);
    ClickButton(ID_FILE_SEARCH);
    ProcessPendingEvents();
    EXPECT_EQ(View()->GetScrollPosition(), (CPoint{0, 0})) << "the new list opens at its top";
    EXPECT_GT(View()->GetTotalSize().cy, 0);

    // The view is scrolled to its end once more, so that the position 0, 0 checked below comes
    // from the new search and is not left over.
    Key(VK_END);
    // Drive c alone, without these, holds no name twice.
    std::filesystem::remove_all(m_tree.Path("c/MANY"));
    std::filesystem::remove_all(m_tree.Path("c/DOS"));
    // What remains on c is README.TXT and ONLY.TXT, once each; with d not chosen, no name is found
    // twice.
    ChooseDrives({0});
    App().OnIdle(0);
    ClickButton(ID_FILE_SEARCH);
    ProcessPendingEvents();
    EXPECT_TRUE(Document()->m_listDuplicates.IsEmpty());
    EXPECT_EQ(View()->GetTotalSize(), (CSize{0, 0})) << "no scroll range over an empty window";
    EXPECT_EQ(View()->GetScrollPosition(), (CPoint{0, 0}));
}

TEST_F(SearchTest, AMenuOpenedThroughThePumpHoldsTheSearchUntilItCloses) {
    ChooseDrives({0, 1});
    Frame()->ShowWindow(SW_SHOW);
    ProcessPendingEvents();
    CMenu* pFile = Frame()->GetMenu()->GetSubMenu(0);
    CScriptedUser user;
    std::size_t nTextsAtOpen = 0;
    std::size_t nTextsLater = 0;
    bool bCancelEnabled = false;
    bool bSaveGrayed = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point opened;
    SetMessagePumpScript([&](long nCall) {
        if (nCall != 2)
            return;
        // The click is posted and not carried out here, so it reaches the menu bar through the
        // pump, as a real one does during a search.
        PostMenuBarClick(Frame(), 0);
        // Past the pump's interval, so this very call delivers the click.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // This runs once the menu is open and notes the time, the number of status texts and the
        // states of two menu items.
        RunLater(0, [&] {
            opened = Clock::now();
            nTextsAtOpen = m_texts.size();
            bCancelEnabled = (pFile->GetMenuState(ID_FILE_CANCEL_SEARCH) & MF_GRAYED) == 0;
            bSaveGrayed = (pFile->GetMenuState(ID_FILE_SAVE_AS) & MF_GRAYED) != 0;
        });
        // After 300 milliseconds with the menu open the texts are counted again. Hovering over the
        // item at index 2 and pressing Return then chooses Cancel Search, which closes the menu
        // and lets the search go on to its early end.
        RunLater(300, [&] {
            nTextsLater = m_texts.size();
            SimulateMenuHover(2);
            SimulateKeyStroke(Frame(), VK_RETURN);
        });
    });
    ClickButton(ID_FILE_SEARCH);
    // The limit of 250 leaves room below the 300 milliseconds, because the start is noted when the
    // first callback runs, which may be a little after both were set.
    EXPECT_GE(Clock::now() - opened, std::chrono::milliseconds(250)) << "the search waited";
    EXPECT_EQ(nTextsLater, nTextsAtOpen) << "no directory was entered while the menu was open";
    EXPECT_TRUE(bCancelEnabled) << "the menu was refreshed as it opened";
    EXPECT_TRUE(bSaveGrayed);
    EXPECT_EQ(m_texts.back(), "Scan terminated early") << "Cancel Search from the menu cancelled";
    EXPECT_EQ(user.Beeps(), (std::vector<UINT>{MB_ICONHAND}));
    EXPECT_FALSE(IsMenuOpen());
}

}  // namespace
