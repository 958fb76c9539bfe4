/*
 * Draws the list view into recording and image device contexts and checks the texts, positions,
 * colours and pixels that come out. Tests file records through the ProgramTest fixture, change
 * record fields in place, call OnDraw and then read either the recorded texts or the picture. With
 * the recorder's fixed metrics, expected positions are plain multiples of 7 and 16 pixels. The
 * pixel tests instead compare a picture without highlights to one with a single row highlighted,
 * so they hold for real fonts, scales and the window itself. A text's index in the recording
 * follows the drawing order: name, content mark if there is one, date, size, directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/core/Text.h"
#include "platform/doc/AfxRes.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/SimulatedInput.h"
#include "platform/ui/SysColors.h"
#include "tests/support/program/ProgramTest.h"

namespace {

// Row n starts at y = 16n and column n at x = 7n in the recorded tests. The two values differ, so
// a mix-up of heights and widths shows in the expected points.
constexpr int kRowHeight = 16;
constexpr int kCharWidth = 7;

// A recording device context with fixed metrics: every character is one
// average width wide.
class RecordingScreen : public CRecordingDC {
public:
    // The metrics and the clip box have to be set before OnDraw, which takes its row height, its
    // columns and the rows to draw from them. The default clip holds 30 rows of 16 pixels.
    explicit RecordingScreen(CRect clip = {0, 0, 640, 480}) {
        TEXTMETRIC tm;
        tm.tmHeight = kRowHeight;
        tm.tmAveCharWidth = kCharWidth;
        SetTextMetrics(tm);
        SetDeviceClipBox(clip);
    }
};

// A picture of the list: an image, and where its list starts in it.
struct ListPicture {
    std::unique_ptr<CImageDC> image;
    int yList = 0;  // pixels
};

class ListDrawingTest : public ProgramTest {
protected:
    // The names given, each in c:\ and d:\dos\, dated 1994-12-31 23:59, 1536 bytes.
    void FilePairs(const std::vector<std::string>& names) {
        // Time and date are packed in the DOS format. 0xBF7D splits into 23 hours, 59 minutes and
        // 29 two-second units; 0x1D9F into year 14 after 1980, month 12 and day 31. The size of
        // 1536 bytes is drawn as 1.500KB.
        FoundEntry entry;
        entry.time = 0xBF7D;
        entry.date = 0x1D9F;
        entry.size = 1536;
        FileNames(names, {"c:\\", "d:\\dos\\"}, entry);
    }
    // Maps a row number to its place in the duplicates list and returns the record itself, so a
    // test can set its fields before drawing. nIndex must be a row that exists, and the cast
    // relies on the list holding CFileInfo objects.
    CFileInfo& Record(int nIndex) {
        return *static_cast<CFileInfo*>(
            Document()->m_listDuplicates.GetAt(Document()->DuplicateAt(nIndex)));
    }
    // The pairs of names drawn once compared: the first pair one set, its
    // first row highlighted, a second pair unknown and unique. The marks must
    // stand in the three average widths before the date, at nDateWidths.
    void ExpectMarksBeforeTheDate(const std::vector<std::string>& names, int nDateWidths);
    // Each row highlighted in turn against none, its cells in crCell: what
    // changes lies in the row's own band, and each of its four cells shows
    // its text.
    void ExpectEveryRowInItsBand(const std::function<ListPicture()>& picture, double scale,
                                 COLORREF crCell, const std::string& where);
};

using Row = CRecordingDC::TextOutRecord;

// A name takes two rows, one for each directory, so records 0 and 1 belong to the first name and 2
// and 3 to the second. Setting m_bContentsCompared before drawing is what makes the marks appear.
void ListDrawingTest::ExpectMarksBeforeTheDate(const std::vector<std::string>& names,
                                               int nDateWidths) {
    FilePairs(names);
    Document()->m_bContentsCompared = true;
    Record(0).m_nContentSet = 1;
    Record(0).m_bHighlighted = true;
    Record(1).m_nContentSet = 1;
    // With a single name there are only two records, so index 2 would lie outside the list.
    if (names.size() > 1) {
        Record(2).m_nContentSet = CFileInfo::kContentUnknown;
        Record(3).m_nContentSet = CFileInfo::kContentUnique;
    }
    RecordingScreen dc;
    View()->OnDraw(&dc);
    const int xDate = nDateWidths * kCharWidth;
    // Marks are gathered in drawing order, so the comparison below checks their order as well as
    // their number. The unique record adds no text, and the list therefore ends at "?".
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
    // Guards the reads of index 1 that follow. The mark is drawn straight after the name, so it is
    // the second text of the highlighted first row.
    ASSERT_GT(dc.TextOuts().size(), 1U);
    EXPECT_EQ(dc.TextOuts()[1].text, "=1");
    EXPECT_EQ(dc.TextOuts()[1].textColor, RGB(255, 255, 255)) << "highlighted with its row";
}

// AnsiUpper changes its argument in place. Taking the text by value leaves the caller's string
// alone and gives an expression that can stand inside a comparison.
std::string AnsiUpperCopy(std::string text) {
    AnsiUpper(text);
    return text;
}

TEST_F(ListDrawingTest, RowsShowFourColumnsAndHighlightedRowsExchangeTheirColours) {
    FilePairs({"readme.txt"});
    Record(0).m_bHighlighted = true;
    RecordingScreen dc;
    View()->OnDraw(&dc);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const int a = kCharWidth;
    // Sizes are aligned to the right: "  1.500KB" has nine characters, so with its edge at 49
    // widths it starts at 40 widths, x = 280. Names are drawn in capitals while directories keep
    // their small letters.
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
        // The first four texts make up row 0, the highlighted one. Row 1 is drawn after it in
        // plain colours, which shows that the exchange does not leak into the next row.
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
        // Names alone stand at x = 0, so this filter yields one y per drawn row.
        if (row.point.x == 0)
            ys.push_back(row.point.y);
    }
    EXPECT_EQ(ys, (std::vector<int>{2 * kRowHeight, 3 * kRowHeight}));
}

TEST_F(ListDrawingTest, ScrollSizesHoldOneBlankRowAfterTheLastAndTheRowsLeastWidth) {
    FilePairs({"A.TXT", "B.TXT", "C.TXT"});
    RecordingScreen dc;
    View()->OnDraw(&dc);
    // The directory's least width of 30 average widths after the old columns.
    const CSize total{80 * kCharWidth, 7 * kRowHeight};
    EXPECT_EQ(Document()->m_sizeDoc, total);
    EXPECT_EQ(View()->GetTotalSize(), total);
    EXPECT_EQ(View()->GetLineSize().cy, kRowHeight);
}

TEST_F(ListDrawingTest, AListThatBecomesEmptyLeavesNoScrollRange) {
    FilePairs(PairedNames(200));
    RecordingScreen dc;
    View()->OnDraw(&dc);
    // The list must really be scrolled before it is emptied, otherwise the final position of 0
    // would prove nothing; the assertion below makes sure of it.
    View()->OnVScroll(SB_BOTTOM, 0, nullptr);
    ASSERT_GT(View()->GetScrollPosition().y, 0);
    Document()->EmptyCatalogue();
    // The recorder keeps adding to its records, so the texts of the first drawing have to go
    // before checking that the second draws none.
    dc.ClearRecords();
    View()->OnDraw(&dc);
    EXPECT_TRUE(dc.TextOuts().empty());
    EXPECT_EQ(View()->GetTotalSize(), (CSize{0, 0}));
    EXPECT_EQ(View()->GetScrollPosition(), (CPoint{0, 0}));
    EXPECT_EQ(Document()->m_sizeDoc, (CSize{0, 0}));
}

// A list of one name found twice, of a shape that used to break the
// columns, drawn in a window of a given width.
struct ListShape {
    const char* fault;
    std::string name;
    std::string directory;
    std::uint64_t size;
    int cxWindow;  // 0 for the window as it starts
    // Where the columns stand, in average widths.
    int xDate;
    int xSizeRight;
    int xDirectory;
    bool bNameShortened;
    bool bDirectoryShortened;
};

// Adds numbered parts until the path has at least 4000 characters, then a recognisable last part,
// by which the test can tell that shortening kept the end.
std::string LongDirectory() {
    std::string directory = "c:\\";
    for (int i = 0; directory.size() < 4000; ++i)
        directory += "directory-" + std::to_string(1000 + i) + "-of-a-very-deep-tree\\";
    return directory + "the-end\\";
}

TEST_F(ListDrawingTest, ColumnsKeepEveryRowReadableAndNoTextRunsIntoTheNext) {
    const std::string longName = std::string(146, 'n') + ".txt";
    // 5 GiB is 5242880.000KB, thirteen characters against the ten of 9999.999KB. The excess of
    // three moves the size's edge from 49 to 52 and the directory from 50 to 53.
    const ListShape shapes[] = {
        {"names of the old form keep the old columns", "readme.txt", "c:\\dos\\", 1536, 0, 20, 49,
         50, false, false},
        {"a 150-character name is shortened in a column of forty widths", longName, "c:\\dos\\",
         1536, 0, 40, 69, 70, true, false},
        {"a 5 GiB file moves the size's edge and the directory", "big.iso", "c:\\dos\\", 5ULL << 30,
         0, 20, 52, 53, false, false},
        {"a 4000-character directory is shortened to the window", "readme.txt", LongDirectory(),
         1536, 0, 20, 49, 50, false, true},
        {"a narrow window keeps the columns and the directory's least width", longName,
         LongDirectory(), 1536, 300, 40, 69, 70, true, true},
    };
    const int a = kCharWidth;
    for (const ListShape& shape : shapes) {
        Document()->EmptyCatalogue();
        FoundEntry entry;
        entry.size = shape.size;
        FileNames({shape.name}, {shape.directory, "d:\\"}, entry);
        Document()->UpdateAllViews(nullptr);
        // The window is not put back to its first size, so a shape with a width of its own affects
        // those after it. The narrow shape therefore stands last.
        if (shape.cxWindow != 0)
            View()->MoveWindow(CRect{0, 0, shape.cxWindow, 400});
        CRect client;
        View()->GetClientRect(&client);
        RecordingScreen dc({0, 0, client.Width(), client.Height()});
        View()->OnDraw(&dc);
        const std::vector<Row>& texts = dc.TextOuts();
        ASSERT_EQ(texts.size(), 8u) << shape.fault;
        // The directory may run to the right end of the window or of the scrollable row, whichever
        // is further. In the window of 300 pixels the row wins with (70 + 30) * 7 = 700.
        const int xRight = std::max(client.Width(), Document()->m_sizeDoc.cx);
        for (std::size_t nRow = 0; nRow < 2; ++nRow) {
            const Row* pRow = &texts[4 * nRow];
            EXPECT_EQ(pRow[0].point.x, 0) << shape.fault;
            EXPECT_EQ(pRow[1].point.x, shape.xDate * a) << shape.fault;
            // The size is checked by its right edge, since its left one depends on the number of
            // digits.
            EXPECT_EQ(pRow[2].point.x + dc.GetTextExtent(pRow[2].text).cx, shape.xSizeRight * a)
                << shape.fault;
            EXPECT_EQ(pRow[3].point.x, shape.xDirectory * a) << shape.fault;
            for (std::size_t i = 0; i < 4; ++i) {
                const int xEnd = pRow[i].point.x + dc.GetTextExtent(pRow[i].text).cx;
                const int xNext = i < 3 ? pRow[i + 1].point.x : xRight;
                EXPECT_LE(xEnd, xNext) << shape.fault << ": text " << i << " runs into the next";
            }
            // The comparison is with the name in capitals, as drawn; against the stored name even
            // a whole one would count as shortened.
            EXPECT_EQ(pRow[0].text != AnsiUpperCopy(shape.name), shape.bNameShortened)
                << shape.fault;
        }
        const std::string& name = texts[0].text;
        const std::string& directory = texts[4 + 3].text;  // the row of c:
        EXPECT_EQ(directory != shape.directory, shape.bDirectoryShortened) << shape.fault;
        // Both ends of a shortened name must survive, so that the start and the extension can
        // still be read. The cut lies in between.
        if (shape.bNameShortened) {
            EXPECT_EQ(name.substr(0, 4), "NNNN") << shape.fault;
            EXPECT_EQ(name.substr(name.size() - 4), ".TXT") << shape.fault;
        }
        if (shape.bDirectoryShortened) {
            EXPECT_EQ(directory.substr(0, 3), "c:\\") << shape.fault;
            EXPECT_EQ(directory.substr(directory.size() - 9), "\\the-end\\")
                << shape.fault << ": the end is kept";
        }
        EXPECT_EQ(Record(1).m_strPath, shape.directory) << "the stored directory stays whole";
    }
}

TEST_F(ListDrawingTest, ContentMarksStandBeforeTheDateWhichKeepsItsPlaceWithShortNames) {
    // A short name leaves free room before the date at 20 widths. The marks take 17 to 20 and the
    // date does not move.
    ExpectMarksBeforeTheDate({"A.TXT"}, 20);
}

TEST_F(ListDrawingTest, ContentMarksMoveTheDateOfLongNamesThreeWidthsFurther) {
    const std::string longName = "a-very-long-file-name-indeed.txt";
    // The long name has 32 characters, so its column ends at 33 widths; three more for the marks
    // put the date at 36. The short name is in the same list and must follow the same columns.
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
    // 100 no longer fits the room of "=99", so the row shows "=+" and the tooltip has to supply
    // the number. Set 7 in the other row is the counterexample, where no tooltip may appear.
    Record(0).m_nContentSet = 100;
    Record(1).m_nContentSet = 7;
    RecordingScreen dc;
    View()->OnDraw(&dc);
    EXPECT_EQ(dc.TextOuts()[1].text, "=+");
    // The points lie in the vertical middle of rows 0 and 1, at y = 8 and 24, and at x = 3 within
    // the name.
    EXPECT_EQ(SimulateToolTip(View(), CPoint{3, kRowHeight / 2}), "=100");
    EXPECT_EQ(SimulateToolTip(View(), CPoint{3, kRowHeight + kRowHeight / 2}), "")
        << "=7 shows whole";
}

TEST_F(ListDrawingTest, PrintingDrawsWithThePrintersMetricsAndSetsNoScrollSizes) {
    FilePairs({"A.TXT"});
    RecordingScreen dc;
    dc.SetPrinting(true);
    View()->OnDraw(&dc);
    EXPECT_EQ(dc.TextOuts().size(), 8u);
    // The document has not been drawn on a screen before, so its size is still zero. A screen
    // drawing of these two rows would have set a height of three rows.
    EXPECT_EQ(Document()->m_sizeDoc, (CSize{0, 0}));
}

TEST_F(ListDrawingTest, UnprintableBytesShowEscapedAfterTheCaseChangeAndAreMeasuredAsShown) {
    struct Case {
        const char* fault;
        std::string name;
        std::string shown;
        int xDate;  // in average widths
    };
    // Widths count the text as shown. Five escapes of four characters and ".TXT" make 24, so the
    // date moves to 25, although the stored name has nine characters. "NEW\x0aLINE.TXT" has 15 and
    // stays within the usual 20.
    const Case cases[] = {
        {"line feed", "new\nline.txt", "NEW\\x0aLINE.TXT", 20},
        {"carriage return", "cr\r.txt", "CR\\x0d.TXT", 20},
        {"tab", "a\tb.txt", "A\\x09B.TXT", 20},
        {"escape sequence", "\x1b[2J.txt", "\\x1b[2J.TXT", 20},
        {"invalid UTF-8, its hex in lower case", "caf\xe9.txt", "CAF\\xe9.TXT", 20},
        {"a short name whose escapes pass twelve characters widens the column",
         "\x1b\x1b\x1b\x1b\x1b.txt", "\\x1b\\x1b\\x1b\\x1b\\x1b.TXT", 25},
        {"a longer name is measured with its escapes", "new\nline\ttab.txt",
         "NEW\\x0aLINE\\x09TAB.TXT", 23},
    };
    const std::string directory = "d:\\New\nLine\\";
    // Screen and printer must give the same texts and columns, so the whole table runs once for
    // each.
    for (const bool bPrinting : {false, true}) {
        for (const Case& c : cases) {
            Document()->EmptyCatalogue();
            FileNames({c.name}, {"c:\\", directory});
            Document()->UpdateAllViews(nullptr);
            RecordingScreen dc;
            dc.SetPrinting(bPrinting);
            View()->OnDraw(&dc);
            const std::vector<Row>& texts = dc.TextOuts();
            ASSERT_EQ(texts.size(), 8u) << c.fault;
            std::vector<std::string> directories;
            // The remainder by four tells the column: 0 name, 1 date, 2 size, 3 directory. A raw
            // line feed must not push a text to another line, hence the check of y for all eight.
            for (std::size_t i = 0; i < texts.size(); ++i) {
                EXPECT_EQ(texts[i].point.y, i < 4 ? 0 : kRowHeight) << c.fault << ": text " << i;
                if (i % 4 == 0) {
                    EXPECT_EQ(texts[i].text, c.shown) << c.fault;
                } else if (i % 4 == 1) {
                    EXPECT_EQ(texts[i].point.x, c.xDate * kCharWidth) << c.fault;
                } else if (i % 4 == 3) {
                    directories.push_back(texts[i].text);
                }
            }
            // Sorting removes the order of the two rows from the comparison, as only the escaped
            // texts matter here.
            std::sort(directories.begin(), directories.end());
            EXPECT_EQ(directories, (std::vector<std::string>{"c:\\", "d:\\new\\x0aline\\"}))
                << c.fault;
            EXPECT_EQ(Record(0).m_strName, c.name) << "the record keeps its bytes";
        }
    }
}

TEST_F(ListDrawingTest, TheTooltipOfAShortenedNameShowsItEscaped) {
    // Shown with its escape the name has 60 + 4 + 4 = 68 characters, more than the 39 the widest
    // name column has room for. It is therefore sure to be shortened and to have a tooltip.
    const std::string name = std::string(60, 'n') + "\n.txt";
    FilePairs({name});
    RecordingScreen dc;
    View()->OnDraw(&dc);
    ASSERT_NE(dc.TextOuts()[0].text, AnsiUpperCopy(name)) << "shortened";
    EXPECT_EQ(SimulateToolTip(View(), CPoint{3, kRowHeight / 2}),
              std::string(60, 'N') + "\\x0a.TXT");
}

// The mean of the three channels, from 0 for black to 255 for white, rounded down.
int Brightness(COLORREF pixel) {
    return (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3;
}

// The first and last lines of pixels where two pictures differ; -1 for none.
std::pair<int, int> DifferingLines(const CImageDC& a, const CImageDC& b) {
    int yFirst = -1;
    int yLast = -1;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                yFirst = yFirst < 0 ? y : yFirst;
                yLast = y;
                break;
            }
        }
    }
    return {yFirst, yLast};
}

// The cells of a highlighted row in its band of lines: runs of columns that
// hold the cell's colour, each counted when the text's colour shows in it.
struct Cells {
    int nCells = 0;
    int nWithText = 0;
};

// Walks the columns from left to right and closes a cell at the first column without crCell. Text
// is recognised by a brightness more than 96 away from the cell's, which leaves out faint edge
// pixels, and counts only in a column that also holds the cell colour, so the gaps between cells
// do not pass for text.
Cells CellsOfBand(const CImageDC& image, int yTop, int yBottom, COLORREF crCell) {
    Cells cells;
    bool bInCell = false;
    bool bText = false;
    // The band's edge lines may be shared with the next row at a fractional scale.
    for (int x = 0; x <= image.Width(); ++x) {
        bool bCell = false;
        bool bTextHere = false;
        for (int y = yTop + 1; x < image.Width() && y < yBottom - 1; ++y) {
            const COLORREF pixel = image.GetPixel(x, y);
            bCell = bCell || pixel == crCell;
            bTextHere = bTextHere || std::abs(Brightness(pixel) - Brightness(crCell)) > 96;
        }
        if (bCell && !bInCell)
            bText = false;
        bText = bText || (bCell && bTextHere);
        if (!bCell && bInCell) {
            ++cells.nCells;
            cells.nWithText += bText ? 1 : 0;
        }
        bInCell = bCell;
    }
    return cells;
}

void ListDrawingTest::ExpectEveryRowInItsBand(const std::function<ListPicture()>& picture,
                                              double scale, COLORREF crCell,
                                              const std::string& where) {
    const int nRows = Document()->m_listDuplicates.GetCount();
    // Passing -1 matches no row and so clears every highlight.
    auto highlightOnly = [&](int nRow) {
        for (int i = 0; i < nRows; ++i)
            Record(i).m_bHighlighted = i == nRow;
    };
    highlightOnly(-1);
    const ListPicture plain = picture();
    const int nHeight = View()->m_tm.tmHeight;
    ASSERT_GT(nHeight, 0);
    for (int nRow = 0; nRow < nRows; ++nRow) {
        highlightOnly(nRow);
        const ListPicture lit = picture();
        const int yTop = plain.yList + static_cast<int>(std::floor(nRow * nHeight * scale));
        const int yBottom = plain.yList + static_cast<int>(std::ceil((nRow + 1) * nHeight * scale));
        const auto [yFirst, yLast] = DifferingLines(*plain.image, *lit.image);
        const std::string row = where + ", row " + std::to_string(nRow);
        // Identical pictures give -1, which is less than yTop, so a highlight that changes nothing
        // fails here too.
        EXPECT_GE(yFirst, yTop) << row << " reaches above its band";
        EXPECT_LT(yLast, yBottom) << row << " reaches below its band";
        const Cells cells = CellsOfBand(*lit.image, yTop, yBottom, crCell);
        EXPECT_EQ(cells.nCells, 4) << row;
        EXPECT_EQ(cells.nWithText, cells.nCells) << row << ": a cell without its text";
        // Stops at the first failure and keeps its picture for inspection. Leaving the loop by
        // break still reaches the call that clears the highlights.
        if (HasFailure()) {
            lit.image->SaveAsPng(::testing::TempDir() + "row-band.png");
            break;
        }
    }
    highlightOnly(-1);
}

TEST_F(ListDrawingTest, EveryScriptStandsInItsRowBandAtEveryScale) {
    FilePairs(NineScriptNames());
    for (const double scale : {1.0, 1.5, 2.0}) {
        auto picture = [&] {
            ListPicture shot{std::make_unique<CImageDC>(640, 400, false, scale), 0};
            View()->OnDraw(shot.image.get());
            return shot;
        };
        ExpectEveryRowInItsBand(picture, scale, RGB(0, 0, 0), "scale " + std::to_string(scale));
    }
}

// The desktop's colours changed for a test and given back after it.
class DesktopColours {
public:
    DesktopColours(COLORREF crWindow, COLORREF crWindowText)
        : m_old{GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)} {
        const COLORREF colours[] = {crWindow, crWindowText};
        EXPECT_TRUE(SetSysColors(2, kIndexes, colours));
    }
    ~DesktopColours() { SetSysColors(2, kIndexes, m_old); }
    DesktopColours(const DesktopColours&) = delete;
    DesktopColours& operator=(const DesktopColours&) = delete;

private:
    static constexpr int kIndexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    COLORREF m_old[2];
};

TEST_F(ListDrawingTest, TheWindowDrawsInTheDesktopsColoursWhereAClickHighlightsAndPrintsInBlack) {
    FilePairs(NineScriptNames());
    const COLORREF crWindow = RGB(32, 36, 40);
    const COLORREF crWindowText = RGB(224, 220, 200);
    const DesktopColours dark(crWindow, crWindowText);
    Frame()->ShowWindow(SW_SHOW);
    // The views are refreshed and pending events handled before the rectangles are read, so that
    // the measurements belong to the window as shown.
    Document()->UpdateAllViews(nullptr);
    ProcessPendingEvents();
    CRect frame;
    CRect view;
    Frame()->GetClientRect(&frame);
    View()->GetWindowRect(&view);
    // The view stands below the menu bar and the toolbar: its rows are drawn
    // through the painter's offset.
    auto picture = [&] {
        ListPicture shot{std::make_unique<CImageDC>(Frame()), 0};
        shot.yList = shot.image->Height() - frame.Height() + view.top;
        return shot;
    };
    // Highlighting exchanges the two colours, so a highlighted cell has the desktop's text colour
    // as its background.
    ExpectEveryRowInItsBand(picture, 1.0, crWindowText, "the window");
    const ListPicture plain = picture();
    EXPECT_EQ(plain.image->GetPixel(view.left + 5, plain.yList + 1), crWindow)
        << "a plain row's cell in the window colour";
    EXPECT_EQ(plain.image->GetPixel(view.right - 5, plain.yList + 1), crWindow);

    Record(0).m_bHighlighted = true;
    // The desktop's colours are still changed at this point, so black and white on the page show
    // that printing does not use them.
    CImageDC page(640, 400, true);
    View()->OnDraw(&page);
    const int nHeight = View()->m_tm.tmHeight;
    bool bBlackCell = false;
    int nDarkestText = 255;
    for (int x = 0; x < page.Width(); ++x) {
        for (int y = 0; y < nHeight; ++y) {
            bBlackCell = bBlackCell || page.GetPixel(x, y) == RGB(0, 0, 0);
            // One pass covers both rows: y is in the highlighted row 0 and nHeight + y in the
            // plain row 1. Text in the desktop's colour would have a brightness of 214 and miss
            // the limit of 64.
            nDarkestText = std::min(nDarkestText, Brightness(page.GetPixel(x, nHeight + y)));
        }
    }
    EXPECT_TRUE(bBlackCell) << "a highlighted row prints white on black";
    EXPECT_LT(nDarkestText, 64) << "a plain row prints black on white";
    EXPECT_EQ(page.GetPixel(page.Width() - 1, nHeight + 1), RGB(255, 255, 255));
}

}  // namespace
