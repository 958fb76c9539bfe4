#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/program/ProgramTest.h"

namespace {

constexpr int kRowHeight = 16;
constexpr int kCharWidth = 7;

// A recording device context with fixed metrics: every character is one
// average width wide.
class RecordingScreen : public CRecordingDC {
public:
    explicit RecordingScreen(CRect clip = {0, 0, 640, 480}) {
        TEXTMETRIC tm;
        tm.tmHeight = kRowHeight;
        tm.tmAveCharWidth = kCharWidth;
        SetTextMetrics(tm);
        SetDeviceClipBox(clip);
    }
};

class ListDrawingTest : public ProgramTest {
protected:
    // The names given, each in c:\ and d:\dos\, dated 1994-12-31 23:59, 1536 bytes.
    void FilePairs(const std::vector<std::string>& names) {
        FoundEntry entry;
        entry.time = 0xBF7D;
        entry.date = 0x1D9F;
        entry.size = 1536;
        FileNames(names, {"c:\\", "d:\\dos\\"}, entry);
    }
    CFileInfo& Record(int nIndex) {
        return *static_cast<CFileInfo*>(
            Document()->m_listDuplicates.GetAt(Document()->DuplicateAt(nIndex)));
    }
    // The pairs of names drawn once compared: the first pair one set, its
    // first row highlighted, a second pair unknown and unique. The marks must
    // stand in the three average widths before the date, at nDateWidths.
    void ExpectMarksBeforeTheDate(const std::vector<std::string>& names, int nDateWidths);
};

using Row = CRecordingDC::TextOutRecord;

void ListDrawingTest::ExpectMarksBeforeTheDate(const std::vector<std::string>& names,
                                               int nDateWidths) {
    FilePairs(names);
    Document()->m_bContentsCompared = true;
    Record(0).m_nContentSet = 1;
    Record(0).m_bHighlighted = true;
    Record(1).m_nContentSet = 1;
    if (names.size() > 1) {
        Record(2).m_nContentSet = CFileInfo::kContentUnknown;
        Record(3).m_nContentSet = CFileInfo::kContentUnique;
    }
    RecordingScreen dc;
    View()->OnDraw(&dc);
    const int xDate = nDateWidths * kCharWidth;
    std::vector<std::string> marks;
    for (const Row& row : dc.TextOuts()) {
        if (row.text == "1994.12.31  23:59") {
            EXPECT_EQ(row.point.x, xDate);
        }
        if (row.text == "=1" || row.text == "?") {
            marks.push_back(row.text);
            EXPECT_EQ(row.point.x, xDate - 3 * kCharWidth);
        }
    }
    const std::vector<std::string> expected = names.size() > 1
                                                  ? std::vector<std::string>{"=1", "=1", "?"}
                                                  : std::vector<std::string>{"=1", "=1"};
    EXPECT_EQ(marks, expected) << "a unique file shows no mark";
    ASSERT_GT(dc.TextOuts().size(), 1U);
    EXPECT_EQ(dc.TextOuts()[1].text, "=1");
    EXPECT_EQ(dc.TextOuts()[1].textColor, RGB(255, 255, 255)) << "highlighted with its row";
}

TEST_F(ListDrawingTest, RowsShowFourColumnsAndHighlightedRowsExchangeTheirColours) {
    FilePairs({"readme.txt"});
    Record(0).m_bHighlighted = true;
    RecordingScreen dc;
    View()->OnDraw(&dc);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const int a = kCharWidth;
    const std::vector<std::pair<CPoint, std::string>> expected = {
        {{0, 0}, "README.TXT"},
        {{20 * a, 0}, "1994.12.31  23:59"},
        {{49 * a - 9 * a, 0}, "  1.500KB"},
        {{50 * a, 0}, "d:\\dos\\"},
        {{0, kRowHeight}, "README.TXT"},
        {{20 * a, kRowHeight}, "1994.12.31  23:59"},
        {{49 * a - 9 * a, kRowHeight}, "  1.500KB"},
        {{50 * a, kRowHeight}, "c:\\"},
    };
    const std::vector<Row>& rows = dc.TextOuts();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].point, expected[i].first) << i;
        EXPECT_EQ(rows[i].text, expected[i].second) << i;
        const bool bHighlighted = i < 4;
        EXPECT_EQ(rows[i].textColor, bHighlighted ? white : black) << i;
        EXPECT_EQ(rows[i].bkColor, bHighlighted ? black : white) << i;
    }
    EXPECT_EQ(Record(0).m_strName, "readme.txt") << "the stored name keeps its case";
    EXPECT_EQ(dc.GetTextColor(), black) << "the colours are restored";
}

