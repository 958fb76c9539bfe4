/*
 * Drives the main window through commands, keys, clicks and menus and checks what a user would
 * see: title, status line, check marks, grayed items, dialogs and drawn pixels. Where a dialog is
 * expected, its answer is queued on a CScriptedUser before the action that opens it, and what was
 * shown is examined afterwards. Menu states are read after the menu has been opened and closed,
 * except where the state at the start is itself the point. The last test stands outside the
 * fixture because it starts the program itself and makes that fail.
 */
#include <gtest/gtest.h>

#include "app/ResourceIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "platform/ui/View.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

class MainWindowTest : public ProgramTest {
protected:
    // Finds a menu by its zero-based position in the bar: 0 is File, 1 is View.
    CMenu* Popup(int nPos) const { return Frame()->GetMenu()->GetSubMenu(nPos); }
};

TEST_F(MainWindowTest, TitleAfterStartAndAfterNew) {
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - 16-bit Shareware Version");
    // The title takes only the file's name, in capitals: "/lists/dups.txt" becomes "DUPS.TXT".
    Document()->SetPathName("/lists/dups.txt", false);
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - DUPS.TXT");
    // A new list must drop the path as well as the title, or a later save would go to the old
    // file.
    Key('N', FCONTROL);
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - 16-bit Shareware Version");
    EXPECT_EQ(Document()->GetPathName(), "");
}

TEST_F(MainWindowTest, StatusLineSaysHowToGetHelpAndTheLockPanesAreBlankWithoutAnXServer) {
    ASSERT_EQ(StatusBar().GetCount(), 5);
    EXPECT_EQ(StatusBar().GetPaneText(0), "For Help, press F1");
    EXPECT_EQ(StatusBar().GetItemID(1), ID_INDICATOR_HIGHLIGHTED);
    // Pane 0 holds the help text. Panes 1 to 4 must all be empty.
    for (int nPane = 1; nPane < 5; ++nPane)
        EXPECT_EQ(StatusBar().GetPaneText(nPane), "") << nPane << ": nothing highlighted";
}

// What one item should look like before its menu was first opened and after. In the table below
// both values agree for each item, so opening the menu must change nothing.
struct MenuItemCase {
    UINT nID;
    bool bGrayedAtStart;
    bool bGrayedWhenOpened;
};

TEST_F(MainWindowTest, FileMenuStatesAtStartAndWhenOpened) {
    const MenuItemCase items[] = {
        {ID_FILE_DRIVES, false, false},      {ID_FILE_SEARCH, true, true},
        {ID_FILE_CANCEL_SEARCH, true, true}, {ID_FILE_DELETE_FILES, true, true},
        {ID_FILE_SAVE_AS, true, true},       {ID_FILE_PRINT, true, true},
        {ID_FILE_PRINT_SETUP, false, false}, {ID_APP_EXIT, false, false},
    };
    CMenu* pFile = Popup(0);
    for (const MenuItemCase& item : items) {
        EXPECT_EQ((pFile->GetMenuState(item.nID) & MF_GRAYED) != 0, item.bGrayedAtStart)
            << item.nID;
    }
    // Opening the menu runs the update of its items. The same table is then checked a second time.
    pFile->TrackOpenAndClose();
    for (const MenuItemCase& item : items) {
        EXPECT_EQ((pFile->GetMenuState(item.nID) & MF_GRAYED) != 0, item.bGrayedWhenOpened)
            << item.nID;
    }
    EXPECT_EQ(pFile->GetMenuString(ID_FILE_DRIVES), "&Drives...\tCtrl+D");
    EXPECT_EQ(StatusBar().GetPaneText(0), "For Help, press F1") << "the menu closed again";
}

