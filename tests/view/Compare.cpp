/*
 * Runs the comparison of file contents through the real main window, from the search to deleting
 * or trashing the copies it found. A test writes files into a temporary tree, searches it as a
 * drive and starts the comparison with Ctrl+K; the event loop then has to run until the document
 * reports the end. Results are read from the records, from the rows as painted, from the status
 * line and from the disk. CScriptedUser stands in for the user, and its answers are queued before
 * the command, since dialogs open while the key is handled.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "fileops/DialogIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// An upper limit for waits, in milliseconds; a wait ends as soon as its condition holds.
constexpr int kPatienceMs = 20000;
// Place of the compare menu in the menu bar, counted from 0.
constexpr int kComparePopup = 2;

// A tree searched as drive c in the main window, shown; every text of the
// status line is kept.
class CompareTest : public ProgramTest {
protected:
    // The listener is set after the base class has made the window with its status line. Keeping
    // every text of pane 0 lets WasShown find progress messages that were replaced long before the
    // test looks.
    void SetUp() override {
        ProgramTest::SetUp();
        StatusBar().SetTextListener([this](int nPane, const std::string& text) {
            if (nPane == 0)
                m_texts.push_back(text);
        });
    }
    // The listener holds this fixture, so it is taken off before the base class closes the window.
    // A test that closed the window itself has no status line left to ask.
    void TearDown() override {
        if (AfxGetMainWnd() != nullptr)
            StatusBar().SetTextListener({});
        ProgramTest::TearDown();
    }

    void Search() {
        SearchAsDriveC(m_tree.Path("c"));
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
        App().OnIdle(0);
    }
    // Returns false when the comparison is still running at the time limit, so callers assert on
    // the result before they read marks.
    bool WaitForTheComparison() {
        return ProcessEventsUntil([this] { return !Document()->IsComparing(); }, kPatienceMs);
    }
    // Two files whose ends match, so large that reading them whole outlasts
    // the test; they hold no disk space.
    void MakeHugePair(const char* name) {
        for (const char* dir : {"c/a/", "c/b/"}) {
            m_tree.MakeDir(dir);
            const int fd = ::open(m_tree.Path(std::string(dir) + name).c_str(),
                                  O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_SYS_OK(fd);
            // Sets the length without writing: 64 << 30 is 64 GiB a file. The shift is done in
            // off_t because the result does not fit an int.
            ASSERT_SYS_OK(::ftruncate(fd, off_t{64} << 30));
            ::close(fd);
        }
    }

    std::string Mark(const std::string& path) {
        const CFileInfo* pRecord = RowOf(path);
        // Tells a path that is not listed from a listed record without a mark, whose text is
        // empty.
        return pRecord != nullptr ? ContentMarkText(*pRecord) : "no row";
    }
    // The texts drawn in the row of a record, as the window paints it.
    std::vector<std::string> Drawn(const std::string& path) {
        CRecordingDC dc;
        TEXTMETRIC tm{};
        tm.tmHeight = 16;
        tm.tmAveCharWidth = 7;
        dc.SetTextMetrics(tm);
        // As high as all rows and one more, so no row is left out for lying outside the clip box.
        dc.SetDeviceClipBox({0, 0, 1000, 16 * (Document()->m_listDuplicates.GetCount() + 1)});
        View()->OnDraw(&dc);
        const CFileInfo* pRecord = RowOf(path);
        const POSITION pos = Document()->m_listDuplicates.Find(const_cast<CFileInfo*>(pRecord));
        // The row is the record's place in the list, found by walking from the head. With rows 16
        // high, the third record has nRow 2 and its texts lie at y 32.
        int nRow = 0;
        for (POSITION p = Document()->m_listDuplicates.GetHeadPosition(); p != pos;
             Document()->m_listDuplicates.GetNext(p)) {
            ++nRow;
        }
        std::vector<std::string> texts;
        for (const CRecordingDC::TextOutRecord& text : dc.TextOuts()) {
            if (text.point.y == 16 * nRow)
                texts.push_back(text.text);
        }
        return texts;
    }
    // Compare commands are looked up in their own menu, the others in the first one; this relies
    // on the compare numbers lying above the rest. The menu is opened and closed before the state
    // is read, as opening it is what refreshes the states.
    bool IsGrayed(UINT nID) {
        CMenu* pPopup =
            Frame()->GetMenu()->GetSubMenu(nID >= ID_COMPARE_CONTENTS ? kComparePopup : 0);
        pPopup->TrackOpenAndClose();
        return (pPopup->GetMenuState(nID) & MF_GRAYED) != 0;
    }
    bool WasShown(const std::string& text) const {
        return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
    }

    TempTree m_tree;
    std::vector<std::string> m_texts;
};

// The four contents cover the possible outcomes: a and b are equal, c has their length but other
// bytes, and d has another length. One file of a set is not counted as a copy, so two equal files
// make "1 copies in 1 sets".
TEST_F(CompareTest, CompareContentsMarksTheCopiesInTheDrawnRowsAndCountsThem) {
    m_tree.MakeFile("c/a/DUP.TXT", "same");
    m_tree.MakeFile("c/b/DUP.TXT", "same");
    m_tree.MakeFile("c/c/DUP.TXT", "diff");
    m_tree.MakeFile("c/d/DUP.TXT", "longer");
    Search();
    CScriptedUser user;
    EXPECT_FALSE(IsGrayed(ID_COMPARE_CONTENTS));
    EXPECT_TRUE(IsGrayed(ID_COMPARE_HIGHLIGHT_COPIES)) << "nothing compared yet";
    Key('K', FCONTROL);
    ASSERT_TRUE(WaitForTheComparison());
    EXPECT_TRUE(WasShown("Comparing 0 of 4 files..."));
    EXPECT_EQ(StatusBar().GetPaneText(0), "1 copies in 1 sets");
    EXPECT_EQ(user.Beeps(), std::vector<UINT>{MB_ICONASTERISK});
    const std::vector<std::string> a = Drawn("c:\\a\\DUP.TXT");
    // A marked row draws five texts with the mark second; a row without a mark draws four.
    ASSERT_EQ(a.size(), 5U);
    EXPECT_EQ(a[1], "=1");
    EXPECT_EQ(Drawn("c:\\b\\DUP.TXT")[1], "=1");
    EXPECT_EQ(Drawn("c:\\c\\DUP.TXT").size(), 4U) << "a unique file shows no mark";
    EXPECT_FALSE(IsGrayed(ID_COMPARE_HIGHLIGHT_COPIES));
    EXPECT_TRUE(user.Unexpected().empty());
}

// The small pair is settled quickly and accounts for "2 of 4", while the huge pair keeps the
// comparison running for as long as the test needs. Everything up to the cancel thus happens in
// the middle of a run.
TEST_F(CompareTest, TheWindowStaysUsableWhileItComparesAndCancelKeepsTheMarksFound) {
    m_tree.MakeFile("c/a/A.TXT", "small");
    m_tree.MakeFile("c/b/A.TXT", "small");
    MakeHugePair("B.DAT");
    Search();
    // Gives the document a name, so that a New which got through during the comparison would show
    // by its loss.
    Document()->SetPathName("/lists/dups.txt", false);
    CScriptedUser user;
    Key('K', FCONTROL);
    ASSERT_TRUE(Document()->IsComparing());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Mark("c:\\a\\A.TXT") == "=1"; }, kPatienceMs))
        << "marks come in while it runs";
    EXPECT_TRUE(
        ProcessEventsUntil([this] { return WasShown("Comparing 2 of 4 files..."); }, kPatienceMs));

    // Scrolling, highlighting and the menus go on; the list stays as it is.
    SimulateMouse(View(), WM_LBUTTONDOWN, CPoint{5, View()->m_tm.tmHeight / 2});
    EXPECT_EQ(Document()->m_nHighlighted, 1);
    struct State {
        UINT nID;
        bool bGrayed;
    };
    const State states[] = {
        {ID_FILE_SEARCH, true},
        {ID_FILE_DELETE_FILES, true},
        {ID_COMPARE_CONTENTS, true},
        {ID_COMPARE_CANCEL, false},
        {ID_COMPARE_HIGHLIGHT_COPIES, true},
        {ID_COMPARE_CLEAR_HIGHLIGHTS, false},
        {ID_COMPARE_MOVE_TO_TRASH, true},
    };
    for (const State& state : states)
        EXPECT_EQ(IsGrayed(state.nID), state.bGrayed) << state.nID;
    // The same commands are tried past the grayed menu, by key and by direct message. No answers
    // are queued, so the absence of dialogs shows that they were refused.
    Key('E', FCONTROL);
    Key('T', FCONTROL);
    Key('N', FCONTROL);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    EXPECT_TRUE(user.Dialogs().empty() && user.FileDialogs().empty());
    EXPECT_EQ(Document()->GetPathName(), "/lists/dups.txt") << "New waited";
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 4);

    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_CANCEL);
    // Checked without running events in between: the cancel is complete when SendMessage returns.
    EXPECT_FALSE(Document()->IsComparing());
    EXPECT_EQ(StatusBar().GetPaneText(0), "Compare cancelled: 1 copies in 1 sets");
    EXPECT_EQ(user.Beeps(), std::vector<UINT>{MB_ICONHAND});
    EXPECT_EQ(Mark("c:\\a\\A.TXT"), "=1");
    // The dash means that the run did not get to this file, unlike the question mark for a file it
    // could not settle.
    EXPECT_EQ(Drawn("c:\\a\\B.DAT")[1], "-") << "never reached: not compared";
    EXPECT_EQ(Drawn("c:\\b\\B.DAT")[1], "-");
    EXPECT_FALSE(IsGrayed(ID_FILE_SEARCH));
}

TEST_F(CompareTest, AFileWhoseOnlyPossibleCopyVanishedShowsUnknownAsTheReportSays) {
    m_tree.MakeFile("c/a/REPORT.TXT", "same bytes");
    m_tree.MakeFile("c/b/REPORT.TXT", "same bytes");
    m_tree.MakeFile("c/c/REPORT.TXT", "diff bytes");
    Search();
    // Removed after the search, so the row for b is still listed when the comparison looks for the
    // file. All three are ten bytes long: a and c can be told apart, but neither can be called
    // unique while b is unread.
    ASSERT_SYS_OK(::unlink(m_tree.Path("c/b/REPORT.TXT").c_str()));
    Key('K', FCONTROL);
    ASSERT_TRUE(WaitForTheComparison());
    for (const char* dir : {"a", "b", "c"})
        EXPECT_EQ(Drawn(std::string("c:\\") + dir + "\\REPORT.TXT")[1], "?") << dir;
    EXPECT_EQ(StatusBar().GetPaneText(0), "0 copies in 0 sets");
}

// The huge pair is still being read when the window closes. If closing waited for the files to be
// read to the end, the test would not finish in reasonable time.
TEST_F(CompareTest, ClosingTheWindowStopsTheComparisonAndWaitsForItsWorkers) {
    MakeHugePair("B.DAT");
    Search();
    Key('K', FCONTROL);
    ASSERT_TRUE(Document()->IsComparing());
    ProcessPendingEvents();
    Frame()->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// New leaves the list and its marks in place, whereas a second search builds new records. After it
// the rows draw four texts again, without the mark.
TEST_F(CompareTest, MarksGoWithANewSearchAndStayThroughNew) {
    m_tree.MakeFile("c/a/DUP.TXT", "same");
    m_tree.MakeFile("c/b/DUP.TXT", "same");
    Search();
    Key('K', FCONTROL);
    ASSERT_TRUE(WaitForTheComparison());
    Key('N', FCONTROL);
    EXPECT_TRUE(Document()->m_bContentsCompared);
    EXPECT_EQ(Mark("c:\\a\\DUP.TXT"), "=1");
    Search();
    EXPECT_FALSE(Document()->m_bContentsCompared);
    EXPECT_EQ(Drawn("c:\\a\\DUP.TXT").size(), 4U);
}

TEST_F(CompareTest, HighlightCopiesThenMoveToTrashLeavesTheOldestAndRestoreRecords) {
    const std::string trash = TrashHome().Path("data/Trash");
    // The times are seconds since 1970, each later than the one before, so a is the oldest and the
    // one Highlight Copies has to spare. The file in d has the same name but other contents, and
    // stays out of the set.
    m_tree.MakeFileWithTime("c/a/COPY.TXT", "copy", 1'000'000'000);
    m_tree.MakeFileWithTime("c/b/COPY.TXT", "copy", 1'100'000'000);
    m_tree.MakeFileWithTime("c/c/COPY.TXT", "copy", 1'200'000'000);
    m_tree.MakeFile("c/d/COPY.TXT", "unique!");
    Search();
    Key('K', FCONTROL);
    ASSERT_TRUE(WaitForTheComparison());
    Key('H', FCONTROL);
    EXPECT_FALSE(RowOf("c:\\a\\COPY.TXT")->m_bHighlighted) << "the oldest stays";
    EXPECT_TRUE(RowOf("c:\\b\\COPY.TXT")->m_bHighlighted);
    EXPECT_TRUE(RowOf("c:\\c\\COPY.TXT")->m_bHighlighted);
    EXPECT_FALSE(RowOf("c:\\d\\COPY.TXT")->m_bHighlighted);
    EXPECT_EQ(Document()->m_nHighlighted, 2);

    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDYES)});
    Key('T', FCONTROL);
    ASSERT_EQ(user.Dialogs().size(), 1U) << "Yes in the summary asks nothing more";
    EXPECT_EQ(user.Dialogs()[0].nIDTemplate, IDD_SUMMARY);
    EXPECT_EQ(StatusBar().GetPaneText(0), "2 files moved to the trash, 0 copies in 0 sets left");
    for (const char* dir : {"b", "c"})
        EXPECT_FALSE(PathExists(m_tree.Path(std::string("c/") + dir + "/COPY.TXT"))) << dir;
    std::vector<std::string> restored;
    // Both trashed files are called COPY.TXT, so the trash keeps the second as COPY.2.TXT. The
    // path in each record is what tells them apart.
    for (const char* info : {"COPY.TXT.trashinfo", "COPY.2.TXT.trashinfo"}) {
        const std::string record = ReadWholeFile(trash + "/info/" + info);
        const std::size_t at = record.find("\nPath=");
        ASSERT_NE(at, std::string::npos) << record;
        // "\nPath=" is six characters long, so the value starts at at + 6. The search for its end
        // starts at at + 1 to pass the line break already matched. With at 12 and the next break
        // at 30, the value is the 12 characters from 18 on.
        restored.push_back(record.substr(at + 6, record.find('\n', at + 1) - at - 6));
    }
    // Which of the two got the plain name is left open, so the paths are sorted before they are
    // compared.
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored,
              (std::vector<std::string>{m_tree.Path("c/b/COPY.TXT"), m_tree.Path("c/c/COPY.TXT")}));
    EXPECT_EQ(ReadWholeFile(trash + "/files/COPY.TXT"), "copy");
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 2);
    EXPECT_EQ(Mark("c:\\a\\COPY.TXT"), "") << "left alone in its set, the oldest shows unique";
    EXPECT_EQ(Document()->m_nHighlighted, 0);
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(CompareTest, MoveToTrashRefusesAsDeleteDoesAndKeepsWhatTheTrashCannotTake) {
    const std::string trash = TrashHome().Path("data/Trash");
    // Each pair has one name and one length but different contents, and no comparison is run. The
    // files are highlighted by hand instead.
    m_tree.MakeFile("c/a/LOCKED.TXT", "locked");
    m_tree.MakeFile("c/b/LOCKED.TXT", "other1");
    m_tree.MakeFile("c/a/STUCK.TXT", "stuck");
    m_tree.MakeFile("c/b/STUCK.TXT", "other");
    m_tree.SetMode("c/a/LOCKED.TXT", 0444);
    Search();
    RowOf("c:\\a\\LOCKED.TXT")->m_bHighlighted = true;
    RowOf("c:\\a\\STUCK.TXT")->m_bHighlighted = true;
    // The document keeps the count apart from the flags in the records. A test that sets flags
    // itself has to set the count to match.
    Document()->m_nHighlighted = 2;
    App().OnIdle(0);
    // The trash cannot take a file while it is not a folder.
    const std::string kept = TrashHome().Path("kept");
    // A trash folder that exists already is moved aside and put back after the command, so what it
    // holds is kept.
    const bool bHadTrash = PathExists(trash);
    if (bHadTrash)
        ASSERT_SYS_OK(::rename(trash.c_str(), kept.c_str()));
    TrashHome().MakeFile("data/Trash", "not a folder");
    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDYES)});
    user.QueueMessageBox(IDOK);
    user.QueueMessageBox(IDOK);
    Key('T', FCONTROL);
    // The trash is restored before the results are asserted, so a failed check below cannot leave
    // the plain file in its place.
    ASSERT_SYS_OK(::unlink(trash.c_str()));
    if (bHadTrash)
        ASSERT_SYS_OK(::rename(kept.c_str(), trash.c_str()));
    ASSERT_EQ(user.MessageBoxes().size(), 2U);
    EXPECT_EQ(user.MessageBoxes()[0].text,
              "This is a read-only file or file not found:\n" + m_tree.Path("c/a/LOCKED.TXT"));
    const std::string failed = user.MessageBoxes()[1].text;
    // Finding the text at 0 when searching back from 0 means that the message starts with it. The
    // reason after it comes from the system and is not compared word for word.
    EXPECT_EQ(failed.rfind("This file could not be moved to the trash and was left where it "
                           "is:\n" +
                               m_tree.Path("c/a/STUCK.TXT") + "\n",
                           0),
              0U)
        << failed;
    // "STUCK.TXT\n" is ten characters long, so a size beyond that point means that more text
    // follows.
    EXPECT_GT(failed.size(), failed.find("STUCK.TXT\n") + 10) << "the reason is given";
    for (const CScriptedUser::MessageBoxRecord& box : user.MessageBoxes())
        EXPECT_NE(box.nType & MB_PATHELLIPSIS, 0U) << "long paths lose their middle";
    EXPECT_EQ(m_tree.ReadFile("c/a/LOCKED.TXT"), "locked");
    EXPECT_EQ(m_tree.ReadFile("c/a/STUCK.TXT"), "stuck");
    EXPECT_EQ(StatusBar().GetPaneText(0), "0 files moved to the trash");
    // Neither file was moved, so both stay highlighted for another try.
    EXPECT_EQ(Document()->m_nHighlighted, 2);
}

TEST_F(CompareTest, TheLastCopysMessageShowsItsNameEscaped) {
    TrashHome();
    // Two sets of one name, one for each command.
    for (const char* set : {"1", "2"}) {
        // The contents are the set's number, so the files of set 1 never match those of set 2,
        // though all four share a name and a length.
        m_tree.MakeFile(std::string("c/") + set + "/a/new\nline.txt", set);
        m_tree.MakeFile(std::string("c/") + set + "/b/new\nline.txt", set);
    }
    Search();
    Key('K', FCONTROL);
    ASSERT_TRUE(WaitForTheComparison());
    struct Command {
        char key;
        const char* set;
        std::string shown;
    };
    // Delete Files names the file by its drive path and Move to Trash by its path on disk; the
    // line break is written as \x0a in both.
    const Command commands[] = {
        {'E', "1", "c:\\1\\b\\new\\x0aline.txt"},
        {'T', "2", m_tree.Path("c/2/b/new\\x0aline.txt")},
    };
    for (const Command& command : commands) {
        const std::string set = command.set;
        // Clears what the previous round left: its file was kept, so its record is still listed
        // and may still be highlighted.
        for (POSITION pos = Document()->m_listDuplicates.GetHeadPosition(); pos != nullptr;)
            static_cast<CFileInfo*>(Document()->m_listDuplicates.GetNext(pos))->m_bHighlighted =
                false;
        RowOf("c:\\" + set + "\\b\\new\nline.txt")->m_bHighlighted = true;
        Document()->m_nHighlighted = 1;
        App().OnIdle(0);
        // The copy that was to be kept goes while the command starts.
        ASSERT_SYS_OK(::unlink(m_tree.Path("c/" + set + "/a/new\nline.txt").c_str()));
        CScriptedUser user;
        user.QueueDialog({DialogAction::Press(IDYES)});
        user.QueueMessageBox(IDOK);
        Key(command.key, FCONTROL);
        ASSERT_EQ(user.MessageBoxes().size(), 1U) << command.key;
        EXPECT_EQ(user.MessageBoxes()[0].text,
                  command.shown + " was left where it is: no other copy of it remains.")
            << command.key;
        EXPECT_TRUE(PathExists(m_tree.Path("c/" + set + "/b/new\nline.txt"))) << command.key;
    }
}

// DUP.TXT on drives c, d and e, identical and a year apart, c the oldest;
// and a set on c and d that no command takes. Within a name the drive
// searched last comes first, so the commands meet e, then d, then c.
class KeptCopyTest : public CompareTest {
protected:
    // Fields that a case leaves out keep their defaults, and these are expectations too: an empty
    // left means that no DUP.TXT remains on disk, and empty marks that none is listed.
    struct Case {
        const char* name = nullptr;
        std::function<void(const TempTree&)> before = {};  // the search, when set
        std::function<void(const TempTree&)> change = {};  // once compared, when set
        std::string highlighted = {};                      // drives; empty: Highlight Copies
        // A dialog's actions for each file in turn; none: Yes To All.
        std::vector<std::vector<DialogAction>> answers = {};
        std::string left = {};      // drives whose DUP.TXT is still there
        int nRemoved = 0;           // files the command removed
        std::string lastCopy = {};  // drive whose file is kept as the last copy, if any
        std::string refused = {};   // drive whose file is refused as read-only, if any
        std::map<char, std::string> marks = {};  // the DUP.TXT rows still listed
        std::string copies = {};                 // the copies counted again
    };

    static std::vector<Case> Cases() {
        const auto dup = [](char drive) { return std::string(1, drive) + "/DUP.TXT"; };
        // Used as the change after the comparison, so c was part of the set when the copies were
        // marked and is gone when the command runs.
        const auto unlinkKept = [dup](const TempTree& tree) {
            ASSERT_SYS_OK(::unlink(tree.Path(dup('c')).c_str()));
        };
        // d was removed and its row went with it; c and e stay listed but can no longer be vouched
        // for. Just the SET.TXT pair counts then, as 1 copy in 1 set.
        const std::map<char, std::string> leftUnknown = {{'c', "?"}, {'e', "?"}};
        // Rows go with the files the command removes, so c stays listed although its file is gone.
        // Together with the SET.TXT pair this makes 2 copies in 2 sets.
        const std::map<char, std::string> stillASet = {{'c', "=1"}, {'e', "=1"}};
        // Without the kept copy, e is met first and left as the last one; d can then go because e
        // remains, which gives one file removed and one message. When e stays because of a No or a
        // refusal, it takes the place of c in the same way, but without that message. A set
        // highlighted whole has no copy to keep, so all three files go.
        return {
            {.name = "the kept copy removed",
             .change = unlinkKept,
             .left = "e",
             .nRemoved = 1,
             .lastCopy = "e",
             .marks = leftUnknown,
             .copies = "1 copies in 1 sets"},
            {.name = "the kept copy replaced",
             .change =
                 [dup](const TempTree& tree) {
                     // The new file has the bytes and the time of the old one. What differs is the
                     // file itself, and that is enough for it not to count as the compared copy.
                     tree.MakeFileWithTime("c/NEW", kBytes, kOldest);
                     ASSERT_SYS_OK(
                         ::rename(tree.Path("c/NEW").c_str(), tree.Path(dup('c')).c_str()));
                 },
             .left = "ce",
             .nRemoved = 1,
             .lastCopy = "e",
             .marks = leftUnknown,
             .copies = "1 copies in 1 sets"},
            {.name = "the kept copy rewritten with its times restored",
             .change =
                 [dup](const TempTree& tree) {
                     // Thirteen characters, as many as kBytes; the two spaces make up the length.
                     // With the times put back, neither size nor modification time gives the
                     // change away.
                     tree.RewriteKeepingTimes(dup('c'), "ANOTHER  TEXT");
                 },
             .left = "ce",
             .nRemoved = 1,
             .lastCopy = "e",
             .marks = leftUnknown,
             .copies = "1 copies in 1 sets"},
            {.name = "the kept copy hard-linked to the removed one",
             .before =
                 [dup](const TempTree& tree) {
                     // Done before the search, so c and e are two names of one file from the
                     // start. Removing the name on e leaves the contents in place under c.
                     ASSERT_SYS_OK(::unlink(tree.Path(dup('e')).c_str()));
                     ASSERT_SYS_OK(
                         ::link(tree.Path(dup('c')).c_str(), tree.Path(dup('e')).c_str()));
                 },
             .highlighted = "de",
             .left = "c",
             .nRemoved = 2,
             .marks = {{'c', ""}},
             .copies = "1 copies in 1 sets"},
            {.name = "two names of one file highlighted",
             .before =
                 [dup](const TempTree& tree) {
                     // Here the two names of one file are both highlighted, and both may go
                     // because c is a file of its own with the same contents.
                     ASSERT_SYS_OK(::unlink(tree.Path(dup('e')).c_str()));
                     ASSERT_SYS_OK(
                         ::link(tree.Path(dup('d')).c_str(), tree.Path(dup('e')).c_str()));
                 },
             .left = "c",
             .nRemoved = 2,
             .marks = {{'c', ""}},
             .copies = "1 copies in 1 sets"},
            {.name = "a set wholly highlighted",
             .highlighted = "cde",
             .nRemoved = 3,
             .copies = "1 copies in 1 sets"},
            {.name = "a copy answered No stands for the kept one",
             .change = unlinkKept,
             .answers = {{DialogAction::Press(IDNO)}, {DialogAction::Press(IDYES)}},
             .left = "e",
             .nRemoved = 1,
             .marks = stillASet,
             .copies = "2 copies in 2 sets"},
            {.name = "a copy refused stands for the kept one",
             .before = [](const TempTree& tree) { tree.SetMode("e/DUP.TXT", 0444); },
             .answers = {{DialogAction::Press(IDYES)},
                         {DialogAction::Call([dup](CDialog&) {
                              // The kept copy goes while the user is asked about d.
                              ASSERT_SYS_OK(::unlink(s_pTree->Path(dup('c')).c_str()));
                          }),
                          DialogAction::Press(IDYES)}},
             .left = "e",
             .nRemoved = 1,
             .refused = "e",
             .marks = stillASet,
             .copies = "2 copies in 2 sets"},
        };
    }

    void SearchDrives(const TempTree& tree) {
        // The drive letters are capitals and the folders small letters: 'C' + 'a' - 'A' is 'c'.
        for (const char drive : {'C', 'D', 'E'})
            BindDrive(drive, tree.Path(std::string(1, static_cast<char>(drive + 'a' - 'A'))));
        Document()->m_strDrives = "c\nd\ne\n";
        Document()->m_bDrivesChosen = true;
        // Takes whatever the search shows or sounds and ends with this function, so the user made
        // later in RunCases records the command alone.
        CScriptedUser quiet;
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
    }

    // Runs each case through the command the key gives; the messages name
    // a file by path(tree, drive).
    void RunCases(UINT nKey, const std::function<std::string(const TempTree&, char)>& path,
                  const std::function<std::string(const Case&)>& status) {
        // Each case gets its own tree and goes through search, comparison, highlighting, change,
        // command and checks in that order. Answers and expected messages are prepared before the
        // key is sent.
        for (const Case& c : Cases()) {
            TempTree tree;
            // The cases are built before their tree exists, so a dialog action reaches the tree
            // through this pointer. It is set back to null at the end of the round.
            s_pTree = &tree;
            // c, d and e get the same bytes at kOldest, one year later and two years later.
            for (int i = 0; i < 3; ++i)
                tree.MakeFileWithTime(std::string(1, static_cast<char>('c' + i)) + "/DUP.TXT",
                                      kBytes, kOldest + i * kYear);
            tree.MakeFileWithTime("c/SET.TXT", "a set", kOldest);
            tree.MakeFileWithTime("d/SET.TXT", "a set", kOldest + kYear);
            if (c.before)
                c.before(tree);
            SearchDrives(tree);
            Key('K', FCONTROL);
            ASSERT_TRUE(WaitForTheComparison()) << c.name;
            if (c.highlighted.empty()) {
                Key('H', FCONTROL);
                // Highlight Copies also takes the newer SET.TXT on d. It is taken out again, flag
                // and count together, so that the set survives and gives the final count a known
                // part.
                RowOf("d:\\SET.TXT")->m_bHighlighted = false;
                --Document()->m_nHighlighted;
            } else {
                for (const char drive : c.highlighted)
                    RowOf(std::string(1, drive) + ":\\DUP.TXT")->m_bHighlighted = true;
                Document()->m_nHighlighted = static_cast<int>(c.highlighted.size());
            }
            App().OnIdle(0);
            // The marks are already made, so the command meets files that no longer match what was
            // compared.
            if (c.change)
                c.change(tree);
            CScriptedUser user;
            // Move to Trash asks its summary first: Yes for all, or each file.
            const bool bSummary = nKey == 'T';
            // With no answers given, a single button settles the whole run: Yes in the summary, or
            // Yes To All at the first file. Otherwise the trash command is first told to ask about
            // each file, and the answers follow in the order e, d, c.
            if (c.answers.empty()) {
                user.QueueDialog({DialogAction::Press(bSummary ? IDYES : IDC_YES_TO_ALL)});
            } else if (bSummary) {
                user.QueueDialog({DialogAction::Press(IDC_REVIEW_EACH)});
            }
            for (const std::vector<DialogAction>& answer : c.answers)
                user.QueueDialog(answer);
            std::vector<std::string> expected;
            if (!c.refused.empty()) {
                expected.push_back("This is a read-only file or file not found:\n" +
                                   path(tree, c.refused[0]));
            }
            if (!c.lastCopy.empty()) {
                expected.push_back(path(tree, c.lastCopy[0]) +
                                   " was left where it is: no other copy of it remains.");
            }
            // One OK for each message expected; the texts are compared after the command.
            for (std::size_t i = 0; i < expected.size(); ++i)
                user.QueueMessageBox(IDOK);
            Key(nKey, FCONTROL);

            std::vector<std::string> shown;
            for (const CScriptedUser::MessageBoxRecord& box : user.MessageBoxes())
                shown.push_back(box.text);
            EXPECT_EQ(shown, expected) << c.name;
            std::string left;
            // Asks the disk and not the list, since the two can differ: a file removed behind the
            // program's back is still listed.
            for (const char drive : {'c', 'd', 'e'}) {
                if (PathExists(tree.Path(std::string(1, drive) + "/DUP.TXT")))
                    left += drive;
            }
            EXPECT_EQ(left, c.left) << c.name;
            std::map<char, std::string> marks;
            for (POSITION pos = Document()->m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
                const auto* pRecord =
                    static_cast<CFileInfo*>(Document()->m_listDuplicates.GetNext(pos));
                // SET.TXT rows are passed over; the key is the drive letter at the start of the
                // record's path.
                if (pRecord->NativeName() == "DUP.TXT")
                    marks[pRecord->m_strPath[0]] = ContentMarkText(*pRecord);
            }
            EXPECT_EQ(marks, c.marks) << c.name;
            EXPECT_EQ(StatusBar().GetPaneText(0), status(c)) << c.name;
            EXPECT_TRUE(user.Unexpected().empty()) << c.name;
            s_pTree = nullptr;
        }
    }

    static constexpr const char* kBytes = "the same text";
    static constexpr std::time_t kOldest = 1'000'000'000;
    static constexpr std::time_t kYear = 365 * 24 * 3600;
    static inline const TempTree* s_pTree = nullptr;  // the case's tree, for dialog actions
};

// Messages of this command use the drive path in small letters, as in e:\dup.txt, and the status
// line shows the recounted copies alone.
TEST_F(KeptCopyTest, DeleteFilesNeverRemovesTheLastCopyOfASetThatKeptOne) {
    RunCases(
        'E', [](const TempTree&, char drive) { return std::string(1, drive) + ":\\dup.txt"; },
        [](const Case& c) { return c.copies; });
}

// Runs the same cases through the trash, where messages give the path on disk. The status line
// puts the number moved first, as in "3 files moved to the trash, 1 copies in 1 sets left" for the
// set highlighted whole.
TEST_F(KeptCopyTest, MoveToTrashNeverMovesTheLastCopyOfASetThatKeptOne) {
    TrashHome();
    RunCases(
        'T',
        [](const TempTree& tree, char drive) {
            return tree.Path(std::string(1, drive)) + "/DUP.TXT";
        },
        [](const Case& c) {
            return std::to_string(c.nRemoved) + " files moved to the trash, " + c.copies + " left";
        });
}

}  // namespace
