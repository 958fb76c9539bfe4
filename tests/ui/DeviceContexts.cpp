/*
 * Checks two drawing targets that share one drawing interface: one keeps a list of the text calls
 * made on it, the other paints real pixels that can be read back. The recording tests pin down the
 * default colours, what the setters return and how the viewport origin shifts the clip box. The
 * image tests draw on a fresh white bitmap and probe single pixels, choosing points where the
 * font's exact glyph shapes do not matter. Measured and drawn text widths are compared by scanning
 * the bitmap for pixels that are not white.
 */
#include <gtest/gtest.h>

#include "platform/ui/ImageDC.h"
#include "platform/ui/RecordingDC.h"

namespace {

// The setters are chained to swap the colours: SetBkColor gets the current black and returns
// white, which SetTextColor then takes while returning black. The first text is therefore recorded
// black on white and the second white on black, which shows that each record holds the colours of
// its own moment.
TEST(RecordingDCTest, KeepsEveryTextWithItsPointAndBothColours) {
    CRecordingDC dc;
    dc.TextOut(0, 16, "A.TXT");
    const COLORREF oldBk = dc.SetBkColor(dc.GetTextColor());
    const COLORREF oldText = dc.SetTextColor(oldBk);
    dc.TextOut(80, 16, "c:\\dos\\");
    EXPECT_EQ(oldBk, RGB(255, 255, 255)) << "setters return the colour they replace";
    EXPECT_EQ(oldText, RGB(0, 0, 0));
    ASSERT_EQ(dc.TextOuts().size(), 2U);
    EXPECT_EQ(dc.TextOuts()[0].point, (CPoint{0, 16}));
    EXPECT_EQ(dc.TextOuts()[0].textColor, RGB(0, 0, 0));
    EXPECT_EQ(dc.TextOuts()[0].bkColor, RGB(255, 255, 255));
    EXPECT_EQ(dc.TextOuts()[1].text, "c:\\dos\\");
    EXPECT_EQ(dc.TextOuts()[1].textColor, RGB(255, 255, 255));
    EXPECT_EQ(dc.TextOuts()[1].bkColor, RGB(0, 0, 0));
}

TEST(RecordingDCTest, ClipBoxIsInLogicalCoordinates) {
    CRecordingDC dc;
    dc.SetDeviceClipBox(CRect{0, 0, 100, 50});
    // An origin of -200 puts logical y = 200 at device y = 0, so the device rows 0 to 50 read back
    // as 200 to 250. The x range does not move.
    dc.SetViewportOrg(0, -200);
    CRect clip;
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip, (CRect{0, 200, 100, 250}));
    // Five characters measure 40 by 16, which is 8 units for each character, so layout tests on
    // this context can use round numbers.
    EXPECT_EQ(dc.GetTextExtent("12345"), (CSize{40, 16}));
}

TEST(ImageDCTest, TextIsDrawnOnAnOpaqueCellOfTheBackgroundColour) {
    CImageDC dc(200, 40);
    dc.SetBkColor(RGB(0, 0, 255));
    dc.SetTextColor(RGB(255, 255, 0));
    dc.TextOut(10, 5, "MMMM");
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    const CSize extent = dc.GetTextExtent("MMMM");
    // The bottom left pixel of the cell is probed because a capital M has no descender there, so
    // only the cell's fill can colour it.
    EXPECT_EQ(dc.GetPixel(10, 5 + tm.tmHeight - 1), RGB(0, 0, 255)) << "the cell's corner";
    EXPECT_EQ(dc.GetPixel(10 + extent.cx + 2, 10), RGB(255, 255, 255)) << "outside the cell";
    // Smoothed glyphs blend into the cell: a text pixel is nearer yellow than blue.
    bool bTextPixel = false;
    // Scans the whole cell and accepts one matching pixel, so the test does not depend on where
    // the font puts its strokes.
    for (int x = 10; x < 10 + extent.cx; ++x) {
        for (int y = 5; y < 5 + tm.tmHeight; ++y) {
            const COLORREF pixel = dc.GetPixel(x, y);
            bTextPixel = bTextPixel || (GetRValue(pixel) > 160 && GetBValue(pixel) < 96);
        }
    }
    EXPECT_TRUE(bTextPixel);
}

