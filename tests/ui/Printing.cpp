/*
 * Runs the print command of a test view against a scripted print dialog and checks the pages
 * printed, the progress texts and the PDF file written. The view is set up with three pages, and
 * the tests vary only the answer: all pages, a range, a cancel during printing, a cancelled dialog
 * or a target that cannot be created. Several of them also check that the main window, disabled
 * while printing, is enabled again at the end.
 */
#include <gtest/gtest.h>

#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/ui/UiTestApp.h"

namespace {

// Pages the PDF file holds.
int PageCount(const std::string& pdf) {
    // Counts the page objects by searching the raw bytes, so it relies on the type entries being
    // stored as plain text with one space.
    int nPages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1)) {
        // The page tree node is typed "/Type /Pages" and also matches the search. Comparing 12
        // characters, the length of that longer name, leaves it out.
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++nPages;
    }
    return nPages;
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pFrame = OpenTestFrame();
        m_pView = static_cast<CTestView*>(m_pFrame->GetActiveView());
        // Three pages is the number that the expectations on ranges and progress below depend on.
        m_pView->m_nPrintPages = 3;
    }
    void TearDown() override { CloseTestFrame(); }

    void Print() { m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT); }

    TempTree m_tree;
    CTestFrame* m_pFrame = nullptr;
    CTestView* m_pView = nullptr;
};

TEST_F(PrintingTest, EveryPageGoesToThePdfFileWithTheProgressBoxCounting) {
    CScriptedUser user;
    // Only the path is given, so no range is asked for and all three pages are printed.
    user.QueuePrintDialog(CScriptedUser::PrintAnswer{m_tree.Path("list.pdf")});
    Print();
    ASSERT_EQ(user.PrintDialogs().size(), 1U);
    EXPECT_EQ(user.PrintDialogs()[0].nMinPage, 1U);
    EXPECT_EQ(user.PrintDialogs()[0].nMaxPage, 0xFFFFU) << "the page count is not known yet";
    EXPECT_EQ(m_pView->m_printedPages, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(user.PrintProgress(), (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
    // The view noted this during the job; it can no longer be seen once the command has returned.
    EXPECT_FALSE(m_pView->m_bMainWindowEnabledWhilePrinting);
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    const std::string pdf = m_tree.ReadFile("list.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(PageCount(pdf), 3);
}

TEST_F(PrintingTest, RangeBeyondThePageCountStopsAtTheLastPage) {
    CScriptedUser user;
    // Pages 2 to 10 are asked for, but the document ends at 3, so only 2 and 3 are printed.
    user.QueuePrintDialog(CScriptedUser::PrintAnswer{m_tree.Path("list.pdf"), 2, 10});
    Print();
    EXPECT_EQ(m_pView->m_printedPages, (std::vector<UINT>{2, 3}));
}

TEST_F(PrintingTest, CancelInTheProgressBoxEndsTheJob) {
    CScriptedUser user;
    // The last value cancels the job at page 2, which leaves page 1 as the only one printed.
    user.QueuePrintDialog(CScriptedUser::PrintAnswer{m_tree.Path("list.pdf"), 0, 0, 2});
    Print();
    EXPECT_EQ(m_pView->m_printedPages, std::vector<UINT>{1});
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

TEST_F(PrintingTest, CancelledPrintDialogPrintsNothing) {
    CScriptedUser user;
    user.QueuePrintDialog(std::nullopt);
    Print();
    EXPECT_TRUE(m_pView->m_printedPages.empty());
    // Cancelling the dialog is a choice, not an error, so no message may appear.
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(PrintingTest, PrinterThatRefusesTheJobIsReported) {
    CScriptedUser user;
    // The directories do not exist, so the output file cannot be created and the job fails before
    // its first page.
    user.QueuePrintDialog(CScriptedUser::PrintAnswer{m_tree.Path("no/such/dir/list.pdf")});
    user.QueueMessageBox(IDOK);
    Print();
    EXPECT_TRUE(m_pView->m_printedPages.empty());
    ASSERT_EQ(user.MessageBoxes().size(), 1U);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Could not start print job.");
    // The failing path has to enable the window again too, or the application would stay blocked.
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

}  // namespace
