/*
 * Runs a real timer through the event loop and asks the view for tool tips, using the call log and
 * the returned text as evidence.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/SimulatedInput.h"
#include "tests/ui/UiTestApp.h"

namespace {

class TimersAndToolTipsTest : public ::testing::Test {
protected:
    void SetUp() override { m_pFrame = OpenTestFrame(); }
    void TearDown() override { CloseTestFrame(); }

    CTestView* View() const { return static_cast<CTestView*>(m_pFrame->GetActiveView()); }
    // Counts the entries that the view's OnTimer wrote for this timer.
    static long Ticks(UINT nIDEvent) {
        return std::count(CallLog().begin(), CallLog().end(), "timer:" + std::to_string(nIDEvent));
    }

    CTestFrame* m_pFrame = nullptr;
};

TEST_F(TimersAndToolTipsTest, ATimerTicksFromTheEventLoopUntilItIsKilled) {
    ASSERT_EQ(View()->SetTimer(7, 5), 7U);
    EXPECT_TRUE(ProcessEventsUntil([] { return Ticks(7) >= 3; }, 5000));
    EXPECT_TRUE(View()->KillTimer(7));
    const long nTicks = Ticks(7);
    // The condition never holds, so the loop runs its full 30 ms, about six periods of the 5 ms
    // timer.
    ProcessEventsUntil([] { return false; }, 30);
    EXPECT_EQ(Ticks(7), nTicks) << "no tick after KillTimer";
    EXPECT_FALSE(View()->KillTimer(7));
}

TEST_F(TimersAndToolTipsTest, AToolTipShowsItsTextPlainAndOnlyWhereTheWindowHasOne) {
    View()->m_strToolTip = "<b>=100</b> & more";
    EXPECT_EQ(SimulateToolTip(View(), CPoint{5, 5}), "<b>=100</b> & more");
    // The view has a text only above y 10.
    EXPECT_EQ(SimulateToolTip(View(), CPoint{5, 20}), "");
}

}  // namespace