TEST(ImageDCTest, AFocusRectangleIsADottedFrameInTheTextColourJustInside) {
    CImageDC dc(60, 40);
    dc.SetTextColor(RGB(255, 0, 0));
    // Right and bottom are exclusive: the frame runs over columns 10 to 49 and rows 10 to 29, so
    // its top edge is 40 pixels long.
    dc.DrawFocusRect(CRect{10, 10, 50, 30});
    int nOnTheFrame = 0;
    for (int x = 10; x < 50; ++x)
        nOnTheFrame += dc.GetPixel(x, 10) == RGB(255, 0, 0) ? 1 : 0;
    EXPECT_GT(nOnTheFrame, 10);
    EXPECT_LT(nOnTheFrame, 40) << "dotted";
    // Two neighbouring pixels are tried because the test does not fix at which pixel the dots
    // start.
    EXPECT_EQ(dc.GetPixel(10, 20) == RGB(255, 0, 0) || dc.GetPixel(10, 21) == RGB(255, 0, 0), true);
    EXPECT_EQ(dc.GetPixel(49, 20) == RGB(255, 0, 0) || dc.GetPixel(49, 21) == RGB(255, 0, 0), true);
    EXPECT_EQ(dc.GetPixel(30, 20), RGB(255, 255, 255)) << "nothing inside";
    EXPECT_EQ(dc.GetPixel(50, 20), RGB(255, 255, 255)) << "nothing outside";
}

TEST(ImageDCTest, TransparentModeLeavesTheBackgroundAlone) {
    CImageDC dc(200, 40);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(RGB(0, 0, 255));
    dc.TextOut(10, 5, "MMMM");
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // This is the same corner that turns blue in opaque mode; here it has to stay white although a
    // blue background colour is set.
    EXPECT_EQ(dc.GetPixel(10, 5 + tm.tmHeight - 1), RGB(255, 255, 255));
}

TEST(ImageDCTest, InvalidUtf8IsShownNotDropped) {
    CImageDC dc(200, 40);
    // The literal is split after the escape because b is a hex digit and would otherwise be read
    // as part of it.
    EXPECT_GT(dc.GetTextExtent("a\xff"
                               "b")
                  .cx,
              dc.GetTextExtent("ab").cx);
}

// The columns of the image where text pixels (not white) are, left to right.
std::pair<int, int> InkedColumns(const CImageDC& dc) {
    // Both stay -1 if the image is blank, so a caller can tell that nothing was drawn.
    int xFirst = -1;
    int xLast = -1;
    for (int x = 0; x < dc.Width(); ++x) {
        for (int y = 0; y < dc.Height(); ++y) {
            if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                // Columns are visited left to right, so the first hit is kept while the last one
                // is simply overwritten.
                xFirst = xFirst < 0 ? x : xFirst;
                xLast = x;
            }
        }
    }
    return {xFirst, xLast};
}

TEST(ImageDCTest, TextIsDrawnAsWideAsItIsMeasured) {
    const char* const texts[] = {
        "QUARTERLY REPORT OF THE\xE2\x80\xA6"
        "FINAL.ODT",  // drawn straight from its glyphs
        "c:\\lib\\\xE2\x80\xA6\\network_services\\",
        "caf\xC3\xA9 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A",  // shaped: Arabic letters
    };
    for (const char* text : texts) {
        CImageDC dc(600, 30);
        // An opaque cell would count as ink over its full width and hide a difference between the
        // glyphs and the measured extent.
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 5, text);
        const auto [xFirst, xLast] = InkedColumns(dc);
        const int cx = dc.GetTextExtent(text).cx;
        // Also fails for a blank image, where the first column is -1.
        ASSERT_GE(xFirst, 10) << text;
        EXPECT_LE(xLast, 10 + cx) << text << ": drawn past its extent";
        // Four pixels of slack allow for the blank margin at the right side of the last glyph.
        EXPECT_GE(xLast, 10 + cx - 4) << text << ": drawn well short of its extent";
    }
}

TEST(ImageDCTest, ViewportOriginMovesTheDrawing) {
    CImageDC dc(100, 100);
    dc.SetViewportOrg(0, -50);
    // Logical rows 60 to 69 land on device rows 10 to 19. GetPixel is not shifted by the origin:
    // row 15 is red and row 65 is still white.
    dc.FillSolidRect(CRect{0, 60, 10, 70}, RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 15), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 65), RGB(255, 255, 255));
}

}  // namespace
