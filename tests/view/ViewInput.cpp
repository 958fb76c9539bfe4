/*
 * Drives the list's view with simulated keys, clicks, wheel turns and tooltip requests, then reads
 * back the scroll position, the highlights and the command states. ViewInputTest fills the
 * document with names and has the window drawn, because the row height that the tests reckon with
 * comes from that drawing. NarrowWindowTest builds on it with rows wider than the window, for
 * sideways scrolling and shortened texts. The command test sets the document's fields by hand and
 * asks the view for each command's state.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/core/Text.h"
#include "platform/doc/CmdUI.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// The program with a list of nPairs names found twice, drawn in its window.
class ViewInputTest : public ProgramTest {
protected:
    // Gives 2 * nPairs rows, as each name is filed in both directories. Numbers from 1000 on have
    // four digits, so the names sort in the order they are made.
    void ShowList(int nPairs) {
        std::vector<std::string> names;
        for (int i = 0; i < nPairs; ++i)
            names.push_back("N" + std::to_string(1000 + i) + ".TXT");
        FileNames(names, {"c:\\", "d:\\"});
        Frame()->ShowWindow(SW_SHOW);
        // Marks the view for painting and lets the events run, so that the drawing has happened
        // before the check below.
        View()->Invalidate();
        ProcessPendingEvents();
        ASSERT_GT(View()->m_tm.tmHeight, 0) << "the list was drawn";
    }
    int RowHeight() const { return View()->m_tm.tmHeight; }
    int ScrollY() const { return View()->GetScrollPosition().y; }
    // The largest scroll position is the list's height less the window's; a list shorter than the
    // window gives 0 instead of a negative number.
    int MaxScrollY() const {
        CRect client;
        View()->GetClientRect(&client);
        return std::max(0, View()->GetTotalSize().cy - client.Height());
    }
    // DuplicateAt turns the row's index into a position in m_listDuplicates, and the flag is read
    // from the entry there, not from the screen.
    bool Highlighted(int nIndex) const {
        CVeltraneDoc* pDoc = Document();
        return static_cast<CFileInfo*>(pDoc->m_listDuplicates.GetAt(pDoc->DuplicateAt(nIndex)))
            ->m_bHighlighted;
    }
    // Sends the press alone, without a release. Only y picks the row, so x is fixed.
    void Click(int y) const { SimulateMouse(View(), WM_LBUTTONDOWN, CPoint{300, y}); }
};

// The steps build on each other: each key starts where the one before left the list, so Page Down
// and Down come after End to try the bottom, and Home last to return.
TEST_F(ViewInputTest, TheSixKeysScrollAndStopAtBothEnds) {
    ShowList(100);
    struct Step {
        UINT nKey;
        const char* what;
        int (*expected)(int nLine, int nMax, int nBefore);
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers; the row
    // height, the greatest scroll position and the position before the key come in as arguments.
    const Step steps[] = {
        {VK_PRIOR, "Page Up at the top stays", [](int, int, int) { return 0; }},
        {VK_UP, "Up at the top stays", [](int, int, int) { return 0; }},
        {VK_DOWN, "Down moves one row", [](int nLine, int, int) { return nLine; }},
        {VK_LEFT, "Left does nothing", [](int, int, int nBefore) { return nBefore; }},
        {VK_RIGHT, "Right does nothing", [](int, int, int nBefore) { return nBefore; }},
        {VK_END, "End goes to the bottom", [](int, int nMax, int) { return nMax; }},
        {VK_NEXT, "Page Down at the bottom stays", [](int, int nMax, int) { return nMax; }},
        {VK_DOWN, "Down at the bottom stays", [](int, int nMax, int) { return nMax; }},
        {VK_HOME, "Home goes to the top", [](int, int, int) { return 0; }},
    };
    for (const Step& step : steps) {
        const int nBefore = ScrollY();
        Key(step.nKey);
        EXPECT_EQ(ScrollY(), step.expected(RowHeight(), MaxScrollY(), nBefore)) << step.what;
    }
    // The loop compares y alone, so a sideways move is looked for here.
    EXPECT_EQ(View()->GetScrollPosition().x, 0);
}

TEST_F(ViewInputTest, NewStartsTheListAgainAtItsTop) {
    ShowList(100);
    Key(VK_END);
    // Shows that End did scroll; otherwise the position (0, 0) after New would prove nothing.
    ASSERT_GT(ScrollY(), 0);
    Key('N', FCONTROL);
    EXPECT_EQ(View()->GetScrollPosition(), (CPoint{0, 0}));
}

// Row n covers y from n * height to (n + 1) * height - 1. The first two clicks hit row 1 near its
// top and on its last line. Three pairs fill rows 0 to 5, so 6 * height + 1 falls in the blank row
// after them.
TEST_F(ViewInputTest, ClicksToggleTheRowUnderThePointAndCountHighlights) {
    ShowList(3);
    Click(RowHeight() + 2);
    EXPECT_TRUE(Highlighted(1));
    EXPECT_EQ(Document()->m_nHighlighted, 1);
    Click(2 * RowHeight() - 1);
    EXPECT_FALSE(Highlighted(1)) << "a second press clears it";
    EXPECT_EQ(Document()->m_nHighlighted, 0);
    Click(6 * RowHeight() + 1);
    Click(20 * RowHeight());
    EXPECT_EQ(Document()->m_nHighlighted, 0) << "the blank row and below toggle nothing";
}

// Windows reports the second press of a double click as WM_LBUTTONDBLCLK. If that toggled too, the
// row would end up unhighlighted.
TEST_F(ViewInputTest, ADoubleClickTogglesOnce) {
    ShowList(3);
    Click(2);
    SimulateMouse(View(), WM_LBUTTONDBLCLK, CPoint{300, 2});
    EXPECT_TRUE(Highlighted(0));
    EXPECT_EQ(Document()->m_nHighlighted, 1);
}

// Two rows are scrolled away, so y = 2 in the window is row 2 of the list. Row 0 is checked as
// well, since it would be hit if the scroll position were left out.
TEST_F(ViewInputTest, AClickOnAScrolledListHitsTheRowShownThere) {
    ShowList(100);
    Key(VK_DOWN);
    Key(VK_DOWN);
    ProcessPendingEvents();
    Click(2);
    EXPECT_TRUE(Highlighted(2));
    EXPECT_FALSE(Highlighted(0));
}

// ShowList is left out on purpose: the click arrives before a drawing has supplied a row height.
TEST_F(ViewInputTest, AClickBeforeAnyListWasDrawnTogglesNothing) {
    Click(2);
    EXPECT_EQ(Document()->m_nHighlighted, 0);
}

// The program with one long name found in two long directories, drawn in a
// window narrower than its rows.
class NarrowWindowTest : public ViewInputTest {
protected:
    void SetUp() override {
        ViewInputTest::SetUp();
        FileNames({kName}, {kDirectory, "d:\\"});
        Frame()->ShowWindow(SW_SHOW);
        // The window gets its narrow size before the drawing is asked for, so the rows are drawn
        // at that size.
        Frame()->MoveWindow(CRect{0, 0, 400, 300});
        View()->Invalidate();
        ProcessPendingEvents();
        ASSERT_GT(View()->m_tm.tmHeight, 0) << "the list was drawn";
    }
    int ScrollX() const { return View()->GetScrollPosition().x; }

    // Set when the test object is built, and so ready for SetUp. The tags in the name would show
    // up a tooltip that read its text as markup.
    const std::string kName = std::string(60, 'n') + " <b>bold</b>.txt";
    const std::string kDirectory =
        "c:\\home\\ann\\projects\\veltrane\\a-directory-with-a-long-name\\sources\\";
};

TEST_F(NarrowWindowTest, LeftRightAndShiftWheelScrollSidewaysAndStopAtBothEnds) {
    // One sideways step is four average characters: with a width of 8 that is 32 units.
    const int nLine = 4 * View()->m_tm.tmAveCharWidth;
    CRect client;
    View()->GetClientRect(&client);
    const int nMax = View()->GetTotalSize().cx - client.Width();
    ASSERT_GT(nMax, 0) << "the rows are wider than the window";
    Key(VK_LEFT);
    EXPECT_EQ(ScrollX(), 0) << "Left at the left edge stays";
    Key(VK_RIGHT);
    EXPECT_EQ(ScrollX(), nLine);
    Key(VK_LEFT);
    EXPECT_EQ(ScrollX(), 0);
    // One notch of the wheel, 120, towards the user with Shift held goes three steps right, or to
    // the edge if that is nearer.
    SimulateWheel(View(), CPoint{10, 10}, -120, FSHIFT);
    EXPECT_EQ(ScrollX(), std::min(nMax, 3 * nLine));
    for (int i = 0; i < 100; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(ScrollX(), nMax) << "Right at the right edge stays";
    EXPECT_EQ(ScrollY(), 0);
}

TEST_F(NarrowWindowTest, TheTooltipOfAShortenedTextIsTheWholeTextAsPlainText) {
    // One and a half rows down is the middle of row 1: with a height of 16, y = 24 lies within 16
    // to 31. Taking off one height later gives the middle of row 0.
    const int y = RowHeight() * 3 / 2;  // the row in c:, after the newer one in d:
    // The list shows names in upper case, so the tooltip is expected that way too, while the
    // directory keeps its own case.
    std::string upperName = kName;
    AnsiUpper(upperName);
    EXPECT_EQ(SimulateToolTip(View(), CPoint{5, y}), upperName);
    EXPECT_EQ(SimulateToolTip(View(), CPoint{5, 10 * RowHeight()}), "") << "below the list";
    // The directories stand past the window's edge until it scrolls there.
    View()->OnHScroll(SB_BOTTOM, 0, nullptr);
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_EQ(SimulateToolTip(View(), CPoint{client.right - 5, y}), kDirectory);
    EXPECT_EQ(SimulateToolTip(View(), CPoint{client.right - 5, y - RowHeight()}), "")
        << "d:\\ is whole: nothing to show";
}

// The state of a command as the File menu would show it now.
bool Enabled(CView* pView, UINT nID) {
    struct Probe : CCmdUI {
        explicit Probe(UINT n) : CCmdUI(n) {}
        bool bEnabled = false;
        void ApplyEnable(bool bOn) override { bEnabled = bOn; }
    } probe(nID);
    probe.DoUpdate(pView, true);
    return probe.bEnabled;
}

TEST_F(ViewInputTest, CommandStatesFollowTheCatalogue) {
    struct Situation {
        const char* name;
        bool bDrivesChosen;
        bool bSearching;
        int nHighlighted;
        int nPairs;
        bool search, cancel, del, save, print;
    };
    // Read down the columns: Search needs chosen drives and no search running, Cancel a running
    // search, Delete a highlight even during a search, Save As and Print a list and no search
    // running.
    const Situation situations[] = {
        {"nothing chosen", false, false, 0, 0, false, false, false, false, false},
        {"drives chosen", true, false, 0, 0, true, false, false, false, false},
        {"searching", true, true, 0, 0, false, true, false, false, false},
        {"a list", true, false, 0, 2, true, false, false, true, true},
        {"a list with a highlight", true, false, 1, 2, true, false, true, true, true},
        {"a list while searching", true, true, 1, 2, false, true, true, false, false},
    };
    for (const Situation& s : situations) {
        CVeltraneDoc& doc = *Document();
        // The situations share one document, so each starts by clearing the list of the one
        // before.
        doc.EmptyCatalogue();
        if (s.nPairs > 0)
            FileNames(PairedNames(s.nPairs), {"c:\\"});
        doc.m_bDrivesChosen = s.bDrivesChosen;
        doc.m_bSearching = s.bSearching;
        // Only the count is set and no row is highlighted, so Delete's state has to follow from
        // the count.
        doc.m_nHighlighted = s.nHighlighted;
        EXPECT_EQ(Enabled(View(), ID_FILE_SEARCH), s.search) << s.name;
        EXPECT_EQ(Enabled(View(), ID_FILE_CANCEL_SEARCH), s.cancel) << s.name;
        EXPECT_EQ(Enabled(View(), ID_FILE_DELETE_FILES), s.del) << s.name;
        EXPECT_EQ(Enabled(View(), ID_FILE_SAVE_AS), s.save) << s.name;
        EXPECT_EQ(Enabled(View(), ID_FILE_PRINT), s.print) << s.name;
        EXPECT_TRUE(Enabled(View(), ID_FILE_DRIVES)) << s.name << ": Drives has no rule of its own";
    }
    // The last situation leaves the flag set with no search behind it, so it is cleared before the
    // test is torn down.
    Document()->m_bSearching = false;
}

}  // namespace
