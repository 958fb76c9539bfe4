/*
 * Exercises the arithmetic of a scroll view: how page, line, end and wheel requests move the
 * position, where it stops, and how it shifts the drawing origin. Every test starts from a freshly
 * opened frame whose view gets a fixed rectangle, declares a total size with SetScrollSizes and
 * then sends scroll codes to the view. Upper limits are computed as total minus client size from
 * the measured client area, so the thickness of borders and bars does not matter. Where painting
 * or the wheel is involved, the frame is shown and pending events are drained first.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecordingDC.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/ui/UiTestApp.h"

namespace {

// A view 200 pixels high showing a list 1000 pixels high.
class ScrollViewTest : public ::testing::Test {
protected:
    // The client height is read once, before a test declares its sizes. It stays valid only while
    // no sideways bar appears, so the tests that use it declare a width of 0.
    void SetUp() override {
        m_pFrame = OpenTestFrame();
        m_pView = static_cast<CTestView*>(m_pFrame->GetActiveView());
        m_pView->MoveWindow(CRect{0, 0, 300, 200});
        CRect client;
        m_pView->GetClientRect(&client);
        m_nClientHeight = client.Height();
    }
    void TearDown() override { CloseTestFrame(); }

    int Position() const { return m_pView->GetScrollPosition().y; }

    CTestFrame* m_pFrame = nullptr;
    CTestView* m_pView = nullptr;
    int m_nClientHeight = 0;
};

// With no page given, the page is a tenth of the total and the line a tenth of that page: 1000
// gives 100, then 10. A page of 180 with a line of 0 gives 18, so the line follows the page and
// not the total.
TEST_F(ScrollViewTest, PageAndLineOfZeroTakeATenth) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{500, 1000});
    EXPECT_EQ(m_pView->GetPageSize(), (CSize{50, 100}));
    EXPECT_EQ(m_pView->GetLineSize(), (CSize{5, 10}));
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 1000}, CSize{0, 180}, CSize{0, 0});
    EXPECT_EQ(m_pView->GetLineSize(), (CSize{0, 18})) << "a tenth of the page given";
}

// The table is built before a window exists, when the client height is still unknown. The largest
// position is therefore written as -1 and worked out in the test body.
struct ScrollCase {
    const char* name;
    int nStart;  // -1 for the largest position
    UINT nSBCode;
    int nExpected;  // -1 for the largest position
};

class ScrollCodeTest : public ScrollViewTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollCodeTest, PositionMovesAndStaysInRange) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 1000}, CSize{0, 150}, CSize{0, 16});
    // The last position at which the end of the list meets the lower edge of the view: a client
    // height of 200 would give 800.
    const int nMax = 1000 - m_nClientHeight;
    m_pView->ScrollToPosition(CPoint{0, GetParam().nStart < 0 ? nMax : GetParam().nStart});
    m_pView->OnVScroll(GetParam().nSBCode, 0, nullptr);
    EXPECT_EQ(Position(), GetParam().nExpected < 0 ? nMax : GetParam().nExpected);
}

// Page and line are 150 and 16 in the test body, so a page up from 100 would reach -50 and has to
// stop at 0. The name of each case becomes part of the test's name and must be unique, with
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    BothEnds, ScrollCodeTest,
    ::testing::Values(ScrollCase{"PageUpAtTheTopStays", 0, SB_PAGEUP, 0},
                      ScrollCase{"LineUpAtTheTopStays", 0, SB_LINEUP, 0},
                      ScrollCase{"PageDownMovesAPage", 0, SB_PAGEDOWN, 150},
                      ScrollCase{"LineDownMovesALine", 0, SB_LINEDOWN, 16},
                      ScrollCase{"EndGoesToTheLargestPosition", 0, SB_BOTTOM, -1},
                      ScrollCase{"PageDownAtTheBottomStays", -1, SB_PAGEDOWN, -1},
                      ScrollCase{"LineDownAtTheBottomStays", -1, SB_LINEDOWN, -1},
                      ScrollCase{"EndAtTheBottomStays", -1, SB_BOTTOM, -1},
                      ScrollCase{"HomeFromTheBottom", -1, SB_TOP, 0},
                      ScrollCase{"PageUpNearTheTopStopsAtZero", 100, SB_PAGEUP, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Total minus client height is negative here, and going to the end must still give 0.
TEST_F(ScrollViewTest, ListThatFitsDoesNotScroll) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 100});
    m_pView->OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(Position(), 0);
}

TEST_F(ScrollViewTest, ShrinkingTheTotalBringsThePositionBackInRange) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 1000});
    m_pView->OnVScroll(SB_BOTTOM, 0, nullptr);
    // No scroll code follows: SetScrollSizes itself has to pull the position back. With a client
    // height of 200 it goes from 800 to 300.
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 500});
    EXPECT_EQ(Position(), 500 - m_nClientHeight);
}

// The default line of a 1000 high list is 10, so one line down puts the origin at -10. DPtoLP
// takes the origin away again: 0 - (-10) = 10.
TEST_F(ScrollViewTest, DrawingOriginIsMinusThePosition) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 1000});
    m_pView->OnVScroll(SB_LINEDOWN, 0, nullptr);
    CRecordingDC dc;
    m_pView->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{0, -100 / 10}));
    CPoint click{5, 0};
    dc.DPtoLP(&click);
    EXPECT_EQ(click, (CPoint{5, 10})) << "a click at the top is 10 units into the list";
}

TEST_F(ScrollViewTest, PrinterDeviceContextKeepsTheOriginAtZero) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 1000});
    m_pView->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    CRecordingDC dc;
    // Has to be set before OnPrepareDC, which chooses the origin; the view itself stands at 100 by
    // now.
    dc.SetPrinting(true);
    m_pView->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{0, 0}));
}

TEST_F(ScrollViewTest, SidewaysTheCodesMoveAsUpAndDownAndStopAtBothEnds) {
    m_pView->SetScrollSizes(MM_TEXT, CSize{1000, 150}, CSize{250, 150}, CSize{28, 16});
    // Measured after SetScrollSizes, because a bar shown by that call can change the client area.
    CRect client;
    m_pView->GetClientRect(&client);
    const int nMax = 1000 - client.Width();
    const struct {
        UINT nSBCode;
        int nExpected;
    } steps[] = {
        {SB_LINEUP, 0},      {SB_LINEDOWN, 28},       {SB_PAGEDOWN, 278}, {SB_BOTTOM, nMax},
        {SB_LINEDOWN, nMax}, {SB_PAGEUP, nMax - 250}, {SB_TOP, 0},
    };
    // The position carries over from step to step, so the order of the table matters: 0, 28, 28 +
    // 250 = 278, the end, the end again, a page back, and 0.
    for (const auto& step : steps) {
        m_pView->OnHScroll(step.nSBCode, 0, nullptr);
        EXPECT_EQ(m_pView->GetScrollPosition().x, step.nExpected) << step.nSBCode;
    }
    m_pView->OnHScroll(SB_LINEDOWN, 0, nullptr);
    CRecordingDC dc;
    m_pView->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{-28, 0})) << "the drawing origin follows sideways";
}

TEST_F(ScrollViewTest, ShiftWheelAndATiltedWheelScrollSideways) {
    m_pFrame->ShowWindow(SW_SHOW);
    m_pView->SetScrollSizes(MM_TEXT, CSize{1000, 1000}, CSize{0, 0}, CSize{20, 16});
    ProcessPendingEvents();
    // One notch of the wheel is 120 units, negative towards the user. The tilted turn of +120 then
    // takes back the 60 that Shift and the wheel moved.
    SimulateWheel(m_pView, CPoint{10, 10}, -120, FSHIFT);
    EXPECT_EQ(m_pView->GetScrollPosition(), (CPoint{3 * 20, 0})) << "three lines a notch";
    SimulateWheel(m_pView, CPoint{10, 10}, 120, 0, true);
    EXPECT_EQ(m_pView->GetScrollPosition(), (CPoint{0, 0}));
    SimulateWheel(m_pView, CPoint{10, 10}, -120);
    EXPECT_EQ(m_pView->GetScrollPosition(), (CPoint{0, 3 * 16})) << "without Shift: down";
}

TEST_F(ScrollViewTest, ABarThatNarrowsTheClientAreaBringsTheOtherBar) {
    CRect before;
    m_pView->GetClientRect(&before);
    // Wide enough to need the sideways bar, whose height then calls for the
    // upright one.
    m_pView->SetScrollSizes(MM_TEXT, CSize{before.Width() + 100, before.Height() - 5});
    CRect after;
    m_pView->GetClientRect(&after);
    EXPECT_LT(after.Height(), before.Height());
    EXPECT_LT(after.Width(), before.Width());
    // A position above 0 at the end proves that the upright range really opened, not just that the
    // client area shrank.
    m_pView->OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_GT(m_pView->GetScrollPosition().y, 0);
}

TEST_F(ScrollViewTest, ScrollingRepaintsTheUncoveredPartAtOnce) {
    m_pFrame->ShowWindow(SW_SHOW);
    m_pView->SetScrollSizes(MM_TEXT, CSize{0, 1000});
    // Drains the first paint, so that the count read next can grow only through the scroll. No
    // events are processed between OnVScroll and the check.
    ProcessPendingEvents();
    const int nDrawsBefore = m_pView->m_nDraws;
    m_pView->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_GT(m_pView->m_nDraws, nDrawsBefore) << "drawn before OnVScroll returned";
}

}  // namespace
