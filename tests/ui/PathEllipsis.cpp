/*
 * Checks how long paths are shortened for display in static controls and message boxes while the
 * full text stays available. Dialog tests compare three things: the text as painted, the text the
 * window holds, and the tooltip over it. A control without the ellipsis style and a short path
 * serve as counterexamples. The message box test runs the box for real and inspects it from a
 * delayed callback, since the call that shows it blocks until it is closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/ui/UiTestApp.h"

namespace {

constexpr UINT kDialog = 904;
constexpr UINT kLong = 20;
constexpr UINT kShort = 21;
constexpr UINT kPlain = 22;

// At 81 characters this is far wider than the 100 unit controls below, so it has to be shortened
// there.
const std::string kLongPath =
    "/home/ann/Backup/Music/Singer/The Album With The Rather Long Title/01 - track.mp3";
constexpr const char* kEllipsis = "\u2026";

void RegisterPathDialog() {
    using C = DialogControlClass;
    // SS_NOPREFIX keeps an ampersand in a path from being taken as a mnemonic mark.
    constexpr DWORD kLine = WS_CHILD | WS_VISIBLE | SS_NOPREFIX;
    // The three lines have the same width, and the last one lacks SS_PATHELLIPSIS. A difference
    // between the first and the last can thus come only from that style.
    RegisterDialogTemplate({kDialog,
                            0,
                            0,
                            120,
                            50,
                            "Paths",
                            "MS Sans Serif",
                            8,
                            DS_MODALFRAME | WS_POPUP | WS_CAPTION,
                            {{kLong, C::Static, 5, 5, 100, 9, {}, kLine | SS_PATHELLIPSIS},
                             {kShort, C::Static, 5, 15, 100, 9, {}, kLine | SS_PATHELLIPSIS},
                             {kPlain, C::Static, 5, 25, 100, 9, {}, kLine}}});
}

TEST(PathEllipsisTest, ALineTooLongLosesItsMiddleAndTheTooltipShowsItWhole) {
    RegisterPathDialog();
    CScriptedUser user;
    user.QueueDialog({DialogAction::Call([](CDialog& dialog) {
                          // The long path goes into both the ellipsis line and the plain one, the
                          // short path only into the middle one.
                          for (UINT nID : {kLong, kShort, kPlain})
                              dialog.SetDlgItemText(nID, nID == kShort ? "/a/b.txt" : kLongPath);
                          CWnd* pLong = dialog.GetDlgItem(kLong);
                          const std::string shown = ShownText(pLong);
                          EXPECT_NE(shown.find(kEllipsis), std::string::npos) << shown;
                          // Searching backwards from position 0 can match only at the very start,
                          // so this is a prefix test.
                          EXPECT_EQ(shown.rfind("/home", 0), 0U) << "the start stays: " << shown;
                          EXPECT_TRUE(shown.ends_with(".mp3")) << "the end stays: " << shown;
                          // Shortening affects only the painting; code that reads the control back
                          // still gets a usable path.
                          EXPECT_EQ(pLong->GetWindowText(), kLongPath) << "the text is whole";
                          EXPECT_EQ(SimulateToolTip(pLong, CPoint{2, 2}), kLongPath);

                          CWnd* pShort = dialog.GetDlgItem(kShort);
                          EXPECT_EQ(ShownText(pShort), "/a/b.txt");
                          // No tooltip appears when nothing was cut, so an empty string is
                          // expected here.
                          EXPECT_EQ(SimulateToolTip(pShort, CPoint{2, 2}), "") << "all shows";
                          EXPECT_EQ(ShownText(dialog.GetDlgItem(kPlain)), kLongPath)
                              << "other statics are left as they are";
                      }),
                      DialogAction::Press(IDCANCEL)});
    CDialog dialog(kDialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Makes sure that no dialog turned up besides the scripted one.
    EXPECT_TRUE(user.Unexpected().empty());
}

TEST(PathEllipsisTest, AMessageBoxWithPathsShortensOnlyTheLinesThatOverflow) {
    struct Seen {
        std::vector<std::string> texts;
        std::string tip;
    };
    // The two paths are joined without a break, so the second line has 162 characters and
    // overflows while the first line is short.
    const std::string text = "Could not move:\n" + kLongPath + kLongPath;
    // Shows the box once with the given extra style and returns what was visible in it.
    const auto show = [&text](UINT nType) {
        Seen seen;
        // The callback has to be scheduled before the box opens, because AfxMessageBox returns
        // only after the box is closed. It fills the local result, which is still alive since this
        // function is waiting in that call.
        RunLater(50, [&seen] {
            seen.texts = ActiveDialogTexts();
            seen.tip = ActiveDialogToolTip();
            CWnd none;
            // Escape closes a box that has only an OK button. Without it the call below would keep
            // waiting.
            SimulateKeyStroke(&none, VK_ESCAPE);
        });
        AfxMessageBox(text, MB_OK | nType);
        return seen;
    };
    const Seen paths = show(MB_PATHELLIPSIS);
    ASSERT_EQ(paths.texts.size(), 1U);
    // The short first line comes through untouched and the second still begins with the start of
    // the path.
    EXPECT_EQ(paths.texts[0].rfind("Could not move:\n/home", 0), 0U) << paths.texts[0];
    EXPECT_NE(paths.texts[0].find(kEllipsis), std::string::npos) << paths.texts[0];
    EXPECT_EQ(paths.tip, text);
    // Without the style the same text is shown whole and has no tooltip, however long its lines
    // are.
    const Seen plain = show(0);
    EXPECT_EQ(plain.texts, std::vector<std::string>{text});
    EXPECT_EQ(plain.tip, "");
}

}  // namespace
