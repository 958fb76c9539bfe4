// Compare > Link Copies in the real window, on a tmpfs of its own: the
// copies Highlight Copies leaves made hard links of the kept file, each file
// checked at the moment of acting, and the records still recognised by the
// commands after it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/FolderPairs.h"
#include "fileops/DialogIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/ScratchFilesystem.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// Zero-based position in the menu bar, not a command ID. A menu inserted to the left of Compare
// shifts it.
constexpr int kCompareMenu = 2;
// Base time of the files made here. Each test adds seconds to it, and the file with no offset is
// the oldest and so the kept one.
constexpr std::time_t kFoundTime = 1'600'000'000;
// 64 * 1024 is 65,536 bytes, which the expected texts depend on: one copy reads "64.0 KB", two
// read "128.0 KB".
const std::string kSong(64 * 1024, 's');  // 16 pages of tmpfs

// What a path holds, as far as a link could change it.
struct FileState {
    // The default values stand for a path that is not there, so two missing paths compare equal.
    bool bExists = false;
    bool bLink = false;
    ino_t inode = 0;
    mode_t mode = 0;
    nlink_t nLinks = 0;
    // Nanoseconds since the epoch: 1,600,000,000 seconds become 1.6e18, which still fits in 64
    // signed bits.
    std::int64_t mtimeNs = 0;
    std::string bytes;

    // Compares each field, inode and link count included. Two names match after a hard link, while
    // a file rewritten with its old time still differs by its bytes.
    friend bool operator==(const FileState&, const FileState&) = default;
};

// Uses lstat, so a symbolic link is described itself and not its target. Any failure of lstat
// gives the state of a missing file.
FileState StateOf(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return {};
    // The values are matched to the fields by position, so a field added or moved in FileState
    // must be added or moved here too. Bytes are read from regular files only.
    return {true,
            S_ISLNK(status.st_mode),
            status.st_ino,
            status.st_mode,
            status.st_nlink,
            status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
            S_ISREG(status.st_mode) ? ReadWholeFile(path) : std::string()};
}

class LinkCopiesTest : public ProgramTest {
protected:
    // m_tmpfs is a member, so it has been constructed before this runs. What is left to do here is
    // to check that it was mounted.
    void SetUp() override {
        TrashHome();
        ProgramTest::SetUp();
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
        REQUIRE_MOUNTED(m_tmpfs);
    }

    const TempTree& Tree() const { return m_tmpfs.Tree(); }
    // A file of the song's bytes, seconds after the time they were found at.
    void MakeSong(const std::string& path, int nSecondsLater = 0) const {
        Tree().MakeFileWithTime(path, kSong, kFoundTime + nSecondsLater);
    }
    // Search, Compare Contents and Highlight Copies, from the keys.
    void SearchCompareAndHighlight() {
        // The tree's root plays drive C: "one/song.mp3" on disk becomes the row "c:\one\song.mp3".
        // The comparison goes on after Ctrl+K returns, so events are processed until it ends.
        // Highlighting comes last because it works on the compared sets.
        SearchAsDriveC(Tree().Root());
        Key('K', FCONTROL);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Document()->IsComparing(); }, 20000));
        Key('H', FCONTROL);
    }
    // The menu is opened and closed first because opening it is what brings its item states up to
    // date. Without that the grayed flag could be the one from an earlier moment.
    bool LinkCopiesEnabled() const {
        CMenu* pCompare = Frame()->GetMenu()->GetSubMenu(kCompareMenu);
        pCompare->TrackOpenAndClose();
        return (pCompare->GetMenuState(ID_COMPARE_LINK_COPIES) & MF_GRAYED) == 0;
    }
    // Link Copies by hard link, Yes in the summary; message boxes answered OK.
    void LinkByHardLink(CScriptedUser& user) const {
        // Both answers are queued before the command is sent, since the dialogs open while
        // SendMessage is still running. The first answers the choice of method, the second the
        // summary. A message box is answered only if the caller has queued that itself.
        user.QueueDialog({DialogAction::Press(IDC_LINK_HARD_LINK)});
        user.QueueDialog({DialogAction::Press(IDYES)});
        Frame()->SendMessage(WM_COMMAND, ID_COMPARE_LINK_COPIES);
    }

    // Googletest builds a new fixture object for each test, so each test starts on an empty
    // filesystem of its own.
    ScratchFilesystem m_tmpfs{ScratchFilesystem::Type::tmpfs};
};

