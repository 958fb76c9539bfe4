/*
 * Covers what reaches the view as window messages, what the user sees when a handler throws, and
 * the help viewer. The view tests read the call log of the test program; the help test needs no
 * frame and works on a file it writes itself.
 */
#include <gtest/gtest.h>

#include "platform/ui/HelpViewer.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/ui/UiTestApp.h"

namespace {

class ViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_pFrame = OpenTestFrame(); }
    void TearDown() override { CloseTestFrame(); }

    CTestFrame* m_pFrame = nullptr;
};

TEST_F(ViewWindowTest, DoubleClickArrivesAsItsOwnMessage) {
    CWnd* pView = m_pFrame->GetActiveView();
    SimulateMouse(pView, WM_LBUTTONDOWN, CPoint{5, 7});
    SimulateMouse(pView, WM_LBUTTONUP, CPoint{5, 7});
    SimulateMouse(pView, WM_LBUTTONDBLCLK, CPoint{5, 7});
    SimulateMouse(pView, WM_LBUTTONUP, CPoint{5, 7});
    // The second press comes as the double-click message and not as another "down". The releases
    // leave no entry, as the view has no handler for them.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"down:7", "double:7"}));
}

TEST_F(ViewWindowTest, FailureInAWindowMessageIsAnInternalError) {
    CScriptedUser user;
    // The answer is queued before the key is sent, because the box opens while the key is being
    // handled.
    user.QueueMessageBox(IDOK);
    SimulateKeyStroke(m_pFrame->GetActiveView(), VK_F12);
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Internal application error.");
    SimulateKeyStroke(m_pFrame->GetActiveView(), VK_UP);
    // 38 is VK_UP; the F12 before it threw without logging.
    EXPECT_EQ(CallLog(), std::vector<std::string>{"key:38"}) << "the program goes on";
}

TEST(HelpViewerTest, ShowsTheTopicOfAHelpNumberAndReportsAMissingFile) {
    TempTree tree;
    tree.MakeFile("help.html",
                  "<h1><a name=\"contents\"></a>Help</h1><h2><a name=\"drives\"></a>Drives</h2>");
    // One number gets a topic; the next one, +8, has none on purpose.
    RegisterHelpTopics({{HID_BASE_COMMAND + 7, "drives"}});
    EXPECT_TRUE(CHelpViewer::Show(tree.Path("help.html"), HELP_CONTEXT, HID_BASE_COMMAND + 7));
    EXPECT_TRUE(CHelpViewer::IsOpen());
    EXPECT_EQ(CHelpViewer::CurrentTopic(), "drives");
    EXPECT_TRUE(CHelpViewer::Show(tree.Path("help.html"), HELP_CONTEXT, HID_BASE_COMMAND + 8));
    EXPECT_EQ(CHelpViewer::CurrentTopic(), "") << "a number without a topic shows the contents";
    // Show returns true for a file that does not exist, too.
    EXPECT_TRUE(CHelpViewer::Show(tree.Path("missing.html"), HELP_INDEX, 0));
    CHelpViewer::Quit();
    EXPECT_FALSE(CHelpViewer::IsOpen());
}

}  // namespace
