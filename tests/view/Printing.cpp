/*
 * Checks how the list is cut into printed pages and what reaches the paper. The first tests call
 * the view's printing methods directly with a recording printer and read back row positions and
 * names. The later ones send the print commands to the frame while a scripted user answers the
 * dialogs, then inspect the resulting PDF with the command-line tools pdfinfo, pdftotext and
 * pdftoppm, which must be installed. Answers have to be queued before the command is sent, because
 * SendMessage returns only after the command has been handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"

namespace {

class PrintingTest : public ProgramTest {
protected:
    // nCount records (at least two), names in pairs, the last name thrice when odd.
    void FileRecords(int nCount) {
        std::vector<std::string> names;
        for (int i = 0; i < nCount; ++i) {
            // Capping i at nCount - 2 gives an odd last record the name of the pair before it, so
            // that it does not stand alone. With 25 records, 22, 23 and 24 all become F111.TXT;
            // with 300 the last is F249.TXT.
            names.push_back("F" + std::to_string(100 + std::min(i, nCount - 2) / 2) + ".TXT");
        }
        FileNames(names, {"c:\\"});
    }
};

// A printer page P units high with rows h units high.
class RecordingPrinter : public CRecordingDC {
public:
    RecordingPrinter(int h, int nPageHeight) {
        TEXTMETRIC tm;
        tm.tmHeight = h;
        tm.tmAveCharWidth = 4;
        SetTextMetrics(tm);
        SetDeviceClipBox({0, 0, 800, nPageHeight});
        SetPrinting(true);
    }
    // The device y of each row's name printed on the page.
    std::vector<int> RowTops() const {
        std::vector<int> tops;
        for (const TextOutRecord& out : TextOuts()) {
            if (out.point.x == 0)
                tops.push_back(out.point.y + GetViewportOrg().y);
        }
        return tops;
    }
    // Uses the same filter as RowTops, so the entries of both lists correspond by index.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TextOutRecord& out : TextOuts()) {
            if (out.point.x == 0)
                names.push_back(out.text);
        }
        return names;
    }
};

struct PageCase {
    const char* fault;
    int h;
    int nRecords;
    UINT nPages;
};

TEST_F(PrintingTest, PageCountIsTheListsHeightOverThePageHeightPlusOne) {
    // 25 rows of 10 are 250 high, which gives 2 whole pages plus 1. An exact 200 also gives 2 + 1
    // = 3, and 25 rows of 12 are 300 high and give 4.
    const PageCase cases[] = {
        {"25 rows of 10 on pages of 100", 10, 25, 3},
        {"an exact multiple still adds a blank page", 10, 20, 3},
        {"rows of 12 straddle the cut", 12, 25, 4},
    };
    for (const PageCase& c : cases) {
        Document()->EmptyCatalogue();
        FileRecords(c.nRecords);
        RecordingPrinter dc(c.h, 100);
        CPrintInfo info;
        View()->OnBeginPrinting(&dc, &info);
        EXPECT_EQ(info.GetMaxPage(), c.nPages) << c.fault;
    }
}

TEST_F(PrintingTest, EachPagePrintsTheBandOfTheListItCovers) {
    FileRecords(25);
    // A fresh printer is used for each page, so neither records nor the viewport origin carry over
    // from the page before.
    auto page = [this](int h, UINT nPage) {
        RecordingPrinter dc(h, 100);
        CPrintInfo info;
        info.m_nCurPage = nPage;
        View()->OnPrint(&dc, &info);
        return std::make_pair(dc.RowTops(), dc.Names());
    };
    const auto page2 = page(10, 2);
    ASSERT_FALSE(page2.first.empty());
    EXPECT_EQ(page2.first.front(), 0);
    EXPECT_EQ(page2.second.front(), "F105.TXT") << "page 2 starts with the record at index 10";
    const auto page3 = page(10, 3);
    EXPECT_EQ(page3.first.size(), 5u) << "page 3 holds the records at index 20 to 24";
    // Page 4 would cover 300 to 400, past the list's end at 250, and must come out blank.
    EXPECT_EQ(page(10, 4).first.size(), 0u);

    // Rows of 12: the record at index 8 covers 96 to 108, on both sheets.
    EXPECT_EQ(page(12, 1).first.back(), 96);
    // Page 2 starts at 100, so the row at 96 begins 4 units above the sheet and its lower 8 units
    // are printed here.
    EXPECT_EQ(page(12, 2).first.front(), -4);
    EXPECT_EQ(Document()->m_sizeDoc, (CSize{0, 0})) << "printing sets no scroll sizes";
}

TEST_F(PrintingTest, APageGetsTheScreensColumnsAndItsTextsAreShortenedToThePage) {
    const std::string name = std::string(146, 'n') + ".txt";
    const std::string directory = "c:\\" + std::string(300, 'd') + "\\the-end\\";
    FileNames({name}, {directory, "d:\\"});
    // The directory starts at 70 * 4 = 280 on both pages. That leaves 520 units, or 130
    // characters, on the wide page and 80 units, or 20 characters, on the narrow one; the
    // directory of 312 characters has to be shortened on both.
    for (const int cxPage : {800, 360}) {
        RecordingPrinter dc(10, 100);
        dc.SetDeviceClipBox({0, 0, cxPage, 100});
        CPrintInfo info;
        View()->OnPrint(&dc, &info);
        const std::vector<CRecordingDC::TextOutRecord>& texts = dc.TextOuts();
        ASSERT_EQ(texts.size(), 8u);
        const int a = 4;
        EXPECT_EQ(texts[1].point.x, 40 * a) << "the name column stops at forty widths";
        EXPECT_EQ(texts[3].point.x, 70 * a);
        for (const CRecordingDC::TextOutRecord& text : texts) {
            EXPECT_LE(text.point.x + dc.GetTextExtent(text.text).cx, cxPage)
                << "\"" << text.text << "\" runs past the page of " << cxPage;
        }
        const std::string& shown = texts[4 + 3].text;  // c:, after the newer d:
        EXPECT_EQ(shown.substr(shown.size() - 9), "\\the-end\\") << cxPage;
    }
}

TEST_F(PrintingTest, CancellingThePrintDialogPrintsNothing) {
    FileRecords(4);
    CScriptedUser user;
    // An empty optional stands for the cancelled dialog. The test then asks for three things: the
    // dialog was shown once, no page progress followed, and nothing else appeared.
    user.QueuePrintDialog(std::nullopt);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(user.PrintDialogs().size(), 1u);
    EXPECT_TRUE(user.PrintProgress().empty());
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(PrintingTest, APrintJobToPdfPrintsEveryPageOfTheList) {
    FileRecords(300);
    Document()->m_bDrivesChosen = true;
    TempTree tree;
    const std::string pdf = tree.Path("list.pdf");
    CScriptedUser user;
    CScriptedUser::PrintAnswer answer;
    answer.pdfPath = pdf;
    answer.nFromPage = 1;
    // The job has to stop at the list's own last page. The progress count is compared with the
    // PDF's page count further down to show that it did.
    answer.nToPage = 200;  // beyond the page count
    user.QueuePrintDialog(answer);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_TRUE(PathExists(pdf)) << "no PDF written";
    ASSERT_EQ(user.PrintDialogs().size(), 1u);
    EXPECT_EQ(user.PrintDialogs()[0].nMaxPage, 0xFFFFu) << "the dialog offers 1 to 65535";

    const std::string info = tree.Path("info.txt");
    // The tools write to files in the temporary tree because std::system gives back only an exit
    // status. The quotes keep a path with blanks together as one argument.
    ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
    const std::string pages = ReadWholeFile(info);
    const std::string text = tree.Path("text.txt");
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0);
    const std::string printed = ReadWholeFile(text);
    EXPECT_NE(printed.find("F100.TXT"), std::string::npos);
    EXPECT_NE(printed.find("F249.TXT"), std::string::npos) << "the last row is printed";
    // The number follows the six characters of "Pages:", and std::stoi skips the blanks before it.
    // One progress step is expected for each page in the file.
    EXPECT_EQ(user.PrintProgress().size(),
              static_cast<std::size_t>(std::stoi(pages.substr(pages.find("Pages:") + 6))))
        << pages;
    EXPECT_GT(user.PrintProgress().size(), 1u);
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST_F(PrintingTest, ThePrinterAndPaperOfPrintSetupCarryToPrintFileList) {
    FileRecords(4);
    TempTree tree;
    const std::string pdf = tree.Path("set-up.pdf");
    CScriptedUser user;
    // Each answer is queued just before its own command: first the setup with the file and A5,
    // then the print dialog. A5 in the PDF shows that the setup reached the print job.
    user.QueuePrintSetupDialog(CScriptedUser::PrintSetupAnswer{pdf, "A5"});
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    user.QueuePrintDialog(CScriptedUser::PrintAnswer{});  // OK on the printer set up
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_TRUE(PathExists(pdf)) << "printed to the PDF file chosen in Print Setup";
    const std::string info = tree.Path("info.txt");
    ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
    EXPECT_NE(ReadWholeFile(info).find("(A5)"), std::string::npos) << ReadWholeFile(info);
    // The choice lasts for the program's run: the paper goes back to A4.
    user.QueuePrintSetupDialog(CScriptedUser::PrintSetupAnswer{pdf, "A4"});
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(user.Unexpected().empty());
}

// A printed page rendered in grey, one byte a pixel.
struct GreyPage {
    int nWidth = 0;
    int nHeight = 0;
    std::string pixels;
};

// Renders the top of page 1 at 200 dots an inch into a single grey file and loads it. An A4 page
// is about 1654 pixels wide at that resolution, so 1700 takes in its full width, while 1000 lines
// cover the upper five inches.
GreyPage FirstPageOf(const std::string& pdf, const std::string& stem) {
    GreyPage page;
    const std::string command =
        "pdftoppm -gray -r 200 -f 1 -l 1 -W 1700 -H 1000 -singlefile '" + pdf + "' '" + stem + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string pgm = ReadWholeFile(stem + ".pgm");
    int nMax = 0;
    int nHeader = 0;
    // %n stores how many characters the header took and is not counted in the result, so 3 means
    // that width, height and maximum were all read.
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &page.nWidth, &page.nHeight, &nMax, &nHeader) !=
        3) {
        ADD_FAILURE() << "not a grey image: " << stem;
        return page;
    }
    // One whitespace character separates the header from the pixels, hence the + 1. The pixels are
    // taken by length, as zero bytes may occur among them.
    page.pixels = pgm.substr(static_cast<std::size_t>(nHeader) + 1);
    EXPECT_EQ(page.pixels.size(), static_cast<std::size_t>(page.nWidth) * page.nHeight);
    return page;
}

// How many lines of pixels lie from the first to the last where two pages differ.
int DifferingLineSpan(const GreyPage& a, const GreyPage& b) {
    int yFirst = -1;
    int yLast = -1;
    for (int y = 0; y < a.nHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * a.nWidth;
        if (a.pixels.compare(at, a.nWidth, b.pixels, at, a.nWidth) != 0) {
            yFirst = yFirst < 0 ? y : yFirst;
            yLast = y;
        }
    }
    return yFirst < 0 ? 0 : yLast - yFirst + 1;
}

TEST_F(PrintingTest, EveryScriptPrintsItsHighlightedCellsOneRowHigh) {
    const std::vector<std::string> names = NineScriptNames();
    FileNames(names, {"c:\\", "d:\\dos\\"});
    TempTree tree;
    CObList& list = Document()->m_listDuplicates;
    // Prints page 1 with only the given record highlighted; a null pointer matches no record and
    // gives the plain page. The PDF and the image are overwritten on each call, which works
    // because the pixels are in memory before the next one.
    auto printed = [&](const CFileInfo* pHighlighted) {
        // GetNext returns the current record and moves pos on, so the loop needs no step of its
        // own.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            auto* pRecord = static_cast<CFileInfo*>(list.GetNext(pos));
            pRecord->m_bHighlighted = pRecord == pHighlighted;
        }
        CScriptedUser user;
        user.QueuePrintDialog(CScriptedUser::PrintAnswer{tree.Path("list.pdf"), 1, 1});
        Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        return FirstPageOf(tree.Path("list.pdf"), tree.Path("page"));
    };
    const GreyPage plain = printed(nullptr);
    // The first row of each name; the one of Latin letters alone sets the height.
    std::vector<const CFileInfo*> rows;
    const CFileInfo* pLatin = nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* pRecord = static_cast<const CFileInfo*>(list.GetNext(pos));
        // Records of one name stand next to each other in the list, so comparing with the last row
        // taken is enough to skip the second. The size check after the loop would catch a list in
        // another order.
        if (!rows.empty() && rows.back()->m_strName == pRecord->m_strName)
            continue;
        rows.push_back(pRecord);
        if (pRecord->m_strName == names[0])
            pLatin = pRecord;
    }
    ASSERT_EQ(rows.size(), names.size());
    ASSERT_NE(pLatin, nullptr);
    // The height is measured from a printed row and not computed from font metrics. The other
    // scripts may exceed it by one line, which allows for a row's edges falling differently on the
    // pixel grid.
    const int nRowLines = DifferingLineSpan(plain, printed(pLatin));
    ASSERT_GT(nRowLines, 0);
    for (const CFileInfo* pRow : rows) {
        EXPECT_LE(DifferingLineSpan(plain, printed(pRow)), nRowLines + 1)
            << testing::PrintToString(pRow->m_strName) << " reaches past its row";
    }
}

}  // namespace