TEST_F(MainWindowTest, ViewMenuShowsAndHidesTheToolbarWithItsCheckMark) {
    CMenu* pView = Popup(1);
    pView->TrackOpenAndClose();
    EXPECT_EQ(pView->GetMenuState(ID_VIEW_TOOLBAR) & MF_CHECKED, MF_CHECKED);
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(ToolBar().IsWindowVisible());
    // The check mark is read only after the menu is opened again, as the command changes the
    // toolbar and the opening brings the mark into line.
    pView->TrackOpenAndClose();
    EXPECT_EQ(pView->GetMenuState(ID_VIEW_TOOLBAR) & MF_CHECKED, 0U);
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    pView->TrackOpenAndClose();
    EXPECT_TRUE(ToolBar().IsWindowVisible());
    EXPECT_EQ(pView->GetMenuState(ID_VIEW_TOOLBAR) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(pView->GetMenuState(ID_VIEW_STATUS_BAR) & MF_CHECKED, MF_CHECKED);
}

TEST_F(MainWindowTest, ToolbarButtonsFollowTheStateHandlersAtIdle) {
    EXPECT_EQ(ToolBar().GetCount(), 12);
    // IsButtonEnabled takes a button's position, so the command ID is translated first.
    EXPECT_TRUE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_DRIVES)));
    EXPECT_FALSE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_SEARCH)));
    EXPECT_TRUE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_APP_ABOUT)));
}

