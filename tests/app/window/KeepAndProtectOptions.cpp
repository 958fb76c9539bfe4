// The keep rule and the protected folders in the profile's [Options]: read
// once a run, a bad value the default for the run and left as it is, what
// the user chooses written at once, the command line's rule and folders
// for the run (the folders beside the profile's) and never written.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "catalogue/KeepRule.h"
#include "fileops/DialogIds.h"
#include "platform/core/ProfileFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

constexpr int kCompareMenu = 2;
// Position of the Keep submenu inside its popup, counted from 0 like the popup's own position in
// the menu bar; an item put in before it shifts this number.
constexpr int kKeepItem = 3;

class KeepAndProtectTest : public ProgramTest {
protected:
    void TearDown() override {
        // Both are kept by the application object across restarts and would otherwise reach the
        // next test.
        App().SetCommandLineProtect({});
        App().SetCommandLineSearch({});
        ProgramTest::TearDown();
    }
    void WriteProfile(const std::string& text) const {
        std::ofstream(App().GetProfilePath(), std::ios::binary) << text;
    }
    std::optional<std::string> OptionInProfile(const char* key) const {
        return CProfileFile::Read(App().GetProfilePath()).Get("Options", key);
    }
    // The Keep submenu's items that show as chosen, and whether each is a
    // radio item.
    std::vector<UINT> KeepChosen() const {
        CMenu* pKeep = Frame()->GetMenu()->GetSubMenu(kCompareMenu)->GetSubMenu(kKeepItem);
        pKeep->TrackOpenAndClose();
        std::vector<UINT> chosen;
        // Walks the command numbers from the first to the last, so the rules' commands have to be
        // consecutive. The result is a list and not one number, so that two checked items, or
        // none, would show.
        for (UINT nID = ID_COMPARE_KEEP_OLDEST; nID <= ID_COMPARE_KEEP_SHORTEST_PATH; ++nID) {
            const UINT nState = pKeep->GetMenuState(nID);
            EXPECT_NE(nState & MFT_RADIOCHECK, 0U) << nID;
            if ((nState & MF_CHECKED) != 0)
                chosen.push_back(nID);
        }
        return chosen;
    }
    // The protected folders the Protect dialog lists, opened and cancelled.
    std::vector<std::string> ProtectListed() {
        std::vector<std::string> listed;
        CScriptedUser user;
        // Select Drives opens first and its press brings up the Protect dialog, so the answers are
        // queued in that order, and the Cancel here is used after the inner dialog has closed.
        user.QueueDialog({DialogAction::Press(IDC_DRIVE_PROTECT), DialogAction::Press(IDCANCEL)});
        user.QueueDialog({DialogAction::Call([&](CDialog& dialog) {
                              auto* pList =
                                  static_cast<CListBox*>(dialog.GetDlgItem(IDC_PROTECT_LIST));
                              for (int i = 0; i < pList->GetCount(); ++i) {
                                  // The texts are copied out while the dialog is open, since the
                                  // list box does not outlive it.
                                  std::string text;
                                  pList->GetText(i, text);
                                  listed.push_back(text);
                              }
                          }),
                          DialogAction::Press(IDCANCEL)});
        ClickButton(ID_FILE_DRIVES);
        EXPECT_TRUE(user.Unexpected().empty());
        return listed;
    }

    TempTree m_tree;
};

