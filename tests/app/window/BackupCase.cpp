#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "catalogue/KeepRule.h"
#include "fileops/DialogIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// A home whose Backup was made by cp -p: every backup file has its
// original's time to the nanosecond. Two files tell the rules apart: an
// original touched after the backup (its bytes the same), and a backup
// whose path is shorter than its original's.
struct HomeFile {
    const char* path;  // in the home
    const char* bytes;
    std::int64_t nOffset;  // seconds after the backup's time
};
constexpr std::time_t kBackupTime = 1'700'000'000;
constexpr long kNanoseconds = 123'456'789;
const HomeFile kHome[] = {
    {"Documents/Work/plan.odt", "the plan", 0},
    {"Documents/Work/budget.ods", "the budget", 0},
    {"Documents/Work/report.odt", "the report", 60},  // touched since
    {"Music/Singer/Album A/01 - track 01.mp3", "track one", 0},
    {"Music/Singer/Album A/02 - track 02.mp3", "track two", 0},
    {"Desktop/todo.txt", "to do", 0},
    {"Desktop/projects/2024/notes/notes.txt", "notes", 0},
    {"Pictures/cat.jpg", "a cat", 0},
    {"Downloads/setup.sh", "setup", 0},
    {"Backup/Documents/Work/plan.odt", "the plan", 0},
    {"Backup/Documents/Work/budget.ods", "the budget", 0},
    {"Backup/Documents/Work/report.odt", "the report", 0},
    {"Backup/Music/Singer/Album A/01 - track 01.mp3", "track one", 0},
    {"Backup/Music/Singer/Album A/02 - track 02.mp3", "track two", 0},
    {"Backup/Desktop/todo.txt", "to do", 0},
    {"Backup/notes.txt", "notes", 0},  // a shorter path than its original's
};
// The drives as "veltrane ~/Documents ~/Pictures ~/Downloads ~/Music
// ~/Desktop ~/Backup" makes them: C to H, the backup on the last.
const char* const kDrives[] = {"Documents", "Pictures", "Downloads", "Music", "Desktop", "Backup"};

// Backup's copies: what every rule but the ones the two odd files tell
// apart moves to the trash.
const std::set<std::string> kBackupCopies = {
    "Backup/Documents/Work/plan.odt",
    "Backup/Documents/Work/budget.ods",
    "Backup/Documents/Work/report.odt",
    "Backup/Music/Singer/Album A/01 - track 01.mp3",
    "Backup/Music/Singer/Album A/02 - track 02.mp3",
    "Backup/Desktop/todo.txt",
    "Backup/notes.txt",
};

std::set<std::string> Replaced(std::set<std::string> files, const std::string& kept,
                               const std::string& moved) {
    files.erase(kept);
    files.insert(moved);
    return files;
}

// The program started on the home's folders, which it searches at once.
class BackupCaseTest : public ProgramTest {
protected:
    void SetUp() override {
        TrashHome();
        for (const HomeFile& file : kHome) {
            m_tree.MakeFile(std::string("home/") + file.path, file.bytes);
            const timespec times[2] = {{kBackupTime + file.nOffset, kNanoseconds},
                                       {kBackupTime + file.nOffset, kNanoseconds}};
            ASSERT_SYS_OK(::utimensat(AT_FDCWD, Home(file.path).c_str(), times, 0));
        }
        std::vector<std::string> args;
        for (const char* drive : kDrives)
            args.push_back(Home(drive));
        const CCommandLine commandLine = ParseCommandLine(args);
        App().SetCommandLineDrives(commandLine.drives);
        ProgramTest::SetUp();
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        App().SetCommandLineDrives({});
    }

