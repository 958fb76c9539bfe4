/*
 * Drives a toolbar with simulated mouse messages and watches three results: the button's look, the
 * prompt in the status bar and the command in the call log. The fixture builds both bars on the
 * test frame and refreshes them once, so the view's state handler has already disabled the third
 * item when a test starts. A press only shows the prompt; the command goes out on a release over
 * the same button.
 */
#include <gtest/gtest.h>

#include "platform/ui/Resources.h"
#include "platform/ui/SimulatedInput.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "tests/ui/UiTestApp.h"

namespace {

constexpr UINT kBitmap = 901;

// A frame with a toolbar of two buttons and a gap, and a status bar.
class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBitmap(kBitmap,
                       ImageResource{32, 15, std::vector<COLORREF>(32 * 15, RGB(192, 192, 192))});
        m_pFrame = OpenTestFrame();
        ASSERT_TRUE(m_toolBar.Create(m_pFrame));
        ASSERT_TRUE(m_toolBar.LoadBitmap(kBitmap));
        const UINT buttons[] = {ID_TEST_VIEW, ID_SEPARATOR, ID_TEST_DISABLED};
        ASSERT_TRUE(m_toolBar.SetButtons(buttons, 3));
        ASSERT_TRUE(m_statusBar.Create(m_pFrame));
        const UINT panes[] = {ID_SEPARATOR};
        m_statusBar.SetIndicators(panes, 1);
        // Runs the state handlers once by hand. The pane text is set after it, so each test starts
        // from a known "Idle" that a release has to bring back.
        m_pFrame->UpdateControlBars();
        m_statusBar.SetPaneText(0, "Idle");
    }
    // The bars are members and outlive the frame, so their windows are destroyed while the frame
    // they were created on still exists.
    void TearDown() override {
        m_toolBar.DestroyWindow();
        m_statusBar.DestroyWindow();
        CloseTestFrame();
    }

    CPoint CentreOf(int nIndex) const {
        CRect rect;
        m_toolBar.GetItemRect(nIndex, &rect);
        return CPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    CTestFrame* m_pFrame = nullptr;
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
};

// Index 1 is the separator, which takes a rectangle of its own: 8 pixels between two buttons of
// 24.
TEST_F(ToolBarTest, ButtonsAreLaidOutWithGapsBetween) {
    CRect first, gap, second;
    m_toolBar.GetItemRect(0, &first);
    m_toolBar.GetItemRect(1, &gap);
    m_toolBar.GetItemRect(2, &second);
    EXPECT_EQ(first.Width(), 24);
    EXPECT_EQ(first.Height(), 22);
    EXPECT_EQ(gap.Width(), 8);
    EXPECT_EQ(second.left, first.right + 8);
}

TEST_F(ToolBarTest, IdleRefreshAppliesTheStateHandlers) {
    EXPECT_TRUE(m_toolBar.IsButtonEnabled(0));
    EXPECT_FALSE(m_toolBar.IsButtonEnabled(2));
}

TEST_F(ToolBarTest, PressShowsThePromptAndReleaseOverTheButtonSendsTheCommand) {
    SimulateMouse(&m_toolBar, WM_LBUTTONDOWN, CentreOf(0));
    EXPECT_TRUE(m_toolBar.IsButtonPressed(0));
    // The prompt is the part of the command's string before the line break; the rest, "View", does
    // not appear in the pane.
    EXPECT_EQ(m_statusBar.GetPaneText(0), "Test the view");
    EXPECT_TRUE(CallLog().empty()) << "nothing is sent on the press";
    SimulateMouse(&m_toolBar, WM_LBUTTONUP, CentreOf(0));
    EXPECT_FALSE(m_toolBar.IsButtonPressed(0));
    EXPECT_EQ(m_statusBar.GetPaneText(0), "Idle");
    EXPECT_EQ(CallLog(), std::vector<std::string>{"view:40001"});
}

TEST_F(ToolBarTest, ButtonLooksPressedOnlyWhileTheMouseIsOverIt) {
    SimulateMouse(&m_toolBar, WM_LBUTTONDOWN, CentreOf(0));
    // The button is still held: leaving lifts it without ending the press, so coming back pushes
    // it down again.
    SimulateMouse(&m_toolBar, WM_MOUSEMOVE, CentreOf(2));
    EXPECT_FALSE(m_toolBar.IsButtonPressed(0));
    SimulateMouse(&m_toolBar, WM_MOUSEMOVE, CentreOf(0));
    EXPECT_TRUE(m_toolBar.IsButtonPressed(0));
}

TEST_F(ToolBarTest, ReleaseAwayFromTheButtonSendsNothing) {
    SimulateMouse(&m_toolBar, WM_LBUTTONDOWN, CentreOf(0));
    SimulateMouse(&m_toolBar, WM_LBUTTONUP, CentreOf(2));
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(m_statusBar.GetPaneText(0), "Idle");
}

TEST_F(ToolBarTest, DisabledButtonDoesNothing) {
    SimulateMouse(&m_toolBar, WM_LBUTTONDOWN, CentreOf(2));
    EXPECT_FALSE(m_toolBar.IsButtonPressed(2));
    EXPECT_EQ(m_statusBar.GetPaneText(0), "Idle");
    // The release is sent as well, since a press that was refused must not leave a command to be
    // sent later.
    SimulateMouse(&m_toolBar, WM_LBUTTONUP, CentreOf(2));
    EXPECT_TRUE(CallLog().empty());
}

}  // namespace