TEST_F(KeepAndProtectTest, TheKeepRuleIsTheProfilesTheMenusRadioItemAndWrittenWhenChosen) {
    EXPECT_EQ(KeepChosen(), std::vector<UINT>{ID_COMPARE_KEEP_OLDEST}) << "the default";
    WriteProfile("[Options]\nKeep=first-drive\n");
    // The profile is read at the start of a run, so a value written by hand counts only after
    // this.
    Restart();
    EXPECT_EQ(KeepChosen(), std::vector<UINT>{ID_COMPARE_KEEP_FIRST_DRIVE});
    EXPECT_EQ(Document()->m_keepRule, KeepRule::firstDrive);
    // A choice in the menu takes effect and reaches the profile at once, without a restart in
    // between.
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_KEEP_NEWEST);
    EXPECT_EQ(KeepChosen(), std::vector<UINT>{ID_COMPARE_KEEP_NEWEST});
    EXPECT_EQ(OptionInProfile("Keep"), "newest");
    Restart();
    EXPECT_EQ(Document()->m_keepRule, KeepRule::newest) << "kept across a restart";

    // The second key is there to show, further down, that writing the rule leaves the other
    // settings as they are.
    WriteProfile("[Options]\nKeep=biggest\nSortBy=size\n");
    Restart();
    EXPECT_EQ(KeepChosen(), std::vector<UINT>{ID_COMPARE_KEEP_OLDEST})
        << "a bad value: the default";
    EXPECT_EQ(OptionInProfile("Keep"), "biggest") << "and left as it is";
    Frame()->SendMessage(WM_COMMAND, ID_COMPARE_KEEP_SHORTEST_PATH);
    EXPECT_EQ(OptionInProfile("Keep"), "shortest-path");
    EXPECT_EQ(OptionInProfile("SortBy"), "size") << "the changed key alone";

    // The profile holds shortest-path at this point, so the result shows which of the two wins.
    App().SetCommandLineSearch(ParseCommandLine({"--keep", "newest"}).search);
    Restart();
    EXPECT_EQ(KeepChosen(), std::vector<UINT>{ID_COMPARE_KEEP_NEWEST}) << "the command line's";
    EXPECT_EQ(OptionInProfile("Keep"), "shortest-path") << "for the run alone";
}

TEST_F(KeepAndProtectTest, TheCommandLinesFoldersAreProtectedBesideTheProfilesAndNeverWritten) {
    m_tree.MakeDir("docs");
    m_tree.MakeDir("music");
    m_tree.MakeDir("photos");
    // The second item is not an absolute path, to tell apart what the dialog lists and what is
    // really protected.
    WriteProfile("[Options]\nProtect=" + m_tree.Path("docs") + ";relative/folder\n");
    App().SetCommandLineProtect(
        ParseCommandLine({"--protect", m_tree.Path("music")}).search.protect);
    Restart();
    // The profile's items come first, in their own order, and the command line's folder after
    // them.
    EXPECT_EQ(ProtectListed(), (std::vector<std::string>{m_tree.Path("docs"), "relative/folder",
                                                         m_tree.Path("music")}))
        << "a bad item is shown, to be removed";
    EXPECT_EQ(Document()->ProtectedFolders(),
              (std::vector<std::string>{m_tree.Path("docs"), m_tree.Path("music")}))
        << "a folder that is not absolute protects nothing";

    // Add photos: the profile gets it, the run's folder stays the run's.
    CScriptedUser user;
    // The Add button of the Protect dialog asks for a folder, so that answer is queued along with
    // those of the two dialogs around it.
    user.QueueFolderDialog(m_tree.Path("photos"));
    user.QueueDialog({DialogAction::Press(IDC_DRIVE_PROTECT), DialogAction::Press(IDCANCEL)});
    user.QueueDialog({DialogAction::Press(IDC_PROTECT_ADD), DialogAction::Press(IDOK)});
    ClickButton(ID_FILE_DRIVES);
    // The new folder goes behind the profile's items, and the relative one survives the rewriting.
    // The music folder is missing here although the dialog was accepted with it in the list.
    EXPECT_EQ(OptionInProfile("Protect"),
              m_tree.Path("docs") + ";relative/folder;" + m_tree.Path("photos"));
    // The folders docs, music and photos; the relative item is not counted.
    EXPECT_EQ(Document()->ProtectedFolders().size(), 3U);

    // Removing the run's folder unprotects it for the run; nothing is written.
    user.QueueDialog({DialogAction::Press(IDC_DRIVE_PROTECT), DialogAction::Press(IDCANCEL)});
    // Rows count from 0. With photos added the list reads docs, relative/folder, photos, music, so
    // 3 is the folder from the command line.
    user.QueueDialog({DialogAction::Select(IDC_PROTECT_LIST, {3}),
                      DialogAction::Press(IDC_PROTECT_REMOVE), DialogAction::Press(IDOK)});
    ClickButton(ID_FILE_DRIVES);
    EXPECT_EQ(OptionInProfile("Protect"),
              m_tree.Path("docs") + ";relative/folder;" + m_tree.Path("photos"));
    // The music folder is gone for this run although the profile never held it.
    EXPECT_EQ(Document()->ProtectedFolders(),
              (std::vector<std::string>{m_tree.Path("docs"), m_tree.Path("photos")}));
    EXPECT_TRUE(user.Unexpected().empty());
}

}  // namespace
