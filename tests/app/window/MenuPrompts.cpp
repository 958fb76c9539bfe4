/*
 * Opens the File menu in the real window and follows pane 0 of the status bar as the selection
 * moves by mouse or arrow key. It also checks which text returns once Escape has closed the menu:
 * the idle text, or the help mode text if that mode was on.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/SimulatedInput.h"
#include "tests/support/program/ProgramTest.h"

namespace {

// The main window on the screen with its File menu opened by a click.
class MenuPromptTest : public ProgramTest {
protected:
    // The window is shown and its events are processed first, so that the click meets a menu bar
    // on the screen.
    void OpenFileMenu() {
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
        SimulateMenuBarClick(Frame(), 0);
        ASSERT_TRUE(IsMenuOpen());
    }
    std::string Pane() const { return StatusBar().GetPaneText(0); }
};

TEST_F(MenuPromptTest, EveryFileMenuItemShowsItsPromptGrayedOrNotAndTheSeparatorNothing) {
    // In menu order, one entry per position. The separator takes a position too, so its empty
    // string keeps the later entries in step.
    const char* const prompts[] = {
        "Display dialog box to select drive(s) to search",
        "Begin search for duplicate filenames on selected drives",
        "Stop search for duplicate files",
        "Delete highlighted files",
        "Save the active duplicated filename list with a new name",
        "Print the list of duplicated filenames",
        "Change the printer and printing options",
        "",  // the separator
        "Quit the application; prompts to save documents",
    };
    OpenFileMenu();
    EXPECT_EQ(Pane(), "") << "the popup itself is selected: nothing";
    for (int nPos = 0; nPos < static_cast<int>(std::size(prompts)); ++nPos) {
        SimulateMenuHover(nPos);
        EXPECT_EQ(Pane(), prompts[nPos]) << "item " << nPos;
    }
}

TEST_F(MenuPromptTest, TheArrowKeysStopOnGrayedItemsAndShowTheirPrompts) {
    OpenFileMenu();
    SimulateKeyStroke(Frame(), VK_DOWN);
    EXPECT_EQ(Pane(), "Display dialog box to select drive(s) to search");
    SimulateKeyStroke(Frame(), VK_DOWN);
    EXPECT_EQ(Pane(), "Begin search for duplicate filenames on selected drives")
        << "Search is grayed with no drive chosen";
}

TEST_F(MenuPromptTest, ClosingTheMenuWithEscapeBringsBackTheIdleText) {
    OpenFileMenu();
    SimulateMenuHover(0);
    SimulateKeyStroke(Frame(), VK_ESCAPE);
    EXPECT_FALSE(IsMenuOpen());
    // The idle text comes back while events are processed, not at the key stroke itself.
    ProcessPendingEvents();
    EXPECT_EQ(Pane(), "For Help, press F1");
}

TEST_F(MenuPromptTest, InHelpModeTheClosedMenuLeavesTheHelpModeText) {
    // Help mode must be on before the menu opens.
    Key(VK_F1, FSHIFT);
    OpenFileMenu();
    SimulateMenuHover(0);
    SimulateKeyStroke(Frame(), VK_ESCAPE);
    ProcessPendingEvents();
    EXPECT_EQ(Pane(), "Select an object on which to get Help");
    // Ends the mode so that the fixture is not torn down while in it.
    Frame()->ExitHelpMode();
}

}  // namespace