TEST_F(LinkCopiesTest, ThreeIdenticalFilesBecomeOneAndALinkedCopyStillGoesToTheTrash) {
    // With offsets of 0, 3600 and 7200 seconds "one" is the oldest and is kept, which leaves two
    // copies to highlight.
    MakeSong("one/song.mp3");
    MakeSong("two/song.mp3", 3600);
    MakeSong("three/song.mp3", 7200);
    EXPECT_FALSE(LinkCopiesEnabled()) << "no list";
    SearchCompareAndHighlight();
    EXPECT_EQ(Document()->m_nHighlighted, 2) << "the oldest, one, is kept";
    EXPECT_TRUE(LinkCopiesEnabled());
    // Taken before linking, to be held against the document afterwards.
    const CFolderPairs pairsBefore(*Document());

    CScriptedUser user;
    std::vector<std::string> summary;
    // The Call step runs while the dialog is open, before the button is pressed, so it sees the
    // default button as the program set it.
    user.QueueDialog({DialogAction::Call([](CDialog& dialog) {
                          EXPECT_EQ(dialog.GetDefID(), static_cast<UINT>(IDCANCEL))
                              << "tmpfs shares no blocks, and a hard link is never the default";
                      }),
                      DialogAction::Press(IDC_LINK_HARD_LINK)});
    // The texts are copied out while the dialog exists and compared once the command has returned.
    user.QueueDialog({DialogAction::Call([&summary](CDialog& dialog) {
                          summary = {dialog.GetWindowText(),
                                     dialog.GetDlgItemText(IDC_SUMMARY_QUESTION),
                                     dialog.GetDlgItemText(IDC_SUMMARY_FOLDER1)};
                      }),
                      DialogAction::Press(IDYES)});
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_LINK_COPIES);
    EXPECT_TRUE(user.Unexpected().empty());
    EXPECT_TRUE(user.MessageBoxes().empty());
    // Two copies of 65,536 bytes are 131,072 bytes, or 128.0 KB. The folder line counts only the
    // copy in "two", not the kept file.
    EXPECT_EQ(summary, (std::vector<std::string>{"Link Copies",
                                                 "Link 2 files (128.0 KB) to their kept copies?",
                                                 Tree().Path("two") + " (1 files)"}));
    EXPECT_EQ(StatusBar().GetPaneText(0), "2 copies linked, 128.0 KB freed");

    const FileState one = StateOf(Tree().Path("one/song.mp3"));
    // Three names now lead to one inode, so its link count is 3.
    EXPECT_EQ(one.nLinks, 3U);
    // Equality covers the inode and the time, so the copies have lost their later times of 3600
    // and 7200 seconds and show the kept file's.
    for (const char* path : {"two/song.mp3", "three/song.mp3"})
        EXPECT_EQ(StateOf(Tree().Path(path)), one) << path;
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 3) << "the linked copies stay listed";
    for (const char* row : {"c:\\one\\song.mp3", "c:\\two\\song.mp3", "c:\\three\\song.mp3"}) {
        ASSERT_NE(RowOf(row), nullptr) << row;
        EXPECT_EQ(RowOf(row)->m_nContentSet, 1U) << row << " keeps its mark";
        EXPECT_FALSE(RowOf(row)->m_bHighlighted) << row;
        EXPECT_EQ(RowOf(row)->DateTimeText(), RowOf("c:\\one\\song.mp3")->DateTimeText())
            << row << " shows its file's time now";
    }
    EXPECT_FALSE(pairsBefore.IsCurrentFor(*Document())) << "the copied folders are found again";
    EXPECT_FALSE(LinkCopiesEnabled()) << "nothing highlighted";

    // Highlighted again, the copies are one file with the kept one already.
    Key('H', FCONTROL);
    // Only a message box is queued this time. With nothing left to link, the command must end
    // before it offers a choice of method, and a dialog opened here would have no answer.
    user.QueueMessageBox(IDOK);
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_LINK_COPIES);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text,
              "No highlighted file can be linked. Left alone: 2 already linked.");

    // The records took their files' new identities: the copy goes to the
    // trash, the kept file is still known to stand for the set.
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_CLEAR_HIGHLIGHTS);
    // Just one of the two copies is highlighted, so "three" stays behind as the one copy counted
    // in the status text below.
    Document()->SetHighlighted(*RowOf("c:\\two\\song.mp3"), true);
    user.QueueDialog({DialogAction::Press(IDYES)});
    Key('T', FCONTROL);
    // The list still holds the box from the second linking, so a size of 1 means that the trash
    // command added none. The ASSERT on that size above also guarantees that back() has an
    // element.
    EXPECT_EQ(user.MessageBoxes().size(), 1U) << user.MessageBoxes().back().text;
    EXPECT_EQ(StatusBar().GetPaneText(0), "1 files moved to the trash, 1 copies in 1 sets left");
    EXPECT_FALSE(PathExists(Tree().Path("two/song.mp3")));
    // Removing one name of a hard-linked file takes away only that name. The bytes stay reachable
    // through the others.
    EXPECT_EQ(ReadWholeFile(Tree().Path("one/song.mp3")), kSong);
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(LinkCopiesTest, ReviewEachNamesTheCopyAndItsKeptCopyAndLinksOnlyWhatIsAnsweredYes) {
    MakeSong("kept/song.mp3");
    MakeSong("a/song.mp3", 10);
    MakeSong("b/song.mp3", 20);
    SearchCompareAndHighlight();
    // Taken before the command, so that a refused copy can be compared whole: inode, link count,
    // time and bytes.
    const FileState a = StateOf(Tree().Path("a/song.mp3"));

    CScriptedUser user;
    user.QueueDialog({DialogAction::Press(IDC_LINK_HARD_LINK)});
    user.QueueDialog({DialogAction::Press(IDC_REVIEW_EACH)});
    std::vector<std::string> named;
    const auto names = [&named](CDialog& dialog) {
        named.push_back(dialog.GetDlgItemText(IDC_DELETE_NAME) + " -> " +
                        dialog.GetDlgItemText(IDC_LINK_KEPT_NAME));
    };
    // The review asks about the copies in turn, "a" first and then "b". The queued answers follow
    // that order, so No belongs to "a" and Yes to "b".
    user.QueueDialog({DialogAction::Call(names), DialogAction::Press(IDNO)});
    user.QueueDialog({DialogAction::Call(names), DialogAction::Press(IDYES)});
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_LINK_COPIES);
    EXPECT_TRUE(user.Unexpected().empty());
    const std::string kept = Tree().Path("kept/song.mp3");
    EXPECT_EQ(named, (std::vector<std::string>{Tree().Path("a/song.mp3") + " -> " + kept,
                                               Tree().Path("b/song.mp3") + " -> " + kept}));
    // Dialogs are counted from 0: the method is 0, the summary 1, and the first question about a
    // single file 2.
    EXPECT_EQ(user.Dialogs().at(2).nIDTemplate, IDD_HARD_LINK_FILE);
    EXPECT_EQ(StatusBar().GetPaneText(0), "1 copies linked, 64.0 KB freed");
    EXPECT_EQ(StateOf(Tree().Path("a/song.mp3")), a) << "answered No";
    EXPECT_EQ(StateOf(Tree().Path("b/song.mp3")).inode, StateOf(kept).inode);
    EXPECT_TRUE(RowOf("c:\\a\\song.mp3")->m_bHighlighted) << "still to be done";
}

