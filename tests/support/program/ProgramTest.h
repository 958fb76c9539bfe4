#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/VeltraneApp.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "view/VeltraneView.h"

class CDialog;
class TempTree;

// The program's one application object, for tests of the whole program.
CVeltraneApp& App();

// The trash of the test program: every test that moves files moves them
// into this one home, set before the first move and removed when the
// program ends.
const TempTree& TrashHome();

// The program started as InitInstance starts it, offscreen and with a
// configuration directory of its own, and ended as closing its main window
// ends it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CFrameWnd* Frame() const { return m_pFrame; }
    CVeltraneView* View() const;
    CVeltraneDoc* Document() const;
    CStatusBar& StatusBar() const;
    CToolBar& ToolBar() const;

    // Ends the program as closing its window does, the profile left as the
    // program wrote it, and starts it again.
    void Restart();
    // A key pressed at the view, through the frame's accelerator keys.
    void Key(UINT nKey, UINT nModifiers = 0) const;
    // A toolbar button pressed and released.
    void ClickButton(UINT nID) const;
    // Binds a drive letter to a directory in the profile, as a user would.
    void BindDrive(char letter, const std::string& directory) const;
    // Files each name once in each directory text given, in that order, as
    // entries like entry, and collates the duplicate list.
    void FileNames(const std::vector<std::string>& names, const std::vector<std::string>& folders,
                   FoundEntry entry = {}) const;
    // "N0.TXT", "N0.TXT", "N1.TXT", ...: nPairs names, each twice.
    static std::vector<std::string> PairedNames(int nPairs);
    // Nine names in as many scripts: ASCII, Latin letters with marks,
    // Cyrillic, Japanese, Arabic, an emoji, Greek.
    static std::vector<std::string> NineScriptNames();
    // The Drives dialog's list as the user sees it: each entry, "*" before
    // the selected ones.
    static std::vector<std::string> DriveListShown(CDialog& dialog);
    // Binds drive c to directory and runs the Search command over it, quietly.
    void SearchAsDriveC(const std::string& directory) const;
    // The record of the list shown as directory text and name ("c:\a.txt"), or null.
    CFileInfo* RowOf(const std::string& path) const;

private:
    CFrameWnd* m_pFrame = nullptr;
};