TEST_F(MainWindowTest, AboutButtonShowsTheAboutBox) {
    CScriptedUser user;
    // Queued before the click, because the box opens and has to be answered while ClickButton is
    // still running.
    user.QueueDialog(
        {DialogAction::Call([](CDialog& dialog) { EXPECT_EQ(dialog.GetDlgItemText(IDOK), "OK"); }),
         DialogAction::Press(IDOK)});
    ClickButton(ID_APP_ABOUT);
    ASSERT_EQ(user.Dialogs().size(), 1U);
    EXPECT_EQ(user.Dialogs()[0].nIDTemplate, IDD_ABOUTBOX);
    EXPECT_EQ(user.Dialogs()[0].nResult, IDOK);
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(MainWindowTest, CtrlSBeforeAnySaveAsksForANameProposingTheShortTitle) {
    TempTree tree;
    CScriptedUser user;
    // Gives the path the file dialog will return. The temporary tree keeps the written list away
    // from real files.
    user.QueueFileDialog(tree.Path("dups.txt"));
    Key('S', FCONTROL);
    ASSERT_EQ(user.FileDialogs().size(), 1U);
    EXPECT_EQ(user.FileDialogs()[0].title, "File Save As");
    // The proposal is the untitled window's title up to its first blank: "16-bit Shareware
    // Version" gives "16-bit".
    EXPECT_EQ(user.FileDialogs()[0].proposedName, "16-bit");
    EXPECT_TRUE(PathExists(tree.Path("dups.txt"))) << "an empty list is written too";
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - DUPS.TXT");
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(MainWindowTest, KeysThatDoNothing) {
    CScriptedUser user;
    for (UINT nKey : {UINT{'C'}, UINT{'E'}, UINT{'V'}, UINT{'X'}, UINT{'Z'}})
        Key(nKey, FCONTROL);
    Key(VK_F6, 0);
    EXPECT_TRUE(user.Dialogs().empty());
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(MainWindowTest, HelpKeysAskTheHelpViewer) {
    CScriptedUser user;
    Key(VK_F1, 0);
    // Shift+F1 enters help mode. The next click on a button then asks for help on that command
    // instead of running it, and ends the mode, as the status text shows.
    Key(VK_F1, FSHIFT);
    EXPECT_EQ(StatusBar().GetPaneText(0), "Select an object on which to get Help");
    ClickButton(ID_FILE_DRIVES);
    EXPECT_EQ(StatusBar().GetPaneText(0), "For Help, press F1");
    Frame()->SendMessage(WM_COMMAND, ID_HELP_INDEX);
    // Compared in order: F1 on the main window, the click in help mode, then the index. Context
    // numbers are a base plus the resource or command ID.
    const std::vector<std::pair<UINT, DWORD>> expected = {
        {HELP_CONTEXT, HID_BASE_RESOURCE + IDR_MAINFRAME},
        {HELP_CONTEXT, HID_BASE_COMMAND + ID_FILE_DRIVES},
        {HELP_INDEX, 0},
    };
    EXPECT_EQ(user.HelpRequests(), expected);
    EXPECT_TRUE(user.Dialogs().empty()) << "help mode ran no command";
}

TEST_F(MainWindowTest, RenderedWindowShowsTheToolbarAndTheStatusText) {
    // The window must be visible and its pending events handled before it is drawn into the image.
    Frame()->ShowWindow(SW_SHOW);
    ProcessPendingEvents();
    CImageDC shot(Frame());
    CRect frame;
    Frame()->GetClientRect(&frame);
    CRect bar, button;
    ToolBar().GetWindowRect(&bar);
    ToolBar().GetItemRect(0, &button);
    // The Drives button's raised edge: a highlight line inside a dark frame.
    const int x = bar.left + button.left;
    // The image also holds what lies above the client area, so that height is added to each y.
    // With an image 500 high and a client area of 470, row 0 of the client area is row 30 of the
    // image.
    const int yBar = shot.Height() - frame.Height() + bar.top;
    // Two neighbouring pixels, five rows below the button's top: the first on the dark frame, the
    // second on the highlight line.
    EXPECT_NE(shot.GetPixel(x, yBar + button.top + 5), shot.GetPixel(x + 1, yBar + button.top + 5));
    CRect status, pane;
    StatusBar().GetWindowRect(&status);
    StatusBar().GetItemRect(0, &pane);
    int nDarkPixels = 0;
    // Counts dark pixels in the first 60 columns of the pane, where all three colour channels must
    // be below 96. A count above 20 shows that text was drawn without depending on the exact shape
    // of the letters.
    for (int px = pane.left; px < pane.left + 60; ++px) {
        for (int py = pane.top; py < pane.bottom; ++py) {
            const COLORREF pixel =
                shot.GetPixel(px, shot.Height() - frame.Height() + status.top + py);
            if (GetRValue(pixel) < 96 && GetGValue(pixel) < 96 && GetBValue(pixel) < 96)
                ++nDarkPixels;
        }
    }
    EXPECT_GT(nDarkPixels, 20) << "the text \"For Help, press F1\"";
    CRect view;
    Frame()->GetActiveView()->GetWindowRect(&view);
    // A point 50 pixels in from the view's top left corner, away from its edges.
    EXPECT_EQ(shot.GetPixel(view.left + 50, shot.Height() - frame.Height() + view.top + 50),
              RGB(255, 255, 255))
        << "the view's window-colour background";
}

TEST_F(MainWindowTest, UntouchedRunWritesNoProfile) {
    // Closing destroys the main window once the events are processed. ExitInstance is then called
    // by hand, so the profile is looked for only after the program's closing steps.
    Frame()->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    App().ExitInstance();
    EXPECT_FALSE(PathExists(App().GetProfilePath()));
}

TEST(MainWindowCreationTest, FailingStepRefusesTheWindowAndSaysSo) {
    // The dereference copies the bitmap, so it can be put back after the empty one has taken its
    // place.
    const ImageResource bitmap = *FindBitmap(IDR_MAINFRAME);
    RegisterBitmap(IDR_MAINFRAME, ImageResource{});
    CScriptedUser user;
    user.QueueMessageBox(IDOK);
    App().InitInstance();
    // Put back before the first assertion, so that later tests in the same process find the bitmap
    // even if this one fails.
    RegisterBitmap(IDR_MAINFRAME, bitmap);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Failed to create empty document.");
    EXPECT_EQ(user.MessageBoxes()[0].caption, "Veltrane");
    EXPECT_EQ(App().Run(), 1) << "the program ends";
}

}  // namespace
