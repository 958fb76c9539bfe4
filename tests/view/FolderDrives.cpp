/*
 * Tests how a folder picked in the Drives dialog becomes a drive letter. Most tests write a
 * profile, run the dialog with queued answers and then compare the list shown, the profile's text
 * and the document's selected drives. The profile is the lasting record of the bindings, so the
 * tests check both what is added to it and that the rest stays as it was. Refused or cancelled
 * picks must leave it unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fileops/DialogIds.h"
#include "platform/core/ProfileFile.h"
#include "platform/os/DriveTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// A selected entry is one that starts with a star, as in "*[-c-] C"; the star is kept in the
// result.
std::vector<std::string> SelectedIn(const std::vector<std::string>& shown) {
    std::vector<std::string> selected;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(selected),
                 [](const std::string& entry) { return entry[0] == '*'; });
    return selected;
}

// The Folder button of the Drives dialog, with folders the scripted user picks.
class FolderDrivesTest : public ProgramTest {
protected:
    static std::string Profile() { return App().GetProfilePath(); }
    // A profile that does not exist reads as empty text instead of failing.
    static std::string ProfileText() {
        return PathExists(Profile()) ? ReadWholeFile(Profile()) : std::string();
    }
    // Replaces the whole file. Binary mode keeps line ends as given, for exact comparison later,
    // and the temporary stream is closed at the end of the statement, so the text is on disk
    // before a dialog opens.
    static void WriteProfile(const std::string& text) {
        std::ofstream(Profile(), std::ios::binary) << text;
    }

    // Opens the Drives dialog, selects the entries given, presses Folder with
    // the chooser answering folder, and presses OK; the list as it stood
    // after Folder.
    std::vector<std::string> PickFolder(std::optional<std::string> folder,
                                        std::vector<int> selectFirst = {}) {
        // No value means that the user cancels the chooser. The answer must be queued before the
        // command runs, as the chooser opens from within the Drives dialog.
        m_user.QueueFolderDialog(std::move(folder));
        std::vector<std::string> shown;
        m_user.QueueDialog(
            {DialogAction::Select(IDC_DRIVE_LIST, std::move(selectFirst)),
             DialogAction::Press(IDC_DRIVE_FOLDER),
             DialogAction::Call([&](CDialog& dialog) { shown = DriveListShown(dialog); }),
             DialogAction::Press(IDOK)});
        // The queued actions run inside this call, so the list they capture by reference is filled
        // when it returns.
        View()->SendMessage(WM_COMMAND, ID_FILE_DRIVES);
        return shown;
    }

    TempTree m_tree;
    // Lives as long as the test, so the records of several picks add up.
    CScriptedUser m_user;
};

// C and E are bound, so D is the first free letter. Entry 0, C, is selected beforehand to show
// that adding a drive does not clear the selection.
TEST_F(FolderDrivesTest, FolderTakesTheFirstFreeLetterInTheProfileAndIsSelected) {
    m_tree.MakeDir("c");
    m_tree.MakeDir("e");
    m_tree.MakeDir("Documents");
    const std::string before = "; kept as it is\n[Drives]\nC=" + m_tree.Path("c") +
                               "\nE=" + m_tree.Path("e") + "\n\n[Settings]\nPreviewPages=1\n";
    WriteProfile(before);

    const std::vector<std::string> shown = PickFolder(m_tree.Path("Documents"), {0});

    EXPECT_EQ(shown, (std::vector<std::string>{"*[-c-] C", "*[-d-] DOCUMENTS", "[-e-] E"}))
        << "the new entry is selected, and the user's choice so far stays";
    std::string expected = before;
    // The search finds the line end after E's path; one past it is the start of the blank line, so
    // the D line goes at the end of its section, before the blank line.
    expected.insert(expected.find("\n\n[Settings]") + 1, "D=" + m_tree.Path("Documents") + "\n");
    EXPECT_EQ(ProfileText(), expected) << "one key more, everything else as it was";
    // The document holds the selected drives as lower-case letters, one to a line; E is not
    // selected and so is absent.
    EXPECT_EQ(Document()->m_strDrives, "c\nd\n");
    ASSERT_EQ(m_user.FolderDialogs().size(), 1U);
    EXPECT_EQ(m_user.FolderDialogs()[0].title, "Select Folder");
    EXPECT_TRUE(m_user.Unexpected().empty());
}

// Without a [Drives] section the drives come from the system. Once the section exists it is what
// FromProfile reads, so writing the new folder alone would drop the others from it.
TEST_F(FolderDrivesTest, TheFirstFolderWritesTheMountedDrivesIntoTheNewSectionToo) {
    WriteProfile("[Settings]\nPreviewPages=1\n");
    // Taken before the pick, as the state to compare the new section with.
    const CDriveTable mounted = CurrentDrives();
    ASSERT_FALSE(mounted.Drives().empty());
    const char letter = mounted.FirstFreeLetter();
    // Zero would mean that no letter is free, and the test could not go on.
    ASSERT_NE(letter, 0);
    m_tree.MakeDir("Backup");

    const std::vector<std::string> shown = PickFolder(m_tree.Path("Backup"));

    const std::optional<CDriveTable> bound = CDriveTable::FromProfile(Profile());
    ASSERT_TRUE(bound);
    ASSERT_EQ(bound->Drives().size(), mounted.Drives().size() + 1);
    for (const CDrive& drive : mounted.Drives()) {
        ASSERT_NE(bound->Find(drive.letter), nullptr) << drive.letter;
        EXPECT_EQ(bound->Find(drive.letter)->root, drive.root) << "no drive the user saw is lost";
    }
    ASSERT_NE(bound->Find(letter), nullptr);
    EXPECT_EQ(bound->Find(letter)->root, m_tree.Path("Backup"));
    EXPECT_EQ(shown.size(), bound->Drives().size());
    EXPECT_EQ(SelectedIn(shown),
              (std::vector<std::string>{"*" + DriveEntryText(letter) + " BACKUP"}));
    // The default of 0 differs from the stored 1, so a lost [Settings] section would show here.
    EXPECT_EQ(GetPrivateProfileInt("Settings", "PreviewPages", 0, Profile()), 1);
}

// The same folder is recognised through a different spelling: the profile has D with a trailing
// slash, while the picks are the bare path and a symbolic link to it. Both must select D and leave
// the text untouched, slash included.
TEST_F(FolderDrivesTest, AFolderAlreadyBoundIsSelectedAndNotBoundAgain) {
    m_tree.MakeDir("c");
    m_tree.MakeDir("d");
    m_tree.MakeSymlink(m_tree.Path("d"), "link to d");
    const std::string before =
        "[Drives]\nC=" + m_tree.Path("c") + "\nD=" + m_tree.Path("d") + "/\n";
    WriteProfile(before);
    for (const std::string& folder : {m_tree.Path("d"), m_tree.Path("link to d")}) {
        EXPECT_EQ(PickFolder(folder), (std::vector<std::string>{"[-c-] C", "*[-d-] D"})) << folder;
        EXPECT_EQ(ProfileText(), before) << folder;
        EXPECT_EQ(Document()->m_strDrives, "d\n");
    }
    EXPECT_TRUE(m_user.Unexpected().empty());
}

TEST_F(FolderDrivesTest, NothingChangesWhenTheFolderCannotBeBound) {
    m_tree.MakeDir("c");
    std::string allTaken = "[Drives]\n";
    // Binds all 24 letters to folder c. The case then picks the tree's root, which is not bound
    // yet, so it needs a free letter and cannot be met by selecting an existing entry.
    for (char key = 'C'; key <= 'Z'; ++key)
        allTaken += std::string(1, key) + "=" + m_tree.Path("c") + "\n";
    struct Case {
        const char* fault;
        std::string profile;
        std::optional<std::string> folder;
        std::string message;  // empty: none
    };
    // A binding takes one line of the profile, so a path with a line break cannot be stored as
    // one. The message shows that break as \x0a.
    const Case cases[] = {
        {"chooser cancelled", "[Drives]\nC=" + m_tree.Path("c") + "\n", std::nullopt, ""},
        {"every letter taken", allTaken, m_tree.Root(),
         "Every drive letter from C to Z is in use."},
        {"a line break in the name", "[Drives]\nC=" + m_tree.Path("c") + "\n",
         m_tree.Path("two\nlines"),
         m_tree.Path("two\\x0alines") +
             "\nA folder whose name holds a line break cannot be a drive."},
    };
    for (const Case& c : cases) {
        WriteProfile(c.profile);
        // A new user for each case, so that message boxes and unexpected windows are counted for
        // that case alone.
        CScriptedUser user;
        if (!c.message.empty())
            user.QueueMessageBox(IDOK);
        user.QueueFolderDialog(c.folder);
        user.QueueDialog({DialogAction::Press(IDC_DRIVE_FOLDER), DialogAction::Press(IDCANCEL)});
        View()->SendMessage(WM_COMMAND, ID_FILE_DRIVES);
        EXPECT_EQ(ProfileText(), c.profile) << c.fault;
        if (c.message.empty()) {
            EXPECT_TRUE(user.MessageBoxes().empty()) << c.fault;
        } else {
            // The size must hold before the first box is read. A failure here ends the whole test,
            // not just this case.
            ASSERT_EQ(user.MessageBoxes().size(), 1U) << c.fault;
            EXPECT_EQ(user.MessageBoxes()[0].text, c.message) << c.fault;
        }
        EXPECT_TRUE(user.Unexpected().empty()) << c.fault;
    }
}

// A directory in the profile's place makes writing fail whatever the user's rights. The mkdir
// needs the path to be free, so no profile may be written before it.
TEST_F(FolderDrivesTest, AProfileThatCannotBeWrittenIsReported) {
    ASSERT_SYS_OK(::mkdir(Profile().c_str(), 0700));  // a directory cannot be read as a profile
    m_user.QueueMessageBox(IDOK);
    const std::vector<std::string> shown = PickFolder(m_tree.Root());
    ASSERT_EQ(m_user.MessageBoxes().size(), 1U);
    EXPECT_EQ(m_user.MessageBoxes()[0].text,
              Profile() + "\nThe folder cannot be made a drive: this file cannot be written.");
    EXPECT_TRUE(SelectedIn(shown).empty()) << "no entry was added or selected";
    // Frees the path again. It succeeds only on an empty directory, so it also shows that nothing
    // was left inside.
    EXPECT_EQ(::rmdir(Profile().c_str()), 0);
}

}  // namespace