TEST_F(LinkCopiesTest, OnXfsSharedBlocksAreTheDefaultAndFreeTheCopiesSpace) {
    // A second filesystem just for this test. The fixture's tmpfs is mounted as well but holds no
    // files here.
    ScratchFilesystem xfs(ScratchFilesystem::Type::xfs);
    REQUIRE_MOUNTED(xfs);
    // 4 << 20 is 4,194,304 bytes, so the two copies come to the 8.0 MB named in the question.
    const std::string bytes(4u << 20, 'x');
    // The offset of i seconds makes f0 the oldest and so the kept one. f1 and f2 are the copies.
    for (int i = 0; i < 3; ++i)
        xfs.Tree().MakeFileWithTime("f" + std::to_string(i) + "/disc.iso", bytes, kFoundTime + i);
    const FileState copy = StateOf(xfs.Tree().Path("f1/disc.iso"));
    // The same steps as SearchCompareAndHighlight, written out because that helper searches the
    // tmpfs tree.
    SearchAsDriveC(xfs.Tree().Root());
    Key('K', FCONTROL);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Document()->IsComparing(); }, 20000));
    Key('H', FCONTROL);

    CScriptedUser user;
    UINT nDefault = 0;
    user.QueueDialog(
        {DialogAction::Call([&nDefault](CDialog& dialog) { nDefault = dialog.GetDefID(); }),
         DialogAction::Press(IDC_LINK_SHARE_BLOCKS)});
    std::string question;
    user.QueueDialog({DialogAction::Call([&question](CDialog& dialog) {
                          question = dialog.GetDlgItemText(IDC_SUMMARY_QUESTION);
                      }),
                      DialogAction::Press(IDYES)});
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_LINK_COPIES);
    EXPECT_TRUE(user.Unexpected().empty());
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_EQ(nDefault, static_cast<UINT>(IDC_LINK_SHARE_BLOCKS));
    EXPECT_EQ(question, "Share the blocks of 2 files (8.0 MB) with their kept copies?");
    const std::string status = StatusBar().GetPaneText(0);
    // Checked with ASSERT because the number is cut out next, and std::stod throws if no number is
    // found there.
    ASSERT_TRUE(status.starts_with("2 copies linked, ") && status.ends_with(" MB freed")) << status;
    // The prefix is 17 characters long. From "8.0 MB freed" std::stod reads 8.0 and stops at the
    // blank. The freed figure may differ from 8 by up to 0.1.
    EXPECT_NEAR(std::stod(status.substr(std::string("2 copies linked, ").size())), 8.0, 0.1);
    // Unlike a hard link, sharing blocks leaves the copy its own inode, its link count of 1 and
    // its own time.
    EXPECT_EQ(StateOf(xfs.Tree().Path("f1/disc.iso")), copy) << "a file of its own, as it was";
}

