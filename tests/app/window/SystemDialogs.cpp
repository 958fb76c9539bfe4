/*
 * Opens the file and print setup dialogs by command and records their title, buttons and surface
 * colour while they are on the screen. Each is closed with Escape, so the tests also cover what
 * cancelling leaves unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"

namespace {

// The system's dialogs as a person meets them: no scripted user answers
// them, the test looks at them as they stand open and closes them.
class SystemDialogTest : public ProgramTest {
protected:
    // The window is brought to the screen first, since the dialogs are looked at as drawn.
    void SetUp() override {
        ProgramTest::SetUp();
        Frame()->ShowWindow(SW_SHOW);
        ProcessPendingEvents();
    }

    struct Seen {
        std::string title;
        std::vector<std::string> buttons;
        COLORREF surface = 0;
    };
    // Sends the command, looks at the dialog it opens and cancels it.
    Seen OpenAndCancel(UINT nID) {
        Seen seen;
        // Scheduled before the command is sent, because SendMessage returns only when the dialog
        // has closed. The Escape at the end of the callback is what closes it, so "seen" is filled
        // and still alive throughout.
        RunLater(100, [&] {
            seen.title = ActiveDialogTitle();
            seen.buttons = ActiveDialogButtons();
            seen.surface = ActiveDialogPixel(CPoint{2, 2});
            SimulateKeyStroke(Frame(), VK_ESCAPE);
        });
        Frame()->SendMessage(WM_COMMAND, nID);
        return seen;
    }
};

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(SystemDialogTest, TheFileDialogsHaveTheDialogColours) {
    const COLORREF grey = RGB(192, 192, 192);
    const Seen saveAs = OpenAndCancel(ID_FILE_SAVE_AS);
    EXPECT_EQ(saveAs.title, "File Save As");
    EXPECT_EQ(saveAs.surface, grey);
    const Seen open = OpenAndCancel(ID_FILE_OPEN);
    EXPECT_EQ(open.title, "File Open");
    EXPECT_EQ(open.surface, grey);
    EXPECT_EQ(Document()->GetPathName(), "") << "cancelled: nothing saved or opened";
}

TEST_F(SystemDialogTest, PrintSetupChoosesThePrinterAndItsPaperAndPrintsNothing) {
    const Seen setup = OpenAndCancel(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(setup.title, "Print Setup");
    // The ampersand marks the access key and is part of the text compared.
    EXPECT_TRUE(Has(setup.buttons, "P&roperties")) << "where the paper is chosen";
    EXPECT_TRUE(Has(setup.buttons, "OK"));
    EXPECT_FALSE(Has(setup.buttons, "&Print"));
    EXPECT_EQ(setup.surface, RGB(192, 192, 192));
}

}  // namespace
