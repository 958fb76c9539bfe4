/*
 * Checks the arithmetic that turns text widths and a window width into the positions and rooms of
 * the list's columns. A table pairs inputs with the full expected result, and one loop passes them
 * to LayOutListColumns; no window or device context takes part. Widths are multiples of the
 * average character width a, so an expectation reads as a count of characters.
 */
#include "view/ListColumns.h"

#include <gtest/gtest.h>

namespace {

constexpr int a = 7;  // the average character width

struct ColumnCase {
    const char* fault;
    ListColumnInputs inputs;
    ListColumns expected;
};

// With nothing widened, the date stands at 20 widths, the size ends at 49, the directory starts at
// 50 and the row needs 50 + 30 = 80. The name's room ends one width before whatever follows it: 20
// leaves 19, marks at 17 leave 16.
TEST(ListColumnsTest, ColumnsFollowTheWidestTextsAndTheWindow) {
    // "9999.999KB" and "1994.12.31  23:59" in a font whose characters are
    // all one average width wide.
    const int cxLimit = 10 * a;
    const int kDate = 17 * a;
    // Two rules set the size's edge and the larger result wins. In the wide-digits case the excess
    // gives 49 + (11 - 10) = 50, but date, blank and size need 20 + 19 + 1 + 11 = 51. A size of 13
    // gives 52 against 51.
    const ColumnCase cases[] = {
        {"names of twelve characters or fewer keep the old columns",
         {a, 0, kDate, 9 * a, cxLimit, 100 * a, true, 0},
         {20 * a, 20 * a, 49 * a, 50 * a, 19 * a, 50 * a, 80 * a}},
        {"a long name widens the name column to one width past it",
         {a, 30 * a, kDate, 9 * a, cxLimit, 100 * a, true, 0},
         {31 * a, 31 * a, 60 * a, 61 * a, 30 * a, 39 * a, 91 * a}},
        {"a narrow long name never narrows the old column",
         {a, 13 * a, kDate, 9 * a, cxLimit, 100 * a, true, 0},
         {20 * a, 20 * a, 49 * a, 50 * a, 19 * a, 50 * a, 80 * a}},
        {"the name column stops at forty widths",
         {a, 150 * a, kDate, 9 * a, cxLimit, 120 * a, true, 0},
         {40 * a, 40 * a, 69 * a, 70 * a, 39 * a, 50 * a, 100 * a}},
        {"a size past 9999.999KB moves the size's edge and the directory by the excess",
         {a, 0, kDate, 13 * a, cxLimit, 100 * a, true, 0},
         {20 * a, 20 * a, 52 * a, 53 * a, 19 * a, 47 * a, 83 * a}},
        {"a size up to the limit moves nothing",
         {a, 0, kDate, cxLimit, cxLimit, 100 * a, true, 0},
         {20 * a, 20 * a, 49 * a, 50 * a, 19 * a, 50 * a, 80 * a}},
        {"a narrow window keeps thirty widths for the directory and scrolls",
         {a, 150 * a, kDate, 9 * a, cxLimit, 60 * a, true, 0},
         {40 * a, 40 * a, 69 * a, 70 * a, 39 * a, 30 * a, 100 * a}},
        {"a narrow page does not scroll: the directory has what is left",
         {a, 150 * a, kDate, 9 * a, cxLimit, 80 * a, false, 0},
         {40 * a, 40 * a, 69 * a, 70 * a, 39 * a, 10 * a, 100 * a}},
        {"content marks put the date three widths after the name column",
         {a, 30 * a, kDate, 9 * a, cxLimit, 100 * a, true, 3 * a},
         {31 * a, 34 * a, 63 * a, 64 * a, 30 * a, 36 * a, 94 * a}},
        {"wide digits move the size's edge to one width past the date and the size",
         {a, 0, 19 * a, 11 * a, cxLimit, 100 * a, true, 0},
         {20 * a, 20 * a, 51 * a, 52 * a, 19 * a, 48 * a, 82 * a}},
        {"content marks with names of the old form take the free room and move nothing",
         {a, 0, kDate, 9 * a, cxLimit, 100 * a, true, 3 * a},
         {17 * a, 20 * a, 49 * a, 50 * a, 16 * a, 50 * a, 80 * a}},
        {"marks wider than three widths take their own room",
         {a, 30 * a, kDate, 9 * a, cxLimit, 100 * a, true, 5 * a},
         {31 * a, 36 * a, 65 * a, 66 * a, 30 * a, 34 * a, 96 * a}},
    };
    // Fields are compared one by one with the case's text attached, so a failure names both the
    // column and the case, and the later cases still run.
    for (const ColumnCase& c : cases) {
        const ListColumns columns = LayOutListColumns(c.inputs);
        EXPECT_EQ(columns.xMarks, c.expected.xMarks) << c.fault;
        EXPECT_EQ(columns.xDate, c.expected.xDate) << c.fault;
        EXPECT_EQ(columns.xSizeRight, c.expected.xSizeRight) << c.fault;
        EXPECT_EQ(columns.xDirectory, c.expected.xDirectory) << c.fault;
        EXPECT_EQ(columns.cxNameRoom, c.expected.cxNameRoom) << c.fault;
        EXPECT_EQ(columns.cxDirectoryRoom, c.expected.cxDirectoryRoom) << c.fault;
        EXPECT_EQ(columns.cxRow, c.expected.cxRow) << c.fault;
    }
}

}  // namespace
