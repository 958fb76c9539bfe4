/*
 * Tests how a command gets from a message, menu or key to the handler that takes it, and how its
 * enabled state is decided. Each test opens a frame in SetUp and closes it in TearDown; handlers
 * leave entries such as view:40001 in CallLog, which the tests compare with the exact sequence
 * they expect. Parameterised suites cover the route, the states and the accelerator table, while
 * single tests cover menus, prompts, the message pump, error boxes and closing during a command.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/doc/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "platform/ui/StatusBar.h"
#include "tests/ui/UiTestApp.h"

namespace {

// Tests compare the whole of CallLog, so they count on it being empty once the frame has been
// opened.
class CommandRoutingTest : public ::testing::Test {
protected:
    void SetUp() override { m_pFrame = OpenTestFrame(); }
    void TearDown() override { CloseTestFrame(); }

    CMenu* TestMenu() const { return m_pFrame->GetMenu()->GetSubMenu(0); }

    CTestFrame* m_pFrame = nullptr;
};

struct RouteCase {
    // Becomes part of the test's name in gtest, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char* name;
    UINT nID;
    const char* handler;
};

class RoutingOrderTest : public CommandRoutingTest,
                         public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RoutingOrderTest, TheFirstTargetOnTheRouteWithAHandlerTakesTheCommand) {
    m_pFrame->SendMessage(WM_COMMAND, GetParam().nID);
    // The log must hold this one entry and no more, so a second handler that also ran would fail
    // the test.
    EXPECT_EQ(CallLog(), std::vector<std::string>{std::string(GetParam().handler) + ":" +
                                                  std::to_string(GetParam().nID)});
}

INSTANTIATE_TEST_SUITE_P(
    ViewDocumentFrameApplication, RoutingOrderTest,
    ::testing::Values(RouteCase{"ViewBeforeAllOthers", ID_TEST_EVERYONE, "view"},
                      RouteCase{"DocumentWhenTheViewHasNone", ID_TEST_DOC, "doc"},
                      RouteCase{"FrameAfterTheDocument", ID_TEST_FRAME, "frame"},
                      RouteCase{"ApplicationLast", ID_TEST_APP, "app"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records each Enable and SetCheck of the state of one command.
class CRecordingCmdUI : public CCmdUI {
public:
    explicit CRecordingCmdUI(UINT nID) : CCmdUI(nID) {}
    // One element for each ApplyEnable call, in order, so that a missing or repeated call shows as
    // well as a wrong value.
    std::vector<bool> enables;

protected:
    void ApplyEnable(bool bOn) override { enables.push_back(bOn); }
};

struct StateCase {
    const char* name;
    UINT nID;
    bool bEnabled;
};

class CommandStateTest : public CommandRoutingTest,
                         public ::testing::WithParamInterface<StateCase> {};

TEST_P(CommandStateTest, StateHandlerDecidesElseAHandlerEnables) {
    CRecordingCmdUI state(GetParam().nID);
    // The second argument asks for a command that nothing handles to be disabled, which the
    // ID_TEST_UNHANDLED case depends on.
    state.DoUpdate(m_pFrame, true);
    EXPECT_EQ(state.enables, std::vector<bool>{GetParam().bEnabled});
}

INSTANTIATE_TEST_SUITE_P(
    States, CommandStateTest,
    ::testing::Values(StateCase{"HandlerWithoutStateHandlerIsEnabled", ID_TEST_VIEW, true},
                      StateCase{"StateHandlerDisablesDespiteTheHandler", ID_TEST_DISABLED, false},
                      StateCase{"NoHandlerAnywhereIsDisabled", ID_TEST_UNHANDLED, false},
                      StateCase{"ApplicationHandlerEnables", ID_TEST_APP, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandRoutingTest, OpeningTheMenuRunsTheItemsStateHandlers) {
    CMenu* pMenu = TestMenu();
    // The states before opening are checked too, so that the changes seen afterwards can be put
    // down to the opening.
    EXPECT_EQ(pMenu->GetMenuState(ID_TEST_DOC) & MF_GRAYED, MF_GRAYED)
        << "grayed until first opened";
    EXPECT_EQ(pMenu->GetMenuState(ID_TEST_DISABLED) & MF_GRAYED, 0U) << "as the template made it";
    pMenu->TrackOpenAndClose();
    EXPECT_EQ(pMenu->GetMenuState(ID_TEST_DOC) & MF_GRAYED, 0U);
    EXPECT_EQ(pMenu->GetMenuState(ID_TEST_DISABLED) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(pMenu->GetMenuState(ID_TEST_UNHANDLED) & MF_GRAYED, MF_GRAYED);
}

TEST_F(CommandRoutingTest, ViewMenuChecksTheBarsItShows) {
    CMenu* pMenu = TestMenu();
    pMenu->TrackOpenAndClose();
    // The test frame has no toolbar: the item is not the frame's to check.
    EXPECT_EQ(pMenu->GetMenuState(ID_VIEW_TOOLBAR) & MF_CHECKED, 0U);
}

TEST_F(CommandRoutingTest, MenuClosingPutsBackTheIdleMessageAndHoverShowsThePromptsFirstLine) {
    CStatusBar statusBar;
    ASSERT_TRUE(statusBar.Create(m_pFrame));
    // A single pane, so index 0 is where the frame's prompts appear.
    const UINT panes[] = {ID_SEPARATOR};
    statusBar.SetIndicators(panes, 1);
    m_pFrame->OnMenuSelect(ID_TEST_VIEW, MF_STRING);
    EXPECT_EQ(statusBar.GetPaneText(0), "Test the view");
    m_pFrame->OnMenuSelect(0, MF_POPUP);
    EXPECT_EQ(statusBar.GetPaneText(0), "");
    // Flags of 0xFFFF are how Windows says that the menu has closed, unlike the popup item above,
    // which merely has no prompt.
    m_pFrame->OnMenuSelect(0xFFFF, 0xFFFF);
    EXPECT_EQ(statusBar.GetPaneText(0), "Idle");
    // Destroyed while both the local object and its parent frame still exist; TearDown closes the
    // frame later.
    statusBar.DestroyWindow();
}

struct KeyCase {
    const char* name;
    UINT nKey;
    UINT nModifiers;
    // The log entries expected once key entries are left out; empty when the key must send no
    // command.
    std::vector<std::string> calls;
};

class AcceleratorTest : public CommandRoutingTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AcceleratorTest, KeyActsAsTheTableSays) {
    SimulateKeyStroke(m_pFrame->GetActiveView(), GetParam().nKey, GetParam().nModifiers);
    std::vector<std::string> commands;
    for (const std::string& call : CallLog()) {
        // A search from the end limited to index 0 is a test for a prefix. A key that reaches the
        // view is logged too, 'Q' as key:81, and would otherwise be taken for a command.
        if (call.rfind("key:", 0) != 0)
            commands.push_back(call);
    }
    EXPECT_EQ(commands, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceleratorTest,
    ::testing::Values(
        KeyCase{"FirstMatchingEntryWins", 'T', FCONTROL, {"view:40001"}},
        KeyCase{"DisabledMenuItemsKeySendsNothing", 'G', FCONTROL, {}},
        KeyCase{"KeyOfACommandInNoMenuIsAlwaysSent", 'K', FCONTROL, {"app:40004"}},
        KeyCase{"ModifiersMustMatchExactly", 'T', FCONTROL | FSHIFT, {}},
        KeyCase{"ShiftedEntryMatchesItsModifiers", 'F', FCONTROL | FSHIFT, {"frame:40003"}},
        KeyCase{"KeyWithoutEntryGoesToTheView", 'Q', 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandRoutingTest, KeyOfADisabledItemBringsTheItemsStateUpToDate) {
    // Not grayed yet, because the menu has not been opened, so the gray seen below comes from the
    // key stroke.
    ASSERT_EQ(TestMenu()->GetMenuState(ID_TEST_DISABLED) & MF_GRAYED, 0U);
    SimulateKeyStroke(m_pFrame->GetActiveView(), 'G', FCONTROL);
    EXPECT_EQ(TestMenu()->GetMenuState(ID_TEST_DISABLED) & MF_GRAYED, MF_GRAYED);
}

TEST_F(CommandRoutingTest, KeyWithoutEntryReachesTheViewsKeyHandler) {
    SimulateKeyStroke(m_pFrame->GetActiveView(), VK_NEXT);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"key:" + std::to_string(VK_NEXT)});
}

// The pump looks at the window system at most every 10 ms.
void WaitForThePumpsNextLook() {
    // Twice that interval, so the next call of the pump is due to look again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(CommandRoutingTest, NoAcceleratorWorksInsideThePump) {
    // Posted, not simulated: in the table above the same key sends app:40004, but taken by the
    // pump it is logged as plain key 75, the code of 'K'.
    PostKeyStroke(m_pFrame->GetActiveView(), 'K', FCONTROL);
    WaitForThePumpsNextLook();
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_EQ(CallLog(), std::vector<std::string>{"key:75"})
        << "the key went to the view untranslated";
}

TEST_F(CommandRoutingTest, PumpLetsOneInputThroughPerCall) {
    PostKeyStroke(m_pFrame->GetActiveView(), VK_UP);
    PostKeyStroke(m_pFrame->GetActiveView(), VK_DOWN);
    WaitForThePumpsNextLook();
    PumpOneMessage();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"key:38"});
    // Only one key is left for these three calls. The spare calls leave room for other events and
    // would show a key delivered twice.
    for (int i = 0; i < 3; ++i) {
        WaitForThePumpsNextLook();
        PumpOneMessage();
    }
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"key:38", "key:40"}));
}

TEST_F(CommandRoutingTest, PumpWithNothingPendingReturnsAtOnce) {
    // Clears what opening the frame left behind, so the loop below measures calls that find
    // nothing.
    ProcessPendingEvents();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i)
        PumpOneMessage();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Two seconds for 10000 calls allow 0.2 ms each; a wait of just 1 ms per call would take 10
    // seconds and fail.
    EXPECT_LT(elapsed, std::chrono::seconds(2)) << "the pump never waits";
}

TEST_F(CommandRoutingTest, CommandFailuresAreReportedWithTheFrameworksTexts) {
    CScriptedUser user;
    // One answer for each box expected, queued before the commands that bring the boxes up.
    user.QueueMessageBox(IDOK);
    user.QueueMessageBox(IDOK);
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_THROWS);
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_NO_MEMORY);
    // Stops the test when a box is missing, since the entries are indexed below.
    ASSERT_EQ(user.MessageBoxes().size(), 2U);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Command failed.");
    EXPECT_EQ(user.MessageBoxes()[0].caption, "Tester");
    EXPECT_EQ(user.MessageBoxes()[1].text, "Insufficient memory to perform operation.");
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(CommandRoutingTest, ClosingWhileACommandPumpsCancelsItAndClosesWhenItReturns) {
    TestApp().SetCancelCommand(ID_TEST_CANCEL);
    CTestFrame* pFrame = m_pFrame;
    long nCloseAt = 0;
    SetMessagePumpScript([&](long nCall) {
        // The script runs inside the long command's own pumping, so the close request arrives
        // while that command is still on the stack.
        if (nCall == 3) {
            nCloseAt = nCall;
            pFrame->SendMessage(WM_CLOSE);
            EXPECT_EQ(AfxGetMainWnd(), pFrame) << "the window stays while the command runs";
        }
    });
    pFrame->SendMessage(WM_COMMAND, ID_TEST_LONG);
    // The script refers to locals of this test, so it is taken out before they go.
    SetMessagePumpScript({});
    TestApp().SetCancelCommand(0);
    EXPECT_EQ(nCloseAt, 3);
    // The cancel command 40011 is handled between the start and the return of 40010, which shows
    // that it ran inside the long command.
    EXPECT_EQ(CallLog(),
              (std::vector<std::string>{"view:40010", "view:40011", "view-returned:40010"}));
    // Lets the postponed close finish; only after this is the main window expected to be gone.
    ProcessPendingEvents();
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the close request was not lost";
}

}  // namespace