// What stands in the way of a hard link: a change made between the
// comparison and the link, or what the copy would lose.
struct Change {
    // Shown by SCOPED_TRACE with a failure, to tell which round of the loop it came from.
    const char* name;
    // Of "c/song" (the copy) or "k/song" (kept): before the search, and
    // between the comparison and the link.
    std::function<void(const TempTree&)> beforeSearch;
    // Runs after the copies are highlighted and before the command, so the program's records no
    // longer describe what is on the disk.
    std::function<void(const TempTree&)> afterComparison;
    std::string cause;  // after "PATH was left as it is: ", with KEPT for the kept file's path
};

// Fills the step a case does not use. The loop calls both steps without a test, and calling an
// empty std::function throws.
void Unchanged(const TempTree&) {}

TEST_F(LinkCopiesTest, ACopyChangedOrThatWouldLoseItsOwnIsSkippedWithItsCauseAndLeftAsItWas) {
    const Change changes[] = {
        {"the copy rewritten with its size and times put back", Unchanged,
         [](const TempTree& tree) {
             // Size and modification time are again those that were compared and only the letters
             // differ, so a check of these two alone would miss the change.
             tree.RewriteKeepingTimes("c/song", std::string(kSong.size(), 'S'));
         },
         "it changed after the comparison"},
        {"another file of the same bytes and time took the copy's name", Unchanged,
         [](const TempTree& tree) {
             // Made beside the copy and then renamed over it, so the name leads to a different
             // inode while bytes and time are the same as before.
             tree.MakeFileWithTime("c/newcomer", kSong, kFoundTime + 10);
             ASSERT_SYS_OK(::rename(tree.Path("c/newcomer").c_str(), tree.Path("c/song").c_str()));
         },
         "another file has taken its name"},
        {"the copy made a symbolic link to the kept file", Unchanged,
         [](const TempTree& tree) {
             // The name has to be free before a symbolic link can be made there. The target is
             // read from folder "c", hence "../k/song".
             ASSERT_SYS_OK(::unlink(tree.Path("c/song").c_str()));
             tree.MakeSymlink("../k/song", "c/song");
         },
         "it is a symbolic link now"},
        {"the kept file deleted", Unchanged,
         [](const TempTree& tree) { ASSERT_SYS_OK(::unlink(tree.Path("k/song").c_str())); },
         "its kept copy KEPT is no longer there"},
        {"the kept file rewritten with its size and times put back", Unchanged,
         [](const TempTree& tree) {
             tree.RewriteKeepingTimes("k/song", std::string(kSong.size(), 'K'));
         },
         "its kept copy KEPT changed after the comparison"},
        {"a read-only copy", [](const TempTree& tree) { tree.SetMode("c/song", 0444); }, Unchanged,
         "it is read-only"},
        {"a copy of another owner",
         [](const TempTree& tree) {
             // A group of -1 leaves the group as it is, so the owner is the only difference.
             // Giving a file to another owner takes a privileged process.
             ASSERT_SYS_OK(::chown(tree.Path("c/song").c_str(), 65534, static_cast<gid_t>(-1)));
         },
         Unchanged, "its owner is not that of its kept copy KEPT, and a link would lose it"},
        {"a copy of other permissions", [](const TempTree& tree) { tree.SetMode("c/song", 0600); },
         Unchanged,
         "its permissions are not those of its kept copy KEPT, and a link would lose them"},
    };
    // All rounds share one filesystem, so each makes its two files anew, searches again and
    // removes them at the end.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        MakeSong("k/song");
        MakeSong("c/song", 10);
        change.beforeSearch(Tree());
        SearchCompareAndHighlight();
        // The null test comes first so that a missing row fails the assertion instead of being
        // dereferenced.
        ASSERT_TRUE(RowOf("c:\\c\\song") != nullptr && RowOf("c:\\c\\song")->m_bHighlighted);
        change.afterComparison(Tree());
        const std::vector<std::string> paths = {"c/song", "k/song"};
        // Recorded after the change was made, so any difference found later is the command's own
        // doing.
        std::vector<FileState> before;
        for (const std::string& path : paths)
            before.push_back(StateOf(Tree().Path(path)));
        // The names in the copy's folder, to show up any extra name the command might leave there.
        const std::set<std::string> folder = Tree().Entries("c");

        CScriptedUser user;
        user.QueueMessageBox(IDOK);
        LinkByHardLink(user);

        std::string cause = change.cause;
        // The real path is known only at run time, so it replaces the four letters here. Causes
        // without the placeholder stay as they are.
        if (const std::size_t at = cause.find("KEPT"); at != std::string::npos)
            cause.replace(at, 4, Tree().Path("k/song"));
        ASSERT_EQ(user.MessageBoxes().size(), 1U);
        EXPECT_EQ(user.MessageBoxes()[0].text,
                  Tree().Path("c/song") + " was left as it is: " + cause + ".");
        EXPECT_EQ(StatusBar().GetPaneText(0), "0 copies linked, 0 bytes freed, 1 skipped");
        // For the deleted kept file both states are the default one, so this also checks that the
        // command did not bring it back.
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(StateOf(Tree().Path(paths[i])), before[i]) << paths[i];
        EXPECT_EQ(Tree().Entries("c"), folder) << "no name of the link's left behind";
        EXPECT_TRUE(user.Unexpected().empty());
        // The result is ignored because "k/song" is already gone in the round that deletes it.
        for (const std::string& path : paths)
            ::unlink(Tree().Path(path).c_str());
    }
}

}  // namespace