    std::string Home(const std::string& path) const { return m_tree.Path("home/" + path); }
    // Compare Contents, then Highlight Copies and Move to Trash, Yes in
    // its summary, from the keys; the files of the home no longer there.
    std::set<std::string> CompareHighlightAndMove() {
        Key('K', FCONTROL);
        EXPECT_TRUE(ProcessEventsUntil([this] { return !Document()->IsComparing(); }, 20000));
        EXPECT_EQ(StatusBar().GetPaneText(0), "7 copies in 7 sets");
        Key('H', FCONTROL);
        CScriptedUser user;
        user.QueueDialog({DialogAction::Press(IDYES)});
        Key('T', FCONTROL);
        EXPECT_TRUE(user.Unexpected().empty());
        std::set<std::string> gone;
        for (const HomeFile& file : kHome) {
            if (!PathExists(Home(file.path)))
                gone.insert(file.path);
        }
        return gone;
    }
    // Compare > Keep > the item at nPos, chosen in the menus as a person does.
    void ChooseKeepRule(int nPos) {
        constexpr int kComparePopup = 2;
        constexpr int kKeepItem = 3;
        SimulateMenuBarClick(Frame(), kComparePopup);
        SimulateMenuHover(kKeepItem);
        SimulateKeyStroke(Frame(), VK_RIGHT);
        SimulateMenuHover(nPos);
        SimulateKeyStroke(Frame(), VK_RETURN);
        ProcessPendingEvents();
        EXPECT_FALSE(IsMenuOpen());
    }

    TempTree m_tree;
};

TEST_F(BackupCaseTest, EachKeepRuleKeepsItsCopiesAndTiesNeverGoToTheDriveSearchedLast) {
    EXPECT_EQ(StatusBar().GetPaneText(0), "9 file names found, 14 duplicated files")
        << "searched at once";
    struct Case {
        UINT nID;
        std::set<std::string> moved;
    };
    const Case cases[] = {
        {ID_COMPARE_KEEP_OLDEST,
         Replaced(kBackupCopies, "Backup/Documents/Work/report.odt", "Documents/Work/report.odt")},
        {ID_COMPARE_KEEP_NEWEST, kBackupCopies},
        {ID_COMPARE_KEEP_FIRST_DRIVE, kBackupCopies},
        {ID_COMPARE_KEEP_SHORTEST_PATH,
         Replaced(kBackupCopies, "Backup/notes.txt", "Desktop/projects/2024/notes/notes.txt")},
    };
    for (const Case& c : cases) {
        Frame()->SendMessage(WM_COMMAND, c.nID);
        EXPECT_EQ(CompareHighlightAndMove(), c.moved) << c.nID;
        // The home as it was, for the next rule.
        for (const HomeFile& file : kHome) {
            if (!PathExists(Home(file.path))) {
                m_tree.MakeFile(std::string("home/") + file.path, file.bytes);
                const timespec times[2] = {{kBackupTime + file.nOffset, kNanoseconds},
                                           {kBackupTime + file.nOffset, kNanoseconds}};
                ASSERT_SYS_OK(::utimensat(AT_FDCWD, Home(file.path).c_str(), times, 0));
            }
        }
        CScriptedUser quiet;
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
    }
}

TEST_F(BackupCaseTest, OnTheFirstDriveOnlyTheBackupsCopiesReachTheTrash) {
    ChooseKeepRule(2);
    EXPECT_EQ(Document()->m_keepRule, KeepRule::firstDrive);
    EXPECT_EQ(CompareHighlightAndMove(), kBackupCopies);
    const std::string trash = TrashHome().Path("data/Trash/files/");
    EXPECT_EQ(ReadWholeFile(trash + "plan.odt"), "the plan");
}

TEST_F(BackupCaseTest, WithTheDefaultRuleAndDocumentsProtectedOnlyTheBackupsCopiesReachTheTrash) {
    // Select Drives, Protect..., Add... Documents, OK, and Select Drives
    // left as it was.
    CScriptedUser user;
    user.QueueFolderDialog(Home("Documents"));
    user.QueueDialog({DialogAction::Press(IDC_DRIVE_PROTECT), DialogAction::Press(IDCANCEL)});
    user.QueueDialog({DialogAction::Press(IDC_PROTECT_ADD), DialogAction::Press(IDOK)});
    ClickButton(ID_FILE_DRIVES);
    EXPECT_TRUE(user.Unexpected().empty());
    EXPECT_EQ(Document()->ProtectedFolders(), std::vector<std::string>{Home("Documents")});
    EXPECT_EQ(CompareHighlightAndMove(), kBackupCopies)
        << "the touched report is protected, so its older backup goes";
}

}  // namespace
