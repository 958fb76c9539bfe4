/*
 * Drives the view of folder pairs in the real main window, over files laid out in a temporary tree
 * that is searched as drive c. The usual order is tree, Search, Compare where identical files
 * matter, then Ctrl+F, which swaps the file list for the folders and back. Keys and mouse messages
 * go in; what comes out is read from a recording device context, from the highlight flags of the
 * document's records, from the profile or from the disk. Answers to dialogs are queued on a
 * scripted user before the key that opens them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "catalogue/FileInfo.h"
#include "fileops/DialogIds.h"
#include "platform/core/ProfileFile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"
#include "view/FolderPairsView.h"

namespace {

constexpr int kPatienceMs = 20000;
// Position of the popup in the menu bar, counted from 0.
constexpr int kViewPopup = 1;
constexpr std::time_t kOriginalTime = 1'600'000'000;
// One day later, so the files under c/backup are the younger side of the pair, the side that plain
// Enter highlights.
constexpr std::time_t kCopyTime = kOriginalTime + 86'400;

// The trash of this test program, in a home of its own: the library learns
// the user's directories once per process.
const TempTree& TrashHome() {
    // Both statics are set up once, in this order: the directory has to exist before the lambda
    // puts its path into the environment. It then lasts until the process ends, as the trash may
    // be used by more than one test.
    static const TempTree home;
    static const bool bSet = [] {
        home.MakeDir("data");
        // The final 1 replaces a value that is already set, so the real home of whoever runs the
        // tests is not used.
        return ::setenv("HOME", home.Root().c_str(), 1) == 0 &&
               ::setenv("XDG_DATA_HOME", home.Path("data").c_str(), 1) == 0;
    }();
    // Checked at each call, so a failed setup shows in every test that asks for the trash and not
    // just in the first.
    EXPECT_TRUE(bSet);
    return home;
}

// Spreads the photos over s0, s1 and s2 by i % 3: 4 gives s1/IMG_0004.JPG. With 200 photos s0 and
// s1 get 67 each and s2 gets 66. A path is 15 characters long for these numbers, well within the
// buffer.
std::string PhotoPath(int i) {
    char path[32];
    std::snprintf(path, sizeof path, "s%d/IMG_%04d.JPG", i % 3, i);
    return path;
}

// The main window with a tree searched as drive c.
class CopiedFoldersTest : public ProgramTest {
protected:
    CMainFrame& MainFrame() const { return *static_cast<CMainFrame*>(Frame()); }
    CVeltraneView& FileView() const { return *MainFrame().FileView(); }
    CFolderPairsView& FolderView() const { return *MainFrame().FolderView(); }

    // A folder of 200 photos in 3 subfolders, copied whole under another
    // parent, later.
    void MakePhotoCopy() const {
        for (int i = 0; i < 200; ++i) {
            // Each photo's content is its own path, so the two copies of one photo are equal byte
            // for byte while different photos differ.
            m_tree.MakeFileWithTime("c/2019/" + PhotoPath(i), PhotoPath(i), kOriginalTime);
            m_tree.MakeFileWithTime("c/backup/2019/" + PhotoPath(i), PhotoPath(i), kCopyTime);
        }
    }
    // The window is shown and its events are handled before a test sends keys or reads window
    // rectangles. Whatever a test needs in the tree must be made before this call.
    void Search() const {
        SearchAsDriveC(m_tree.Path("c"));
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
        App().OnIdle(0);
    }
    // Needs a searched list. The assertion leaves only this helper when the wait runs out; the
    // calling test goes on to its own checks.
    void Compare() const {
        Key('K', FCONTROL);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Document()->IsComparing(); }, kPatienceMs));
    }
    bool IsChecked(UINT nID) const {
        // As in MFC, the state of a menu item is brought up to date when its popup opens, so the
        // popup is opened and closed before the check mark is read.
        CMenu* pPopup = Frame()->GetMenu()->GetSubMenu(kViewPopup);
        pPopup->TrackOpenAndClose();
        return (pPopup->GetMenuState(nID) & MF_CHECKED) != 0;
    }
    // The texts of the folder view's drawing by row, and its focus rectangles.
    std::vector<std::vector<CRecordingDC::TextOutRecord>> DrawnRows(CRecordingDC& dc) const {
        // Fixed metrics of 16 by 8 pixels replace those of a real font, so the tests can state
        // positions as numbers. The clip box is 480 high, room for 30 rows.
        TEXTMETRIC tm{};
        tm.tmHeight = 16;
        tm.tmAveCharWidth = 8;
        dc.SetTextMetrics(tm);
        dc.SetDeviceClipBox({0, 0, 1000, 480});
        FolderView().OnDraw(&dc);
        std::vector<std::vector<CRecordingDC::TextOutRecord>> rows;
        for (const CRecordingDC::TextOutRecord& text : dc.TextOuts()) {
            // The row follows from the height of the text alone: y = 32 gives row 2. The vector
            // only grows, so texts may come in any order, and a row without text stays as an empty
            // entry.
            const auto nRow = static_cast<std::size_t>(text.point.y / 16);
            rows.resize(std::max(rows.size(), nRow + 1));
            rows[nRow].push_back(text);
        }
        return rows;
    }
    // Gives full paths in the drive form, such as c:\2019\s0\IMG_0000.JPG. A set, because the
    // tests ask which files are highlighted and not in what order they stand.
    std::set<std::string> Highlighted() const {
        std::set<std::string> paths;
        const CObList& list = Document()->m_listDuplicates;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord = static_cast<const CFileInfo*>(list.GetNext(pos));
            if (pRecord->m_bHighlighted)
                paths.insert(pRecord->m_strPath + std::string(pRecord->NativeName()));
        }
        return paths;
    }
    // The folder must end in a backslash, as the photo's path is put straight behind it. The slash
    // inside that path is turned into a backslash to match the form of the records.
    static std::set<std::string> Photos(const std::string& folder) {
        std::set<std::string> paths;
        for (int i = 0; i < 200; ++i) {
            std::string path = folder + PhotoPath(i);
            std::replace(path.begin(), path.end(), '/', '\\');
            paths.insert(path);
        }
        return paths;
    }

    // Only its folder c is searched, so files a test writes beside it, such as a saved list, do
    // not turn up as records.
    TempTree m_tree;
};

TEST_F(CopiedFoldersTest, CopiedFoldersShowsTheRowOfTheCopyInPlaceOfTheList) {
    MakePhotoCopy();
    Search();
    EXPECT_FALSE(IsChecked(ID_VIEW_COPIED_FOLDERS));
    Key('F', FCONTROL);
    ASSERT_EQ(Frame()->GetActiveView(), &FolderView());
    EXPECT_TRUE(FolderView().IsWindowVisible());
    EXPECT_FALSE(FileView().IsWindowVisible());
    EXPECT_TRUE(IsChecked(ID_VIEW_COPIED_FOLDERS));

    CRecordingDC dc;
    const auto rows = DrawnRows(dc);
    ASSERT_EQ(rows.size(), 1U) << "one row: the two tops, not their subfolders";
    CRect client;
    FolderView().GetClientRect(&client);
    CRect placed;
    CRect listPlaced;
    FolderView().GetWindowRect(&placed);
    FileView().GetWindowRect(&listPlaced);
    EXPECT_EQ(placed, listPlaced) << "in the list's place";
    EXPECT_GT(client.Width(), 40 * 8);
    // The number columns take 19 characters, 152 pixels, and the two paths share what is left. A
    // client 952 wide would give each path 400.
    const int half = (client.Width() - 19 * 8) / 2;
    std::vector<std::pair<CPoint, std::string>> drawn;
    for (const auto& text : rows[0])
        drawn.emplace_back(text.point, text.text);
    // Numbers are aligned to the right: "200" ends at column 7, so it starts at 56 - 24 = 32, and
    // "100%" ends at column 12, so it starts at 96 - 32 = 64. The paths start at their column's
    // left edge.
    EXPECT_EQ(drawn, (std::vector<std::pair<CPoint, std::string>>{
                         {{7 * 8 - 3 * 8, 0}, "200"},
                         {{12 * 8 - 4 * 8, 0}, "100%"},
                         {{20 * 8, 0}, "c:\\2019\\"},
                         {{20 * 8 + half, 0}, "c:\\backup\\2019\\"}}))
        << "nothing identical is known before a comparison";
    EXPECT_EQ(dc.FocusRects(), (std::vector<CRect>{{0, 0, client.Width(), 16}}));

    Compare();
    // The same context records both drawings; without this the texts of the first would be counted
    // with those of the second.
    dc.ClearRecords();
    const auto compared = DrawnRows(dc);
    ASSERT_EQ(compared.size(), 1U);
    // One text more than the four before: the count of identical files comes between the
    // percentage and the first path, which is why it is looked for at index 2.
    ASSERT_EQ(compared[0].size(), 5U);
    EXPECT_EQ(compared[0][2].text, "200");
    EXPECT_EQ(compared[0][2].point.x, 19 * 8 - 3 * 8) << "the identical files, once compared";

    Key('F', FCONTROL);
    EXPECT_EQ(Frame()->GetActiveView(), &FileView());
    EXPECT_FALSE(IsChecked(ID_VIEW_COPIED_FOLDERS));
}

TEST_F(CopiedFoldersTest, EnterHighlightsExactlyTheCopyAndMoveToTrashMovesThoseFiles) {
    // Asked for first, so the environment points to the test's own home before anything in this
    // test touches the trash.
    const std::string trash = TrashHome().Path("data/Trash");
    MakePhotoCopy();
    // A hundred rows before the photos' in the list, of folders that share
    // too little to pair.
    for (int i = 0; i < 50; ++i) {
        // Starting at 100 keeps the names equally long, A100.TXT to A149.TXT, and they sort before
        // IMG_. Each stands in two folders, such as 0x and 0y, which makes the hundred rows.
        const std::string name = "A" + std::to_string(100 + i) + ".TXT";
        for (const char* side : {"x", "y"})
            m_tree.MakeFile("c/misc/" + std::to_string(i) + side + "/" + name);
    }
    Search();
    Compare();
    Key('F', FCONTROL);
    Key(VK_RETURN);
    EXPECT_EQ(Frame()->GetActiveView(), &FileView()) << "back to the list";
    EXPECT_EQ(Highlighted(), Photos("c:\\backup\\2019\\"));
    EXPECT_EQ(Document()->m_nHighlighted, 200);
    int nFirst = 0;
    const CObList& list = Document()->m_listDuplicates;
    // GetNext both returns the record and moves on, so the condition does the stepping and the
    // body counts the records ahead of the first highlighted one.
    for (POSITION pos = list.GetHeadPosition();
         !static_cast<const CFileInfo*>(list.GetNext(pos))->m_bHighlighted;) {
        ++nFirst;
    }
    EXPECT_GE(nFirst, 100);
    // Scrolling is in pixels: with 100 rows ahead and rows 16 high the position would be 1600.
    EXPECT_EQ(FileView().GetScrollPosition().y, nFirst * FileView().m_tm.tmHeight)
        << "the list shows the first of them at its top";

    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDYES)});  // the summary's
    Key('T', FCONTROL);
    // Each photo is left with one file and so is no duplicate any more. What remains are the 50
    // text names, each with one copy beyond the file kept.
    EXPECT_EQ(StatusBar().GetPaneText(0),
              "200 files moved to the trash, 50 copies in 50 sets left");
    EXPECT_TRUE(m_tree.Entries("c/backup/2019/s0").empty());
    // The numbers 0, 3, 6 up to 198 fall into s0, which makes 67; the originals are all still
    // there.
    EXPECT_EQ(m_tree.Entries("c/2019/s0").size(), 67U);
    EXPECT_TRUE(PathExists(trash + "/files/IMG_0000.JPG"));
    EXPECT_TRUE(user.Unexpected().empty());

    // Found again after the move: no copy is left.
    Key('F', FCONTROL);
    CRecordingDC dc;
    EXPECT_TRUE(DrawnRows(dc).empty());
}

TEST_F(CopiedFoldersTest, BeforeACompareEnterSaysSoAndHighlightsNothing) {
    MakePhotoCopy();
    Search();
    Key('F', FCONTROL);
    CScriptedUser user;
    // One answer for the one box expected. The box opens while the key is handled, so its answer
    // has to be waiting.
    user.QueueMessageBox(IDOK);
    Key(VK_RETURN);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text,
              "Compare Contents first, so that only identical copies are highlighted.");
    EXPECT_EQ(user.MessageBoxes()[0].caption, "Veltrane");
    EXPECT_TRUE(Highlighted().empty());
    EXPECT_EQ(Frame()->GetActiveView(), &FolderView()) << "the folders stay";
}

TEST_F(CopiedFoldersTest, ArrowsAndClicksMoveTheCurrentRowAndShiftEnterTakesTheFirstSide) {
    // Of one age and paths as long, so that the first sides go by the
    // folders' texts.
    for (const std::string parent : {"one", "two", "six"}) {
        for (int i = 0; i < 10; ++i) {
            const std::string name = "F" + std::to_string(i) + ".C";
            // The same name, content and time under all three parents, so every two of the pkg
            // folders form a pair.
            m_tree.MakeFileWithTime("c/" + parent + "/pkg/" + name, name, kOriginalTime);
            // Ten names of the parent's own, such as one0.TXT, stand beside the ten shared ones,
            // so the parents themselves do not make rows.
            m_tree.MakeFile("c/" + parent + "/" + parent + std::to_string(i) + ".TXT");
        }
    }
    Search();
    Compare();
    Key('F', FCONTROL);
    CRecordingDC dc;
    ASSERT_EQ(DrawnRows(dc).size(), 3U) << "three copies, three rows";
    EXPECT_EQ(FolderView().CurrentRow(), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    // A third step from row 0 would lead to row 3, but the rows end at 2.
    Key(VK_DOWN);
    EXPECT_EQ(FolderView().CurrentRow(), 2) << "no further than the last row";
    Key(VK_UP);
    EXPECT_EQ(FolderView().CurrentRow(), 1);
    // y is 35, which lies in row 2 of the 16 pixel rows drawn above.
    SimulateMouse(&FolderView(), WM_LBUTTONDOWN, CPoint{40, 2 * 16 + 3});
    EXPECT_EQ(FolderView().CurrentRow(), 2);
    dc.ClearRecords();
    DrawnRows(dc);
    CRect client;
    FolderView().GetClientRect(&client);
    EXPECT_EQ(dc.FocusRects(), (std::vector<CRect>{{0, 32, client.Width(), 48}}));
    // The rows: one|six, one|two, six|two; the third's first side is six.
    Key(VK_RETURN, FSHIFT);
    // Plain Enter would take the second side. Here only the files under six are expected, though
    // those under one and two are identical to them.
    std::set<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.insert("c:\\six\\pkg\\F" + std::to_string(i) + ".C");
    EXPECT_EQ(Highlighted(), expected);
}

TEST_F(CopiedFoldersTest, ADoubleClickOpensTheRowAndTheListKeysScrollAsBefore) {
    MakePhotoCopy();
    Search();
    Compare();
    Key(VK_DOWN);
    EXPECT_GT(FileView().GetScrollPosition().y, 0) << "in the list the arrows scroll";
    Key('F', FCONTROL);
    CRecordingDC dc;
    DrawnRows(dc);
    // Windows reports the second press of a double click as WM_LBUTTONDBLCLK in place of another
    // WM_LBUTTONDOWN, hence one press, one release and then the double click.
    SimulateMouse(&FolderView(), WM_LBUTTONDOWN, CPoint{40, 5});
    SimulateMouse(&FolderView(), WM_LBUTTONUP, CPoint{40, 5});
    SimulateMouse(&FolderView(), WM_LBUTTONDBLCLK, CPoint{40, 5});
    EXPECT_EQ(Frame()->GetActiveView(), &FileView());
    EXPECT_EQ(Highlighted(), Photos("c:\\backup\\2019\\"));
}

TEST_F(CopiedFoldersTest, AShortenedFolderShowsWholeInItsTooltip) {
    const std::string name(120, 'x');
    // The character parent[2] is the parent's own letter, so c/a/ gets a1.TXT and a2.TXT and c/b/
    // gets b1.TXT and b2.TXT.
    for (const std::string parent : {"c/a/", "c/b/"}) {
        for (const char* file : {"A.TXT", "B.TXT", "C.TXT"})
            m_tree.MakeFile(parent + name + "/" + file);
        // Files of their own, so that the parents do not pair.
        for (const char* file : {"1.TXT", "2.TXT"})
            m_tree.MakeFile(parent + parent[2] + file);
    }
    Search();
    Key('F', FCONTROL);
    ProcessPendingEvents();
    // The view's own metrics from its real painting, not the fixed ones of DrawnRows, as the
    // tooltip is looked up in the window as painted.
    const TEXTMETRIC tm = FolderView().m_tm;
    ASSERT_GT(tm.tmHeight, 0) << "painted";
    // Column 20 is where the first path starts; half a row down is the middle of the first row.
    EXPECT_EQ(SimulateToolTip(&FolderView(), CPoint{20 * tm.tmAveCharWidth + 4, tm.tmHeight / 2}),
              "c:\\a\\" + name + "\\");
    EXPECT_EQ(SimulateToolTip(&FolderView(), CPoint{4, tm.tmHeight / 2}), "") << "over a number";
}

TEST_F(CopiedFoldersTest, PrintAndSaveActOnTheFileListWhileTheFoldersShow) {
    MakePhotoCopy();
    Search();
    Key('F', FCONTROL);
    CScriptedUser user;
    const std::string saved = m_tree.Path("list.lst");
    user.QueueFileDialog(saved);
    Key('L', FCONTROL);
    // The file starts with the number of records, low byte first: 400 is 1 * 256 + 144, written as
    // 0x90 0x01.
    EXPECT_EQ(ReadWholeFile(saved).substr(0, 2), std::string("\x90\x01", 2)) << "400 records";
    CScriptedUser::PrintAnswer answer;
    answer.pdfPath = m_tree.Path("list.pdf");
    user.QueuePrintDialog(answer);
    Key('P', FCONTROL);
    // The folders make a single row, which would fit on one page, while 400 records need more.
    EXPECT_GT(user.PrintProgress().size(), 1U) << "the list's pages, not one of folders";
    EXPECT_TRUE(user.Unexpected().empty());
    EXPECT_EQ(Frame()->GetActiveView(), &FolderView());
}

TEST_F(CopiedFoldersTest, TheChoiceIsKeptInTheProfileAndAnUnknownValueShowsTheList) {
    Key('F', FCONTROL);
    EXPECT_EQ(GetPrivateProfileString("Options", "View", "", App().GetProfilePath()), "folders");
    // Closing and starting again happens inside one process. The main window is asked for anew
    // after each start, since the former frame has been closed.
    Frame()->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    ASSERT_TRUE(App().InitInstance());
    EXPECT_TRUE(static_cast<CMainFrame*>(AfxGetMainWnd())->IsShowingFolders());

    const std::string sideways = "sideways";
    // Written while the program still runs, so the check at the end also shows that neither
    // closing nor starting overwrites the value.
    ASSERT_TRUE(WritePrivateProfileString("Options", "View", &sideways, App().GetProfilePath()));
    AfxGetMainWnd()->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    ASSERT_TRUE(App().InitInstance());
    EXPECT_FALSE(static_cast<CMainFrame*>(AfxGetMainWnd())->IsShowingFolders());
    EXPECT_EQ(GetPrivateProfileString("Options", "View", "", App().GetProfilePath()), "sideways")
        << "left as it is";
}

}  // namespace