TEST_F(ListDrawingTest, OnlyRowsMeetingTheClipBoxAreDrawnFromTheRowItStartsIn) {
    FilePairs({"A.TXT", "B.TXT", "C.TXT"});
    RecordingScreen dc({0, 2 * kRowHeight + 5, 640, 4 * kRowHeight});
    View()->OnDraw(&dc);
    std::vector<int> ys;
    for (const Row& row : dc.TextOuts()) {
        if (row.point.x == 0)
            ys.push_back(row.point.y);
    }
    EXPECT_EQ(ys, (std::vector<int>{2 * kRowHeight, 3 * kRowHeight}));
}

TEST_F(ListDrawingTest, ScrollHeightHoldsOneBlankRowAfterTheLast) {
    FilePairs({"A.TXT", "B.TXT", "C.TXT"});
    RecordingScreen dc;
    View()->OnDraw(&dc);
    EXPECT_EQ(Document()->m_sizeDoc, (CSize{0, 7 * kRowHeight}));
    EXPECT_EQ(View()->GetTotalSize(), (CSize{0, 7 * kRowHeight}));
    EXPECT_EQ(View()->GetLineSize().cy, kRowHeight);
}

TEST_F(ListDrawingTest, AnEmptyListDrawsNothingAndKeepsTheScrollSizes) {
    FilePairs({"A.TXT", "B.TXT"});
    RecordingScreen dc;
    View()->OnDraw(&dc);
    Document()->EmptyCatalogue();
    dc.ClearRecords();
    View()->OnDraw(&dc);
    EXPECT_TRUE(dc.TextOuts().empty());
    EXPECT_EQ(View()->GetTotalSize(), (CSize{0, 5 * kRowHeight}));
}

TEST_F(ListDrawingTest, ALongNameMovesTheOtherColumnsPastIt) {
    const std::string longName = "a-very-long-file-name-indeed.txt";
    FilePairs({"A.TXT", longName});
    RecordingScreen dc;
    View()->OnDraw(&dc);
    const int xDate = static_cast<int>(longName.size() + 1) * kCharWidth;
    for (const Row& row : dc.TextOuts()) {
        if (row.text == "1994.12.31  23:59") {
            EXPECT_EQ(row.point.x, xDate);
        } else if (row.text == "c:\\") {
            EXPECT_EQ(row.point.x, xDate + 30 * kCharWidth);
        }
    }
}

TEST_F(ListDrawingTest, ContentMarksStandBeforeTheDateWhichKeepsItsPlaceWithShortNames) {
    ExpectMarksBeforeTheDate({"A.TXT"}, 20);
}

TEST_F(ListDrawingTest, ContentMarksMoveTheDateOfLongNamesThreeWidthsFurther) {
    const std::string longName = "a-very-long-file-name-indeed.txt";
    ExpectMarksBeforeTheDate({"A.TXT", longName}, static_cast<int>(longName.size()) + 1 + 3);
}

TEST_F(ListDrawingTest, AFontWhoseMarksAreWiderGivesThemTheirWidthAndABlank) {
    const std::string longName = "a-very-long-file-name-indeed.txt";
    FilePairs({"A.TXT", longName});
    Document()->m_bContentsCompared = true;
    Record(0).m_nContentSet = 1;
    RecordingScreen dc;
    // "=" two average widths wide: "=99" takes four.
    dc.SetTextExtentFunction([](std::string_view text) {
        const auto nEquals = static_cast<int>(std::count(text.begin(), text.end(), '='));
        return CSize{(static_cast<int>(text.size()) + nEquals) * kCharWidth, kRowHeight};
    });
    View()->OnDraw(&dc);
    const int xDate = (static_cast<int>(longName.size()) + 1 + 4 + 1) * kCharWidth;
    EXPECT_EQ(dc.TextOuts()[1].text, "=1");
    EXPECT_EQ(dc.TextOuts()[1].point.x, xDate - 5 * kCharWidth);
    EXPECT_EQ(dc.TextOuts()[2].point.x, xDate);
}

TEST_F(ListDrawingTest, PastNinetyNineSetsTheRowsTooltipHasTheNumber) {
    FilePairs({"A.TXT"});
    Document()->m_bContentsCompared = true;
    Record(0).m_nContentSet = 100;
    Record(1).m_nContentSet = 7;
    RecordingScreen dc;
    View()->OnDraw(&dc);
    EXPECT_EQ(dc.TextOuts()[1].text, "=+");
    EXPECT_EQ(RestMouseAt(View(), CPoint{3, kRowHeight / 2}), "=100");
    EXPECT_EQ(RestMouseAt(View(), CPoint{3, kRowHeight + kRowHeight / 2}), "") << "=7 shows whole";
}

TEST_F(ListDrawingTest, PrintingDrawsWithThePrintersMetricsAndSetsNoScrollSizes) {
    FilePairs({"A.TXT"});
    RecordingScreen dc;
    dc.SetPrinting(true);
    View()->OnDraw(&dc);
    EXPECT_EQ(dc.TextOuts().size(), 8u);
    EXPECT_EQ(Document()->m_sizeDoc, (CSize{0, 0}));
}

}  // namespace
